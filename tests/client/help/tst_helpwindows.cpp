// The help window opened by context number over the shipped manual, the
// about box and the what's-new window, driven offscreen.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "client/help/aboutbox.h"
#include "client/help/contextids.h"
#include "client/help/helpwindow.h"
#include "client/help/whatsnew.h"
#include "client/startup/splashwindow.h"
#include "tests/support/scriptedprompts.h"

using namespace wren;
using namespace wren::test;

namespace {

// The same source-tree manual folder the manual checks read, so the window is driven over the real
// pages.
QString ManualFolder()
{
    return QDir(QStringLiteral(WREN_SOURCE_DIR)).filePath(QStringLiteral("docs/help"));
}

// Where the anchor's text stands in the browser's viewport; a null rect when
// the page has no such anchor.
QRect AnchorRect(QTextBrowser* browser, const QString& anchor)
{
    // Returns for the first fragment carrying the name; later fragments with the same name are
    // never looked at.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor)) {
                QTextCursor cursor(browser->document());
                cursor.setPosition(it.fragment().position());
                // cursorRect gives viewport coordinates, so a negative top means the heading lies
                // above the visible area and a bottom past the viewport height means below it.
                return browser->cursorRect(cursor);
            }
        }
    }
    // Also null when the browser currently shows a page that lacks this anchor.
    return {};
}

}  // namespace

class TestHelpWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensAtContext_data();
    void opensAtContext();
    void unknownContextShowsContents();
    void oneWindowWithHistory();
    void followsManualLinksAndHandsOthersOn();
    void findsInPage();
    void usableFromModalDialog();
    void closesWithProgramAndOwner();
    void missingPagesAreReported();
    void opensShippedPagesByDefault();

    void aboutBoxIsTheSplashAgain();

    void whatsNewCaption_data();
    void whatsNewCaption();
    void whatsNewShowsShippedText();
    void whatsNewWithoutFileOrAsMarkdown();

private:
    // Records message boxes and links handed to the system instead of showing or opening them;
    // installed once in initTestCase and cleared before each test.
    ScriptedPrompts prompts_;
    // A fresh main window for each test; a test that deletes it must also set it to null so
    // cleanup does not delete it twice.
    QMainWindow* owner_ = nullptr;
};

void TestHelpWindows::initTestCase()
{
    // Installed once for every test, so each message box the help code raises is recorded rather
    // than shown.
    setPrompts(&prompts_);
}

void TestHelpWindows::init()
{
    prompts_.clear();
    // The owner is shown and exposed before SetupHelp, so the help window has a visible parent to
    // open beside.
    owner_ = new QMainWindow;
    owner_->resize(800, 600);
    owner_->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner_));
    // Owner and folder are stored for later ShowHelpContext calls in each test.
    SetupHelp(owner_, ManualFolder());
}

void TestHelpWindows::cleanup()
{
    // Help is closed before its owner is deleted so every test starts with no help window;
    // deleting a null owner_ does nothing.
    CloseHelp();
    delete owner_;
    owner_ = nullptr;
}

void TestHelpWindows::opensAtContext_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("topicText");

    // F1 and Help > Contents.
    QTest::newRow("10 contents") << 10 << "index.html" << "contents" << "WrenMSG Help - Contents"
                                 << "Using this help";
    // The preferences' Help button.
    QTest::newRow("1530 preferences") << 1530 << "preferences.html" << "preferences"
                                      << "WrenMSG Help - Preferences" << "Snoop mode? (Do not mark as read)";
    // A topic far down its page: the window scrolls to it.
    QTest::newRow("1533 fonts and colours") << 1533 << "preferences.html" << "fonts-colors"
                                            << "WrenMSG Help - Preferences" << "Entered Color";
}

