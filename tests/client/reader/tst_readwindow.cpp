// The read window driven as a user drives it, offscreen, over the main window
// and a fixture base: opening from the list, stepping and deleting with the
// main list following, its links, its attachment menu, the user buttons, the
// refusals and its stored place.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/core/settingnames.h"
#include "client/reader/linkviews.h"
#include "client/reader/msgread.h"
#include "client/reader/readerhooks.h"
#include "tests/support/fixturebase.h"
#include "tests/support/mainwindowharness.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// A fixed instant, used both as the date of every post and as the main window's clock, so the
// dates and message fields the tests compare do not depend on when they run.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 30, 0), Qt::UTC);

// The main window harness plus the program hooks that the main commands and the reader are
// installed into. The tests find the read window only through hooks.ReadWindow.
struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    ~Harness()
    {
        // Deletes a read window still open when the test ends. Tests that close the window wait
        // until this pointer reads null, so here it is non-null only for a live window.
        if (msgREAD* read = hooks.ReadWindow.data())
            delete read;
    }

    void post(const char* from, const char* to, const char* subject, const QString& text,
              const PostOptions& options = {})
    {
        // Any date the caller set is replaced by kNow, and the post always goes to the General
        // conference.
        PostOptions o = options;
        o.date = kNow;
        base->post(FixtureBase::General, from, to, subject, text, o);
    }

    // The order is fixed: first the window, then the main commands and the reader on the same
    // hooks, with the reader given the menu bar and both preview widgets, then the clock, and only
    // then the load. Clicking node A1 fills the list. The result is false if the window, the load
    // or the list comes out empty.
    bool openGeneral()
    {
        if (!makeWindow())
            return false;
        InstallMainCommands(*window, hooks);
        InstallReader(*window, hooks, {window->menuBar(), window->previewHeaderPanel(), window->previewText()});
        window->setClock([] { return kNow; });
        if (!window->load())
            return false;
        window->selectNode(QStringLiteral("A1"));
        window->nodeClick(window->node(QStringLiteral("A1")));
        return window->model()->rowCount() > 0;
    }

    // A double-click on a list row, as the user opens the read window.
    msgREAD* open(int row)
    {
        QTreeView* list = window->list();
        const QRect r = list->visualRect(window->model()->index(row, 0));
        // The single click first makes the row current, as a user's first press would, before the
        // double-click opens it. The result is null if no read window came up.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        return hooks.ReadWindow.data();
    }
};

// The text of each row in order, so a list widget can be compared as one QStringList.
QStringList Items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

}  // namespace

// Each slot builds its own Harness, and with it its own base and main window, so no state carries
// from one test to the next.
class TestReadWindow : public QObject {
    Q_OBJECT
private slots:
    void opensStepsAndTheMainListFollows();
    void deletingFollowsAndAnEmptyListCloses();
    void refusalsOfTheToolbar();
    void userButtonsRefuseAddressesAndOpenUsers();
    void attachmentMenuSavesAndOpensTheStoredBytes();
    void mainToolsSaveAndDeleteTheAttachment();
    void saveWritesTheWindowsTextAndFields();
    void savedTextAndLinksAreTheMessagesOwn();
    void attachFieldShowsControlCharactersReplaced();
    void placeIsStoredAndHeaderTab();
};

