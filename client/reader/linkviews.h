// The links of a shown message in the windows: the highlighting of any text
// box, the lists that hold them (the read window's own and the URL list window
// frmURL of the main window's preview), and opening the chosen one.
#pragma once

#include <QDialog>

class QListWidget;
class QTextEdit;
class QWidget;

namespace wren {

// Scans a message's own text (not the box's rendering of it, which turns
// no-break spaces into blanks and ^A into "@"), colours each accepted link
// blue (underlined and bold) where the box shows it, refills the list and
// shows it only when it has entries; a button given follows the list. The
// box shows the text with each CR LF as one line break. The caret goes to
// the start of the text.
void ScanLinks(QTextEdit* pane, const QString& messageText, QListWidget* list, QWidget* button);

// Opens the list's selected link. An empty list does nothing; no selection,
// a refused link or a failure of the system says "Error launching the URL.".
void OpenSelectedLink(QListWidget* list, QWidget* parent);

// The URL list window: "&Close URL List" over the list of the links of the
// message the preview shows last. Closing only hides it.
class frmURL : public QDialog {
    Q_OBJECT
public:
    explicit frmURL(QWidget* owner);
    QListWidget* list() const { return list_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* list_ = nullptr;
};

}  // namespace wren
