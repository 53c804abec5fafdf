/*
 * Shows the manual's pages in a read-only browser inside a window that deletes itself when closed.
 * Toolbar actions drive the browser, and the browser's history signals switch Back and Forward on
 * and off. Clicked links come back through followLink, which loads local files with showTopic and
 * passes every other URL to the system. Each page change refreshes the title through
 * updateCaption. findInPage searches the shown page for the find box's text and reports
 * wrap-arounds and misses in the status bar.
 */
#include "client/help/helpwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>

#include "common/ui/prompts.h"

namespace wren {

namespace {

// Used both as the bare window title and as the caption of the box shown when a link cannot be
// opened.
const QString kCaption = QStringLiteral("WrenMSG Help");

}  // namespace

HelpWindow::HelpWindow(const QUrl& contentsUrl, QWidget* parent)
    : QMainWindow(parent, Qt::Window), contentsUrl_(contentsUrl)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(kCaption);
    // Closing deletes the window, so any pointer kept to it dangles after close(), Escape
    // included.
    setAttribute(Qt::WA_DeleteOnClose);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtHelp"));
    browser_->setAccessibleName(QStringLiteral("Help text"));
    // Links are followed here, so that only the manual's own pages load in
    // the browser and everything else goes to the system.
    browser_->setOpenLinks(false);
    setCentralWidget(browser_);

    auto* bar = addToolBar(QStringLiteral("Help"));
    bar->setObjectName(QStringLiteral("tbHelp"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    contents_ = bar->addAction(QStringLiteral("&Contents"));
    contents_->setObjectName(QStringLiteral("actContents"));
    contents_->setToolTip(QStringLiteral("Show the contents of the help"));
    contents_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    // Contents always reloads the URL given to the constructor, not whatever page was shown first.
    connect(contents_, &QAction::triggered, this, [this] { showTopic(contentsUrl_); });

    back_ = bar->addAction(QStringLiteral("&Back"));
    back_->setObjectName(QStringLiteral("actBack"));
    back_->setToolTip(QStringLiteral("Go back to the page shown before"));
    back_->setShortcut(QKeySequence::Back);
    // Back and Forward start disabled and are changed only by the browser's backwardAvailable and
    // forwardAvailable signals connected below.
    back_->setEnabled(false);
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);

    forward_ = bar->addAction(QStringLiteral("&Forward"));
    forward_->setObjectName(QStringLiteral("actForward"));
    forward_->setToolTip(QStringLiteral("Go forward again"));
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);

    bar->addSeparator();
    auto* findLabel = new QLabel(QStringLiteral("F&ind: "), bar);
    bar->addWidget(findLabel);
    findBox_ = new QLineEdit(bar);
    findBox_->setObjectName(QStringLiteral("txtFind"));
    findBox_->setPlaceholderText(QStringLiteral("Find in this page"));
    findBox_->setToolTip(QStringLiteral("Find a word in the page shown (F3 finds the next)"));
    findBox_->setClearButtonEnabled(true);
    findBox_->setMaximumWidth(220);
    findLabel->setBuddy(findBox_);
    bar->addWidget(findBox_);
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { findInPage(false); });

    auto* findNext = bar->addAction(QStringLiteral("&Next"));
    findNext->setObjectName(QStringLiteral("actFindNext"));
    findNext->setToolTip(QStringLiteral("Find the next place (F3)"));
    findNext->setShortcuts({QKeySequence::FindNext, QKeySequence(Qt::Key_F3)});
    connect(findNext, &QAction::triggered, this, [this] { findInPage(false); });

    auto* findPrevious = bar->addAction(QStringLiteral("&Previous"));
    findPrevious->setObjectName(QStringLiteral("actFindPrevious"));
    findPrevious->setToolTip(QStringLiteral("Find the place before (Shift+F3)"));
    findPrevious->setShortcuts({QKeySequence::FindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    connect(findPrevious, &QAction::triggered, this, [this] { findInPage(true); });

    // This action has no text and sits on no toolbar. It is added to the window so the standard
    // Find shortcut still fires, putting the caret in the find box with its text selected, ready
    // to be typed over.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        findBox_->setFocus();
        findBox_->selectAll();
    });
    addAction(focusFind);

    auto* closeAction = new QAction(this);
    closeAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);

    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::updateCaption);
    // Calling statusBar() creates the bar now rather than at findInPage's first message.
    statusBar();
    resize(720, 560);
}

void HelpWindow::showTopic(const QUrl& url)
{
    // The browser scrolls to the URL's anchor, also when it shows that page already.
    browser_->setSource(url);
    updateCaption();
}

QUrl HelpWindow::source() const
{
    return browser_->source();
}

bool HelpWindow::findInPage(bool backward)
{
    const QString text = findBox_->text();
    // An empty find box returns false without moving the caret or touching the status bar.
    if (text.isEmpty())
        return false;
    // An empty flag set searches forward. The browser's find() selects the match and moves the
    // caret past it, so repeated calls step through the page.
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser_->find(text, flags)) {
        statusBar()->clearMessage();
        return true;
    }
    // Start over at the other end of the page once.
    const QTextCursor kept = browser_->textCursor();
    QTextCursor from(browser_->document());
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    browser_->setTextCursor(from);
    if (browser_->find(text, flags)) {
        statusBar()->showMessage(QStringLiteral("Searched from the %1 of the page.")
                                     .arg(backward ? QStringLiteral("end") : QStringLiteral("top")));
        return true;
    }
    browser_->setTextCursor(kept);
    statusBar()->showMessage(QStringLiteral("\"%1\" is not on this page.").arg(text));
    return false;
}

void HelpWindow::followLink(const QUrl& link)
{
    // Resolving against the current page makes relative links, such as a sibling file name with an
    // anchor, land on the right file.
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile()) {
        showTopic(target);
        return;
    }
    // Non-local URLs go to the system's handler; only a failed open is reported, with the full
    // URL.
    if (!prompts().shellOpen(target.toString()))
        InfoBox(QStringLiteral("The link could not be opened:\n") + target.toString(), kCaption, this);
}

void HelpWindow::updateCaption()
{
    const QString title = browser_->documentTitle().trimmed();
    // Example: a page titled " Sending mail " gives kCaption, " - ", then "Sending mail"; a page
    // with a blank or missing title leaves the bare caption.
    setWindowTitle(title.isEmpty() ? kCaption : kCaption + QStringLiteral(" - ") + title);
}

}  // namespace wren