void TestReadWindow::opensStepsAndTheMainListFollows()
{
    Harness h;
    h.post("JOHN DOE", "SYSOP", "First", QStringLiteral("Hello there"));
    h.post("JANE ROE", "SYSOP", "Second",
           QStringLiteral("See HTTP://One.example/a. and <mailto:X@Y>, then ftp:// or\r\n"
                          "Telnet:BBS.example gopher://no.example"));
    h.post("JIM POE", "ALL", "Third", QStringLiteral("News"));
    QVERIFY(h.openGeneral());
    WrenMessage& w = *h.window;

    msgREAD* read = h.open(0);
    QVERIFY(read);
    QCOMPARE(read->windowTitle(), QStringLiteral("Reading message #1 in Conference: General"));
    // Screen readers find a window of its own (a frame), by its caption.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(read);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), read->windowTitle());
    // The Date field ends with the message number in parentheses, here 1.
    QVERIFY(read->fieldText(QStringLiteral("Date")).endsWith(QStringLiteral(" (#1)")));
    QCOMPARE(read->fieldText(QStringLiteral("From")), QStringLiteral("JOHN DOE"));
    QVERIFY(read->messagePane()->toPlainText().contains(QStringLiteral("Hello there")));
    // The first message holds no links, so the list stays hidden. Prev is off on the first row
    // while Next is on.
    QVERIFY(read->linkList()->isHidden());
    QVERIFY(!read->tool(msgREAD::ABPrev)->isEnabled());
    QVERIFY(read->tool(msgREAD::ABNext)->isEnabled());

    // Next: the main list moves and this window shows what the preview shows.
    read->tool(msgREAD::ABNext)->trigger();
    QCOMPARE(w.firstSelectedRow(), 1);
    QCOMPARE(read->fieldText(QStringLiteral("From")), QStringLiteral("JANE ROE"));
    QCOMPARE(read->windowTitle(), QStringLiteral("Reading message #2 in Conference: General"));
    QCOMPARE(Items(read->linkList()),
             (QStringList{"HTTP://One.example/a", "mailto:X@Y", "Telnet:BBS.example"}));
    QVERIFY(!read->linkList()->isHidden());
    QVERIFY(read->tool(msgREAD::ABPrev)->isEnabled());
    // The preview's scan filled the URL list window too.
    QCOMPARE(Items(UrlListWindow(w)->list()), Items(read->linkList()));
    // The step made from the read window leaves the main window's FromReadWindow flag cleared
    // afterwards.
    QVERIFY(!w.state().FromReadWindow);

    // Both ways of running a tool are exercised: triggering its action, as above, and calling
    // runTool directly.
    read->runTool(msgREAD::ABNext);
    QCOMPARE(w.firstSelectedRow(), 2);
    QVERIFY(!read->tool(msgREAD::ABNext)->isEnabled());
    // Next on the last message shows it again and leaves Next off.
    read->runTool(msgREAD::ABNext);
    QCOMPARE(w.firstSelectedRow(), 2);
    QCOMPARE(read->fieldText(QStringLiteral("From")), QStringLiteral("JIM POE"));
    QVERIFY(!read->tool(msgREAD::ABNext)->isEnabled());
    // The third message has no links, so the list hides again after the second one showed it.
    QVERIFY(read->linkList()->isHidden());

    read->runTool(msgREAD::ABPrev);
    QCOMPARE(w.firstSelectedRow(), 1);
    QCOMPARE(read->fieldText(QStringLiteral("From")), QStringLiteral("JANE ROE"));

    // A second opening replaces the content of the one window.
    QCOMPARE(h.open(0), read);
    // The one msgREAD child of the main window confirms that the second open reused the window
    // rather than making another.
    QCOMPARE(w.findChildren<msgREAD*>().size(), 1);
    QCOMPARE(read->fieldText(QStringLiteral("From")), QStringLiteral("JOHN DOE"));
}