void TestHelpWindows::opensAtContext()
{
    QFETCH(int, context);
    QFETCH(QString, page);
    QFETCH(QString, anchor);
    QFETCH(QString, caption);
    QFETCH(QString, topicText);

    // The first ShowHelpContext of a test creates the window.
    ShowHelpContext(context);
    HelpWindow* help = CurrentHelpWindow();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    // A child of the owner that is still its own top-level window, so it goes when the owner goes
    // but moves on its own.
    QCOMPARE(help->parentWidget(), owner_);
    QVERIFY(help->isWindow());

    const QUrl source = help->source();
    QCOMPARE(source.toLocalFile(), QDir(ManualFolder()).filePath(page));
    QCOMPARE(source.fragment(), anchor);
    QCOMPARE(help->windowTitle(), caption);
    QVERIFY2(help->browser()->toPlainText().contains(topicText), qPrintable(topicText));

    // The topic's heading is in view, in a new window and in one that was
    // already open at the far end of another page.
    const auto headingInView = [&] {
        const QRect at = AnchorRect(help->browser(), anchor);
        const int height = help->browser()->viewport()->height();
        if (at.isNull() || at.top() < 0 || at.bottom() > height)
            qWarning() << "anchor" << anchor << "at" << at << "of" << height;
        return !at.isNull() && at.top() >= 0 && at.bottom() <= height;
    };
    QVERIFY(headingInView());
    // Context 1860 is expected to show a page without this anchor, in the same window.
    ShowHelpContext(1860);
    QCOMPARE(CurrentHelpWindow(), help);
    QVERIFY(AnchorRect(help->browser(), anchor).isNull());
    // Scrolled to the bottom first, so the window must scroll back to the heading rather than
    // merely open at it.
    help->browser()->verticalScrollBar()->setValue(help->browser()->verticalScrollBar()->maximum());
    ShowHelpContext(context);
    QCOMPARE(help->source().fragment(), anchor);
    QVERIFY(headingInView());
    // Asked again for the topic it shows, after the reader scrolled away.
    help->browser()->verticalScrollBar()->setValue(help->browser()->verticalScrollBar()->maximum());
    ShowHelpContext(context);
    QVERIFY(headingInView());
    // None of these steps may raise a message box or open anything through the system.
    QVERIFY(prompts_.calls().isEmpty());
}

void TestHelpWindows::unknownContextShowsContents()
{
    // 4242 has no line in the shipped map, so the window falls back to the contents.
    ShowHelpContext(4242);
    HelpWindow* help = CurrentHelpWindow();
    QVERIFY(help);
    QCOMPARE(help->source().fileName(), QStringLiteral("index.html"));
    QCOMPARE(help->source().fragment(), QStringLiteral("contents"));
}

void TestHelpWindows::oneWindowWithHistory()
{
    ShowHelpContext(HelpContextContents);
    QPointer<HelpWindow> first = CurrentHelpWindow();
    QVERIFY(first);
    // A new window has no history, so Back starts disabled.
    QVERIFY(!first->backAction()->isEnabled());

    ShowHelpContext(HelpContextPreferences);
    QCOMPARE(CurrentHelpWindow(), first.data());
    // Counts every help window under the owner: a second context reuses the one window instead of
    // opening another.
    QCOMPARE(owner_->findChildren<HelpWindow*>().size(), 1);
    QCOMPARE(first->source().fileName(), QStringLiteral("preferences.html"));

    QVERIFY(first->backAction()->isEnabled());
    first->backAction()->trigger();
    QCOMPARE(first->source().fileName(), QStringLiteral("index.html"));
    QCOMPARE(first->windowTitle(), QStringLiteral("WrenMSG Help - Contents"));
    QVERIFY(first->forwardAction()->isEnabled());
    first->forwardAction()->trigger();
    QCOMPARE(first->source().fileName(), QStringLiteral("preferences.html"));

    // Contents goes to index.html at the contents anchor whatever the history holds.
    first->contentsAction()->trigger();
    QCOMPARE(first->source().fileName(), QStringLiteral("index.html"));
    QCOMPARE(first->source().fragment(), QStringLiteral("contents"));
}

