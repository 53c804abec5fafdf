/*
 * Edits a twit list as a table with one row per entry: a combo box for the field, an editable text
 * cell and a combo box for the action. setEntries clears the table and appends a row per entry
 * through appendRow, and entries reads the rows back in table order, casting each combo index back
 * to its enum. Add appends a default row and opens its text for editing. Remove deletes the
 * selected rows and is enabled only while at least one row is selected.
 */
#include "client/preferences/twitlistpage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace wren {

namespace {

// Captions of the choices, in the order of the enums.
const char* const kFieldCaptions[] = {"Author", "Subject"};
// A caption's index is the numeric value of its enumerator, because appendRow selects
// int(entry.field) and entries casts currentIndex back. A new enumerator needs a caption here and
// a matching count in appendRow.
const char* const kActionCaptions[] = {"Hide", "Show dimmed", "Header only"};

// Fills a parentless combo with the first count captions and selects current; setCellWidget later
// hands the box to the table.
QComboBox* Choice(const char* const* captions, int count, int current, const QString& name)
{
    auto* box = new QComboBox;
    for (int i = 0; i < count; ++i)
        box->addItem(QString::fromLatin1(captions[i]));
    box->setCurrentIndex(current);
    box->setAccessibleName(name);
    return box;
}

}  // namespace

TwitListPage::TwitListPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TwitListPage"));
    auto* note = new QLabel(QStringLiteral("Messages from these authors or with these subjects are hidden, dimmed "
                                           "or shown without their text. Nothing changes on the server."),
                            this);
    note->setWordWrap(true);

    // The Column enum fixes where each part goes: field combo, text item, action combo, with
    // ColumnCount as the number of columns.
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("TwitTable"));
    table_->setAccessibleName(QStringLiteral("Twit list"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Match"), QStringLiteral("Author or subject"),
                                       QStringLiteral("Action")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The text column takes the spare width, and the two combo columns keep just their content
    // width.
    table_->horizontalHeader()->setSectionResizeMode(ColText, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ColField, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(ColAction, QHeaderView::ResizeToContents);
    table_->setMinimumHeight(180);

    add_ = new QPushButton(QStringLiteral("&Add"), this);
    add_->setToolTip(QStringLiteral("Add an entry to the twit list"));
    // Stops the button from becoming the dialog's default when it has focus, so Enter does not add
    // a row.
    add_->setAutoDefault(false);
    remove_ = new QPushButton(QStringLiteral("&Remove"), this);
    remove_->setToolTip(QStringLiteral("Remove the selected entries"));
    remove_->setAutoDefault(false);
    // Starts disabled because a new table has no selection; the lambda below keeps it in step.
    remove_->setEnabled(false);
    connect(add_, &QPushButton::clicked, this, &TwitListPage::addEntry);
    connect(remove_, &QPushButton::clicked, this, &TwitListPage::removeSelected);
    // selectedRows reports only fully selected rows, and SelectRows makes every click select a
    // whole row.
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!table_->selectionModel()->selectedRows().isEmpty()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
}

void TwitListPage::appendRow(const TwitEntry& entry)
{
    // The new row goes after the last one, e.g. a table with 3 rows gets row 3.
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setCellWidget(row, ColField, Choice(kFieldCaptions, 2, int(entry.field), QStringLiteral("Match")));
    // The text is a plain item and can be edited in place. The combos are cell widgets rather than
    // items, which is why entries reads them with cellWidget.
    table_->setItem(row, ColText, new QTableWidgetItem(entry.text));
    table_->setCellWidget(row, ColAction, Choice(kActionCaptions, 3, int(entry.action), QStringLiteral("Action")));
}

void TwitListPage::setEntries(const TwitList& list)
{
    // Dropping every row first makes a second call replace the list instead of appending to it.
    table_->setRowCount(0);
    for (const TwitEntry& entry : list)
        appendRow(entry);
}

TwitList TwitListPage::entries() const
{
    TwitList list;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const auto* field = qobject_cast<const QComboBox*>(table_->cellWidget(row, ColField));
        const auto* action = qobject_cast<const QComboBox*>(table_->cellWidget(row, ColAction));
        const QTableWidgetItem* text = table_->item(row, ColText);
        // qobject_cast gives null when a cell has no widget of that type, and such a row is
        // skipped instead of being read.
        if (!field || !action || !text)
            continue;
        // Text goes through as typed, and what counts as a kept entry is left to AddTwitEntry.
        AddTwitEntry(list, TwitField(field->currentIndex()), text->text(), TwitAction(action->currentIndex()));
    }
    return list;
}

void TwitListPage::addEntry()
{
    // Author and Hide are index 0 in their caption arrays, so the new row shows the first choice
    // of each.
    appendRow({TwitField::Author, QString(), TwitAction::Hide});
    const int row = table_->rowCount() - 1;
    table_->setCurrentCell(row, ColText);
    // Making the text cell current and opening its editor lets the user type the new name at once.
    table_->editItem(table_->item(row, ColText));
}

void TwitListPage::removeSelected()
{
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.append(index.row());
    // Rows are removed from highest to lowest so each removal leaves the indexes still to come
    // unchanged. With rows 1 and 3 selected, removing 1 first would move old row 3 to index 2, and
    // removeRow(3) would then miss it.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows)
        table_->removeRow(row);
}

}  // namespace wren
