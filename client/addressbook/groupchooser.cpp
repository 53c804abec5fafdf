/*
 * Fills and selects entries of a group combo box: the group names plus the two fixed entries,
 * sorted without regard to case, keeping the previous choice where it still exists.
 */
#include "client/addressbook/groupchooser.h"

#include <algorithm>

#include <QComboBox>
#include <QSignalBlocker>

#include "client/addressbook/addressbookstore.h"
#include "common/text/textutil.h"

namespace wren {

void RefillGroupChooser(QComboBox* box, const QString& programDir)
{
    const QString remembered = box->currentText();
    QStringList entries = ListGroups(programDir);
    entries << NoGroupEntry << WinsUsersEntry;
    entries.sort(Qt::CaseInsensitive);
    // Duplicates are removed only on an exact match, for example a group file that is also named
    // "WINS Users".
    entries.removeDuplicates();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    // When the remembered text is gone, findText gives -1 and max turns it into index 0, the first
    // entry in sorted order.
    box->setCurrentIndex(std::max<int>(0, box->findText(remembered, Qt::MatchFixedString)));
}

void ChooseGroupEntry(QComboBox* box, const QString& text)
{
    const int i = box->findText(TrimBlanks(text), Qt::MatchFixedString);
    // Nothing is set when the entry is already current, so no currentIndexChanged is emitted for
    // it.
    if (i >= 0 && i != box->currentIndex())
        box->setCurrentIndex(i);
}

}  // namespace wren