void TestHelpWindows::followsManualLinksAndHandsOthersOn()
{
    ShowHelpContext(HelpContextContents);
    HelpWindow* help = CurrentHelpWindow();
    QVERIFY(help);

    // A link of the manual, relative to the page shown.
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("starting.html#command-line")));
    // The link is relative and resolves against index.html, the page shown, so it stays inside the
    // manual folder.
    QCOMPARE(help->source().fileName(), QStringLiteral("starting.html"));
    QCOMPARE(help->source().fragment(), QStringLiteral("command-line"));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("--server PATH")));

    // Anything else goes to the system and the page stays.
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/bbs")));
    // The web link is handed to the system open, recorded here, and the shown page stays.
    QCOMPARE(prompts_.shellOpened(), QStringList{QStringLiteral("https://example.org/bbs")});
    QCOMPARE(help->source().fileName(), QStringLiteral("starting.html"));

    // The system open is made to fail for the mail link, which must raise exactly one message
    // naming it; the setting is restored afterwards.
    prompts_.setShellOpenResult(false);
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("mailto:sysop@example.org")));
    QCOMPARE(prompts_.countContaining(QStringLiteral("mailto:sysop@example.org")), 1);
    prompts_.setShellOpenResult(true);
}

void TestHelpWindows::findsInPage()
{
    ShowHelpContext(HelpContextPreferences);
    HelpWindow* help = CurrentHelpWindow();
    QVERIFY(help);
    QTextBrowser* browser = help->browser();

    // The selection is compared in lower case, so the search must match regardless of case.
    help->findBox()->setText(QStringLiteral("snoop"));
    QVERIFY(help->findInPage());
    QCOMPARE(browser->textCursor().selectedText().toLower(), QStringLiteral("snoop"));
    const int first = browser->textCursor().position();
    QVERIFY(help->findInPage());
    const int second = browser->textCursor().position();
    // Each forward search moves past the last match; findInPage(true) searches backwards and lands
    // on the first again.
    QVERIFY(second > first);
    QVERIFY(help->findInPage(true));
    QCOMPARE(browser->textCursor().position(), first);

    // Past the last place the search starts over at the top.
    QTextCursor end(browser->document());
    end.movePosition(QTextCursor::End);
    browser->setTextCursor(end);
    // From the end of the document a forward search wraps around to the first match at the top.
    QVERIFY(help->findInPage());
    QCOMPARE(browser->textCursor().position(), first);

    help->findBox()->setText(QStringLiteral("zqxwv"));
    // A word not on the page gives false, leaves the cursor where it was and says so in the status
    // bar.
    QVERIFY(!help->findInPage());
    QCOMPARE(browser->textCursor().position(), first);
    QVERIFY(help->statusBar()->currentMessage().contains(QStringLiteral("\"zqxwv\" is not on this page")));
}

void TestHelpWindows::usableFromModalDialog()
{
    // The preferences' Help button: asked for while a modal dialog runs.
    QDialog preferences(owner_);
    QPointer<HelpWindow> help;
    QString clickedTo;
    // A zero-delay timer fires inside exec's event loop, so the help is asked for while the dialog
    // is modal.
    QTimer::singleShot(0, this, [&] {
        ShowHelpContext(HelpContextPreferences);
        help = CurrentHelpWindow();
        if (help) {
            // A click through the window system reaches it although the
            // dialog is modal (a blocked window would drop it).
            auto* bar = help->findChild<QToolBar*>(QStringLiteral("tbHelp"));
            QWidget* button = bar->widgetForAction(help->contentsAction());
            // Mapped to the help window's coordinates because the click goes to its QWindow, not
            // to the button widget.
            const QPoint at = button->mapTo(help, button->rect().center());
            // Sending the click through the window handle takes the window-system path that modal
            // blocking filters, unlike a click sent straight to a widget.
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
            clickedTo = help->source().fileName();
            // Back returns to the preferences topic, which is checked after the dialog has closed.
            help->backAction()->trigger();
        }
        // Rejecting ends exec, so the test goes on after the lambda has run.
        preferences.reject();
    });
    preferences.exec();

    QCOMPARE(clickedTo, QStringLiteral("index.html"));
    // The window outlives the dialog and stays with the main window.
    QVERIFY(help);
    QCOMPARE(help->parentWidget(), owner_);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), QStringLiteral("preferences"));
    CloseHelp();
    // CloseHelp destroys the window, which the QPointer sees as null.
    QVERIFY(!help);
}

