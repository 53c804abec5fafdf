// HelpWindow: the manual's pages in a text browser, with Contents, Back and
// Forward, and a find box that searches the page shown. Links to other pages
// of the manual open here; any other link goes to the system's handler.
#pragma once

#include <QMainWindow>
#include <QUrl>

class QAction;
class QLineEdit;
class QTextBrowser;

namespace wren {

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // contentsUrl is where the Contents button goes.
    explicit HelpWindow(const QUrl& contentsUrl, QWidget* parent = nullptr);

    // Shows a page of the manual, scrolled to the URL's anchor.
    void showTopic(const QUrl& url);
    QUrl source() const;

    // Finds the find box's text in the page from the caret on (backward: from
    // the caret back), starting over at the other end once. False when the
    // page does not hold it; the status bar then says so.
    bool findInPage(bool backward = false);

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* findBox() const { return findBox_; }
    QAction* contentsAction() const { return contents_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }

private:
    void followLink(const QUrl& link);
    void updateCaption();

    QUrl contentsUrl_;
    QTextBrowser* browser_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QAction* contents_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
};

}  // namespace wren