void TestReadWindow::deletingFollowsAndAnEmptyListCloses()
{
    Harness h;
    h.post("JOHN DOE", "SYSOP", "First", QStringLiteral("one"));
    h.post("JANE ROE", "SYSOP", "Second", QStringLiteral("two"));
    QVERIFY(h.openGeneral());
    WrenMessage& w = *h.window;
    msgREAD* read = h.open(1);
    QVERIFY(read);
    QCOMPARE(read->fieldText(QStringLiteral("From")), QStringLiteral("JANE ROE"));

    // The queued Yes answers the delete confirmation. Without it the delete would be asked with no
    // answer ready.
    h.boxes().queueAnswer(PromptAnswer::Yes);
    // Deleting row 1, the last message, moves both the read window and the main list to the
    // remaining message, and the window object stays the same.
    read->runTool(msgREAD::ABKill);
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(h.hooks.ReadWindow.data(), read);
    QCOMPARE(read->fieldText(QStringLiteral("From")), QStringLiteral("JOHN DOE"));
    QCOMPARE(read->windowTitle(), QStringLiteral("Reading message #1 in Conference: General"));

    h.boxes().queueAnswer(PromptAnswer::Yes);
    // Deleting the only message left empties the list. The window then closes, which is not
    // immediate, hence the QTRY wait for the hook pointer to go null.
    read->runTool(msgREAD::ABKill);
    QCOMPARE(w.model()->rowCount(), 0);
    QTRY_VERIFY(h.hooks.ReadWindow.data() == nullptr);
    // Zero means every question asked had a queued answer.
    QCOMPARE(h.boxes().unexpectedQuestions(), 0);
    QVERIFY(!w.state().FromReadWindow);
}

void TestReadWindow::refusalsOfTheToolbar()
{
    Harness h;
    h.post("JOHN DOE", "SYSOP", "First", QStringLiteral("one"));
    QVERIFY(h.openGeneral());
    WrenMessage& w = *h.window;
    msgREAD* read = h.open(0);
    QVERIFY(read);
    // A personal folder copy has these main tools off.
    const struct {
        msgREAD::Tool tool;
        const char* mainTool;
        const char* text;
        const char* title;
    } cases[] = {
        {msgREAD::ABEdit, "ABEdit", "Can not EDIT a saved message", "Nothing to do"},
        {msgREAD::ABReply, "ABReply", "Can not REPLY to a saved message", "Nothing to do"},
        {msgREAD::ABForward, "ABForward", "Can not FORWARD a saved message", "Nothing to do"},
        {msgREAD::ABKill, "ABKill", "Can not delete this message", "Can't Delete"},
    };
    for (const auto& c : cases) {
        // The matching main tool is switched off first, so the read-window tool must refuse with a
        // box. Tools are never switched back on, so later rows run with the earlier tools still
        // off.
        w.tool(QString::fromLatin1(c.mainTool))->setEnabled(false);
        read->runTool(c.tool);
        QCOMPARE(h.boxes().last().text, QString::fromLatin1(c.text));
        QCOMPARE(h.boxes().last().title, QString::fromLatin1(c.title));
        QVERIFY(!w.state().FromReadWindow);
    }
    // The refused Kill deleted nothing and left the read window open.
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(h.hooks.ReadWindow.data(), read);
}

void TestReadWindow::userButtonsRefuseAddressesAndOpenUsers()
{
    Harness h;
    // The first message's sender carries a net address and its recipient an internet address, so
    // neither counts as a user.
    h.post("Bob (1:2/3)", "someone@example.org", "First", QStringLiteral("one"));
    h.post("SYSOP", "SYSOP", "Second", QStringLiteral("two"));
    QVERIFY(h.openGeneral());
    QStringList opened;
    h.hooks.Compose.ShowWinsUser = [&opened](QWidget*, const QString& name) { opened << name; };
    msgREAD* read = h.open(0);
    QVERIFY(read);
    // For the first message both calls, with true and with false, are refused, which makes two
    // boxes.
    read->showUser(true);
    read->showUser(false);
    QCOMPARE(h.boxes().count(QStringLiteral("This is not a valid WINS User")), 2);
    // The second message is from SYSOP, so the call reaches the Compose.ShowWinsUser hook, which
    // records the name.
    read->runTool(msgREAD::ABNext);
    read->showUser(false);
    QCOMPARE(opened, QStringList{QStringLiteral("SYSOP")});
}

