/*
 * Paints the links that a scan finds into a text box, refills the list that names them, and opens
 * the one chosen. ScanLinks maps each link's place in the message's own text to its place in the
 * box through PanePositions, because the box counts each CR LF as one character. It then merges a
 * blue, underlined, bold format over that range. OpenSelectedLink hands the first selected entry
 * to ShellOpen, and every failing case ends in the same error box. frmURL is a modeless list
 * window whose double-click goes through OpenSelectedLink and whose close only hides it.
 */
#include "client/reader/linkviews.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "client/reader/linkscan.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

// Where a place of the message text stands in the box, which shows each
// CR LF as one character: the place less the CR LF pairs before it.
class PanePositions {
public:
    // Records the index of each LF that follows a CR, in rising order, which the binary search in
    // operator() relies on; a text without CR LF leaves the list empty, so every place maps to
    // itself.
    explicit PanePositions(const QString& text)
    {
        // Starts at 1 so text[i - 1] always exists; an LF at index 0 cannot end a pair.
        for (qsizetype i = 1; i < text.size(); ++i)
            if (text[i] == u'\n' && text[i - 1] == u'\r')
                pairEnds_.push_back(i);
    }
    int operator()(qsizetype at) const
    {
        // Counts the pair ends lying strictly before at: for "a\r\nb" the only end is 2, so place
        // 3 ("b") has one end before it and maps to 2; place 2 also maps to 2, because lower_bound
        // stops on an equal end.
        const auto before = std::lower_bound(pairEnds_.begin(), pairEnds_.end(), at) - pairEnds_.begin();
        // Narrowed to int because QTextCursor positions are int.
        return static_cast<int>(at - before);
    }

private:
    std::vector<qsizetype> pairEnds_;
};

}  // namespace

void ScanLinks(QTextEdit* pane, const QString& messageText, QListWidget* list, QWidget* button)
{
    list->clear();
    // Updates stay off while the formats are merged, so the box repaints once when they are turned
    // back on at the end.
    pane->setUpdatesEnabled(false);
    QTextCharFormat look;
    look.setForeground(QColor(0, 0, 255));
    look.setFontUnderline(true);
    look.setFontWeight(QFont::Bold);
    const PanePositions inPane(messageText);
    // characterCount includes the document's closing paragraph separator, so end is the last valid
    // cursor position; clamping to it keeps setPosition in range when a mapped place runs past the
    // box's text.
    const int end = pane->document()->characterCount() - 1;
    for (const FoundLink& link : ScanLinks(messageText)) {
        // A link that could not be placed still goes into the list; it just gets no colour.
        if (link.position >= 0) {
            QTextCursor c(pane->document());
            c.setPosition(std::min(inPane(link.position), end));
            // The anchor stays at the start, so the cursor selects the link's span;
            // mergeCharFormat changes only the listed properties and keeps the rest of the box's
            // formatting.
            c.setPosition(std::min(inPane(link.position + link.length), end), QTextCursor::KeepAnchor);
            c.mergeCharFormat(look);
        }
        list->addItem(link.text);
    }
    pane->moveCursor(QTextCursor::Start);
    // Decided from the refilled list, so a scan that finds nothing hides both the list and the
    // optional button.
    const bool any = list->count() > 0;
    list->setVisible(any);
    if (button)
        button->setVisible(any);
    pane->setUpdatesEnabled(true);
}

void OpenSelectedLink(QListWidget* list, QWidget* parent)
{
    // An empty list returns without the error box.
    if (list->count() == 0)
        return;
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    // isEmpty is checked first, so first() is never called on an empty selection; only the first
    // selected item is opened.
    if (chosen.isEmpty() || !ShellOpen(chosen.first()->text()))
        prompts().messageBox(QStringLiteral("Error launching the URL."), QStringLiteral("Lauch Error"),
                             PromptIcon::Information, PromptButtons::Ok, parent);
}

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual frame
// buttons.
frmURL::frmURL(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmURL"));
    setWindowTitle(QStringLiteral("URL List"));
    setModal(false);
    auto* v = new QVBoxLayout(this);
    auto* close = new QPushButton(QStringLiteral("&Close URL List"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    v->addWidget(close);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("URLList"));
    list_->setAccessibleName(QStringLiteral("Links"));
    v->addWidget(list_, 1);
    resize(420, 220);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    // The error box is parented to the dialog's owner through parentWidget.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedLink(list_, parentWidget()); });
}

void frmURL::closeEvent(QCloseEvent* event)
{
    // Ignoring the close keeps the window and its filled list alive; hiding gives the visible
    // effect of closing.
    event->ignore();
    hide();
}

}  // namespace wren