void TestHelpWindows::closesWithProgramAndOwner()
{
    ShowHelpContext(HelpContextContents);
    QVERIFY(CurrentHelpWindow());
    CloseHelp();
    QVERIFY(!CurrentHelpWindow());
    QVERIFY(owner_->findChildren<HelpWindow*>().isEmpty());

    // The window goes with its owner too.
    ShowHelpContext(HelpContextContents);
    QVERIFY(CurrentHelpWindow());
    // Deleting the owner destroys its child help window, and CurrentHelpWindow must then report
    // none.
    delete owner_;
    owner_ = nullptr;
    QVERIFY(!CurrentHelpWindow());
}

void TestHelpWindows::missingPagesAreReported()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // An empty folder: no map and no index.html, so no context can open.
    SetupHelp(owner_, empty.path());
    ShowHelpContext(HelpContextPreferences);
    QVERIFY(!CurrentHelpWindow());
    QCOMPARE(prompts_.boxes().size(), 1);
    // The message shows the folder with the platform's native separators.
    const QString where = QDir::toNativeSeparators(empty.path());
    QCOMPARE(prompts_.last().text, QStringLiteral("The WrenMSG help pages were not found in %1.").arg(where));
    QCOMPARE(prompts_.last().title, QStringLiteral("WrenMSG Help"));

    // Pages without a map still open, at the index page.
    QFile index(QDir(empty.path()).filePath(QStringLiteral("index.html")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("<html><head><title>Index</title></head><body><p>Only page</p></body></html>");
    index.close();
    // With index.html present but no map, even the preferences context opens at index.html.
    ShowHelpContext(HelpContextPreferences);
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->source().fileName(), QStringLiteral("index.html"));
    // Still one box: opening at the index raises no second message.
    QCOMPARE(prompts_.boxes().size(), 1);
}

void TestHelpWindows::opensShippedPagesByDefault()
{
    // F1 before anything else set the help up: the shipped pages, no owner.
    SetupHelp(nullptr);
    // After SetupHelp with no folder, HelpFolder points to a folder that holds index.html, the
    // shipped pages.
    QVERIFY(QFileInfo(QDir(HelpFolder()).filePath(QStringLiteral("index.html"))).isFile());
    ShowHelpContext(HelpContextContents);
    HelpWindow* help = CurrentHelpWindow();
    QVERIFY(help);
    // No owner was given, so the window has no parent.
    QVERIFY(!help->parentWidget());
    QCOMPARE(help->source().fragment(), QStringLiteral("contents"));
}

void TestHelpWindows::aboutBoxIsTheSplashAgain()
{
    // Held in a QPointer because closing the box destroys it, which the end of the test waits for.
    QPointer<frmSplash> about = ShowAboutBox(owner_);
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(about->windowTitle(), QStringLiteral("About WrenMSG"));
    QVERIFY(!about->isModal());
    // Non-modal and no other modal widget active, so the main window stays usable while the box is
    // up.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("WrenMSG"));
    // The splash's status line stays hidden when the window serves as the about box.
    QVERIFY(!about->findChild<QLabel*>(QStringLiteral("lblStatus"))->isVisible());
    QPushButton* close = about->closeButton();
    QVERIFY(close && close->isVisible());
    // A screen reader announces the button by what it shows.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(close);
    QVERIFY(spoken);
    // The accessible name is the button's visible text.
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Close"));

    // Shown again, the same box comes to the front.
    QCOMPARE(ShowAboutBox(owner_), about.data());

    QTest::mouseClick(close, Qt::LeftButton);
    // QTRY_VERIFY waits for the box to be destroyed after the click closes it.
    QTRY_VERIFY(!about);
}