void TestReadWindow::attachmentMenuSavesAndOpensTheStoredBytes()
{
    Harness h;
    // The explicit length of 18 keeps the embedded NUL and the "tail" after it. Counting: 4
    // signature bytes, a space, 6 letters, CR LF, NUL and 4 letters.
    const QByteArray bytes("PK\x03\x04 zipped\r\n\0tail", 18);
    PostOptions o;
    // The stored name climbs out of its folder. The save dialog's proposed path must contain no
    // "..".
    o.attachmentName = QStringLiteral("../../.profile");
    o.attachmentData = bytes;
    h.post("JOHN DOE", "SYSOP", "Files", QStringLiteral("attached"), o);
    QVERIFY(h.openGeneral());
    msgREAD* read = h.open(0);
    QVERIFY(read);
    const auto item = [read](QLatin1StringView name) {
        return read->attachmentMenu()->findChild<QAction*>(name);
    };

    const QString target = h.env.path(QStringLiteral("saved.bin"));
    // The queued name answers the save dialog, so the attachment is written to saved.bin in the
    // test environment.
    h.boxes().queueFileName(target);
    item(CommandName::mnu_SaveAttach)->trigger();
    QCOMPARE(h.boxes().last().text, QStringLiteral("Attachment has been saved"));
    const RecordedPrompt dialog = h.boxes().dialogs(RecordedPrompt::Kind::SaveFile).value(0);
    QVERIFY(!dialog.detail.contains(QStringLiteral("..")));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);

    // Opening writes a copy directly into the main window's work folder and hands that path to the
    // shell, which the scripted prompts record instead of launching anything.
    item(CommandName::mnu_OpenAttach)->trigger();
    const QStringList shell = h.boxes().shellOpened();
    QCOMPARE(shell.size(), 1);
    QCOMPARE(QFileInfo(shell[0]).absolutePath(), QFileInfo(h.window->workDir()).absoluteFilePath());
    QFile copy(shell[0]);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
}

void TestReadWindow::mainToolsSaveAndDeleteTheAttachment()
{
    Harness h;
    PostOptions o;
    o.attachmentName = QStringLiteral("REPORT.TXT");
    o.attachmentData = QByteArray("report body\r\n");
    h.post("JOHN DOE", "SYSOP", "Files", QStringLiteral("attached"), o);
    QVERIFY(h.openGeneral());
    WrenMessage& w = *h.window;
    // Download is on because the message now shown in the preview carries an attachment.
    QVERIFY(w.tool(QStringLiteral("ABDownload"))->isEnabled());

    const QString target = h.env.path(QStringLiteral("report.txt"));
    h.boxes().queueFileName(target);
    w.tool(QStringLiteral("ABDownload"))->trigger();
    const RecordedPrompt dialog = h.boxes().dialogs(RecordedPrompt::Kind::SaveFile).value(0);
    // The dialog's first filter is built from the attachment's own extension, .TXT.
    QCOMPARE(dialog.filter, QStringLiteral("Mail Attachment (*.TXT);;All Files (*.*)"));
    QCOMPARE(h.boxes().last().text, QStringLiteral("Attachment has been saved"));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("report body\r\n"));

    // The Yes answers the question before the attachment is deleted. Afterwards the header's
    // Attach field reads None.
    h.boxes().queueAnswer(PromptAnswer::Yes);
    w.tool(QStringLiteral("ABKilla"))->trigger();
    QCOMPARE(h.boxes().last().text, QStringLiteral("Message attachment has been deleted"));
    QCOMPARE(w.headerFieldText(QStringLiteral("Attach")), QStringLiteral("None"));
    // A second delete, run through runMainTool, finds no attachment. It shows a File Not Found box
    // and asks no question, which the count of unexpected questions confirms.
    w.runMainTool(WrenMessage::ABKilla);
    QCOMPARE(h.boxes().last().text, QStringLiteral("Attachment has already been deleted or doesn't exist"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("File Not Found"));
    QCOMPARE(h.boxes().unexpectedQuestions(), 0);
}

void TestReadWindow::saveWritesTheWindowsTextAndFields()
{
    Harness h;
    h.post("JOHN DOE", "SYSOP", "First", QStringLiteral("line one\r\nline two"));
    QVERIFY(h.openGeneral());
    msgREAD* read = h.open(0);
    QVERIFY(read);
    // The name is given without an extension, and the saved file gets .TXT appended.
    const QString target = h.env.path(QStringLiteral("msg"));
    h.boxes().queueFileName(target);
    read->runTool(msgREAD::ABSave);
    QCOMPARE(h.boxes().last().text, QStringLiteral("Your message has been saved"));
    QFile saved(target + QStringLiteral(".TXT"));  // the default extension
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The file opens with the To and From lines, each ended by CR LF. The body keeps its CR LF and
    // gains one at the end.
    QVERIFY2(bytes.startsWith("To: SYSOP\r\nFrom: JOHN DOE\r\n"), bytes.constData());
    QVERIFY(bytes.contains("line one\r\nline two\r\n"));

    // Nothing to save asks for no file.
    h.window->clearPreview();
    read->copyPreview(false);
    const int dialogs = int(h.boxes().dialogs(RecordedPrompt::Kind::SaveFile).size());
    read->runTool(msgREAD::ABSave);
    QCOMPARE(h.boxes().last().text, QStringLiteral("There isn't a message to save!"));
    QCOMPARE(int(h.boxes().dialogs(RecordedPrompt::Kind::SaveFile).size()), dialogs);
}