void TestHelpWindows::whatsNewCaption_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("caption");
    // The minor number is padded to two digits and longer ones are kept: 2 and 5 give "v2.05", 3
    // and 123 give "v3.123".
    QTest::newRow("1.50") << 1 << 50 << "Whats new in v1.50";
    QTest::newRow("minor below ten") << 2 << 5 << "Whats new in v2.05";
    QTest::newRow("minor zero") << 1 << 0 << "Whats new in v1.00";
    QTest::newRow("three digits") << 3 << 123 << "Whats new in v3.123";
}

void TestHelpWindows::whatsNewCaption()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, caption);
    // The version's third number (7 here) does not appear in the caption.
    QCOMPARE(WhatsNewFrameCaption({major, minor, 7}), caption);
}

void TestHelpWindows::whatsNewShowsShippedText()
{
    // Shown as the Help menu shows it: modal, this program's version and file.
    QString caption, frame, text;
    // Each value starts as the one that fails its check, so if the timer finds no box the test
    // fails instead of passing.
    bool modal = false, onTop = false, fixed = false, readOnly = false, minMax = true;
    QPoint centre;
    // ShowWhatsNew blocks in the box's modal loop; this zero-delay timer runs inside that loop,
    // reads the box's state and closes it so ShowWhatsNew returns.
    QTimer::singleShot(0, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        auto* w = qobject_cast<WhatsNew*>(box);
        if (w) {
            caption = w->windowTitle();
            frame = w->frame()->title();
            text = w->textBox()->toPlainText();
            modal = w->isModal();
            onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            minMax = w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint) ||
                     w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
            fixed = w->minimumSize() == w->maximumSize();
            readOnly = w->textBox()->isReadOnly();
            centre = w->frameGeometry().center();
        }
        box->close();
    });
    ShowWhatsNew(owner_);

    QCOMPARE(caption, QStringLiteral("Whats New"));
    // The frame caption carries version 1.50, from the program's own version.
    QCOMPARE(frame, QStringLiteral("Whats new in v1.50"));
    QVERIFY2(text.contains(QStringLiteral("WrenMSG 1.50")), qPrintable(text.left(200)));
    QVERIFY(modal);
    QVERIFY(onTop);
    QVERIFY(!minMax);
    QVERIFY(fixed);
    QVERIFY(readOnly);
    // Centred on the owner within two pixels in all, counting x and y together, to allow for
    // rounding.
    QVERIFY2((centre - owner_->frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void TestHelpWindows::whatsNewWithoutFileOrAsMarkdown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString html = WhatsNewFilePath(dir.path());
    // With no file in the folder the path still names the HTML file.
    QCOMPARE(QFileInfo(html).fileName(), QStringLiteral("MSGNew.html"));

    // No file: the window opens, empty, with its caption.
    WhatsNew missing(html, {1, 50, 5}, owner_);
    missing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&missing));
    // A missing file leaves the text empty and read-only, with the frame caption still set.
    QVERIFY(missing.textBox()->toPlainText().isEmpty());
    QCOMPARE(missing.frame()->title(), QStringLiteral("Whats new in v1.50"));
    QVERIFY(missing.textBox()->isReadOnly());
    missing.close();

    // Only a Markdown file: it is found and read as Markdown.
    QFile md(QDir(dir.path()).filePath(QStringLiteral("MSGNew.md")));
    QVERIFY(md.open(QIODevice::WriteOnly));
    md.write("# New in this version\n\n- **Faster** lists\n");
    md.close();
    const QString found = WhatsNewFilePath(dir.path());
    // With only the Markdown file present, the path picks it.
    QCOMPARE(QFileInfo(found).fileName(), QStringLiteral("MSGNew.md"));
    WhatsNew markdown(found, {1, 50, 5}, owner_);
    // Read as Markdown: the heading and list item become plain lines without "#", "-" or "**".
    QCOMPARE(markdown.textBox()->toPlainText(), QStringLiteral("New in this version\nFaster lists"));
}

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