void TestReadWindow::savedTextAndLinksAreTheMessagesOwn()
{
    // A kludge line (^A), a lone CR, a bare LF and no-break spaces (ff in
    // code page 437), as real mail holds them.
    Harness h;
    PostOptions o;
    o.date = kNow;
    // postRaw stores these bytes as they are, so the kludge byte, the lone CR, the bare LF and the
    // 0xFF all reach the reader unchanged.
    h.base->postRaw(FixtureBase::General, "JOHN DOE", "SYSOP", "First",
                    "\x01MSGID: 1:2/3 ab\r\nline\rsame\nnext\xff" "end\r\nsee http://x/y\xff" "z", o);
    QVERIFY(h.openGeneral());
    // What saving writes: the text's own characters in code page 1252, the
    // only change bare LFs made CR LF.
    const QByteArray expected = "To: SYSOP\r\nFrom: JOHN DOE\r\nSubject: First\r\n\r\n"
                                "\x01MSGID: 1:2/3 ab\r\nline\rsame\r\nnext\xa0" "end\r\nsee http://x/y\xa0z\r\n";
    const auto saved = [&h](const QString& name) {
        QFile file(h.env.path(name + QStringLiteral(".TXT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    h.boxes().queueFileName(h.env.path(QStringLiteral("main")));
    // The main window's menu save and the read window's save must write byte-identical files.
    h.window->menuItem(CommandName::mnuMSGSave)->trigger();
    QCOMPARE(saved(QStringLiteral("main")), expected);

    msgREAD* read = h.open(0);
    QVERIFY(read);
    h.boxes().queueFileName(h.env.path(QStringLiteral("read")));
    read->runTool(msgREAD::ABSave);
    QCOMPARE(saved(QStringLiteral("read")), expected);

    // Links are found in the same text (split at blanks only) and lit where
    // the pane shows them.
    const QString link = QStringLiteral("http://x/y\u00a0z");
    auto* urls = UrlListWindow(*h.window);
    QVERIFY(urls);
    QCOMPARE(Items(urls->list()), QStringList{link});
    QCOMPARE(Items(read->linkList()), QStringList{link});
    for (QTextEdit* pane : {h.window->previewText(), read->messagePane()}) {
        // A cursor reports the format of the character just before it. Placing it at at+1
        // therefore tests the character at index at.
        const auto blueAt = [pane](qsizetype at) {
            QTextCursor c(pane->document());
            c.setPosition(int(at) + 1);
            return c.charFormat().foreground().color() == QColor(0, 0, 255);
        };
        const qsizetype start = pane->toPlainText().indexOf(QLatin1String("http"));
        // The character before "http" is not blue, while the first and the last (start plus 11)
        // characters of the link are.
        QVERIFY(!blueAt(start - 1));
        QVERIFY(blueAt(start));
        QVERIFY(blueAt(start + link.size() - 1));
    }
}

void TestReadWindow::attachFieldShowsControlCharactersReplaced()
{
    Harness h;
    PostOptions o;
    // The stored name holds an ESC sequence and a BEL.
    o.attachmentName = QStringLiteral("a\x1b[2Jb\x07.txt");
    o.attachmentData = "x";
    h.post("JOHN DOE", "SYSOP", "Files", QStringLiteral("attached"), o);
    QVERIFY(h.openGeneral());
    // Each control character is shown as its Unicode control picture, U+2400 plus its code: 0x1B
    // becomes U+241B and 0x07 becomes U+2407.
    const QString shown = QStringLiteral("a\u241b[2Jb\u2407.txt");
    QCOMPARE(h.window->headerFieldText(QStringLiteral("Attach")), shown);
    // The name itself is kept for the attachment's commands.
    QCOMPARE(h.window->state().Preview.PreviewAttachment, o.attachmentName);
    msgREAD* read = h.open(0);
    QVERIFY(read);
    QCOMPARE(read->fieldText(QStringLiteral("Attach")), shown);
    // An empty name answers the save dialog. Only the path the dialog proposed is checked after
    // that.
    h.boxes().queueFileName(QString());
    read->attachmentMenu()->findChild<QAction*>(CommandName::mnu_SaveAttach)->trigger();
    const RecordedPrompt dialog = h.boxes().dialogs(RecordedPrompt::Kind::SaveFile).value(0);
    // The proposed file name drops the control characters rather than showing their pictures.
    QVERIFY2(dialog.detail.endsWith(QStringLiteral("/a[2Jb.txt")), qPrintable(dialog.detail));
}

void TestReadWindow::placeIsStoredAndHeaderTab()
{
    Harness h;
    h.post("JOHN DOE", "SYSOP", "First", QStringLiteral("one"));
    QVERIFY(h.openGeneral());
    msgREAD* read = h.open(0);
    QVERIFY(read);
    {
        // The first opening stores the first place.
        auto settings = h.env.openSettings();
        QStringList stored;
        for (QLatin1StringView name : {SettingName::VMSGLeft, SettingName::VMSGTop, SettingName::VMSGWidth,
                                       SettingName::VMSGHeight})
            stored << settings->value(name).toString();
        // The four settings are stored as strings: left, top, width and height.
        QCOMPARE(stored, (QStringList{"0", "0", "8940", "5190"}));
    }
    // The header tab shows the current header block, or the placeholder text when that block is
    // empty.
    QCOMPARE(read->headerPane()->toPlainText(), h.window->state().CurrentHeaderBlock.isEmpty()
                                                    ? QStringLiteral("(No Header Available)")
                                                    : h.window->state().CurrentHeaderBlock);
    // Tab 1 shows the header pane and hides the message pane.
    read->tabs()->setCurrentIndex(1);
    QVERIFY(read->headerPane()->isVisible());
    QVERIFY(!read->messagePane()->isVisible());

    // The window is moved away from 0,0 before closing. Closing stores the new place, so top and
    // left no longer read "0".
    read->setGeometry(QRect(QPoint(300, 200), read->size()));
    read->close();
    QTRY_VERIFY(h.hooks.ReadWindow.data() == nullptr);
    auto settings = h.env.openSettings();
    QVERIFY(settings->value(SettingName::VMSGTop).toString() != QStringLiteral("0"));
    QVERIFY(settings->value(SettingName::VMSGLeft).toString() != QStringLiteral("0"));
}

QTEST_MAIN(TestReadWindow)
#include "tst_readwindow.moc"
