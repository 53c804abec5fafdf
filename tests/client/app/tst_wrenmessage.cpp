// The main window driven as a user drives it, offscreen, against a small
// fixture base: the tree, a conference's list with its filters, the preview,
// the read bookkeeping, the scans and the tool states.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/messagelistmodel.h"
#include "client/messages/pictures.h"
#include "client/messages/waitinbox.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/core/settingnames.h"
#include "tests/support/localrecords.h"
#include "tests/support/mainwindowharness.h"

using namespace wren;
using namespace wren::test;

namespace {

// Fixed "now" for every test in this file. The harness hands it to the window as its clock, and
// posts are dated relative to it, so date-dependent results do not depend on the day the tests
// run. For example, a post at 00:01 on this date counts as today, and one at 23:59 the day before
// does not.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 30, 0), Qt::UTC);

// Adds the window set-up that these tests share to MainWindowHarness. The hooks are kept as a
// member, so the same object given to InstallMainCommands stays reachable from each test.
struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    // Snoop mode is on after a first run; most tests want the bookkeeping.
    bool open(bool snoop = false)
    {
        if (!makeWindow())
            return false;
        InstallMainCommands(*window, hooks);
        // The clock is fixed before load, so the first load already sees kNow as the current time.
        window->setClock([] { return kNow; });
        if (!window->load())
            return false;
        // A click toggles the box, so it is clicked only when its state differs from the one asked
        // for. The point (5, 5) lands on the check indicator.
        if (window->snoopBox()->isChecked() != snoop)
            QTest::mouseClick(window->snoopBox(), Qt::LeftButton, {}, QPoint(5, 5));
        return true;
    }

    // Dereferences the window's model unchecked, so it is only usable after a successful open().
    MessageListModel& model() { return *window->model(); }
    // Mirrors a user's click on the tree. The node is made the selected one first, then nodeClick
    // is given the item looked up by the same key.
    void click(const QString& key)
    {
        window->selectNode(key);
        window->nodeClick(window->node(key));
    }
    // Messages from A to B in General, one per subject, in order.
    void postToGeneral(std::initializer_list<const char*> subjects)
    {
        // One PostOptions serves every post. All of them carry kNow, so only the order of the
        // calls orders the messages.
        PostOptions at;
        at.date = kNow;
        for (const char* subject : subjects)
            base->post(FixtureBase::General, "A", "B", subject, "x", at);
    }
};

// Builds post options carrying only a date and whether a return receipt is asked for. A receipt is
// not asked for unless the caller says so.
PostOptions dated(const QDateTime& when, bool receipt = false)
{
    PostOptions o;
    o.date = when;
    o.receiptRequested = receipt;
    return o;
}

// Collects the display text of one column, top row first. An empty model gives an empty list.
QStringList column(MessageListModel& m, int col)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, col)).toString();
    return out;
}

}  // namespace

// Each private slot is one test case, run in declaration order by QTEST_MAIN.
class TestWrenMessage : public QObject {
    Q_OBJECT
private slots:
    void loadBuildsSelectorAndTree();
    void conferenceClickListsAndPreviewsFirstMessage();
    void filterBoxesAskTheServerForTheRightMessages();
    void previewCutsHeadersAndDoesTheBookkeeping();
    void snoopModeChangesNothingOnTheServer();
    void markAsReadAnswersReceiptsOfSelectedMail();
    void scansListAndCancel();
    void scanFlagMenuWritesFlags();
    void prevNextAndSorting();
    void groupSelectorModes();
    void lostServerFailsQuietly();
    void headersShownAndReceiptAddress();
    void shiftClickAndViewToggles();
    void rightClickPopsUpTheMessageMenu();
    void specialConferencePicturesInTheTree();
    void prevNextOnAOneRowList();
    void filterBoxesOnScanViews();
    void workFolderKeepsOnlyTheShownText();
    void previewShowsTheCutTextOrKludgesWithAt();
    void shownHeaderIsReadAfterMarking();
    void copyFailureShowsItsBox();
    void nothingLoadedGuard();
    void leavingAViewShowsNothingByItself();
    void keyboardMovesShowAndOpen();
    void readRowsAnnounceThemselvesRead();
    void screenReadersGetNamesAndValues();
    void columnsAndTreeFollowTheirFonts();
};

void TestWrenMessage::loadBuildsSelectorAndTree()
{
    Harness h;
    // Snoop mode is on here, which the window title checked below reflects.
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    QStringList items;
    for (int i = 0; i < w.groupSelector()->count(); ++i)
        items << w.groupSelector()->itemText(i);
    // The selector starts with four fixed entries. Group entries follow in the form "number, two
    // spaces, name".
    QCOMPARE(items.mid(0, 4), (QStringList{"(All)", "(Configured)", "(Personal)", "(WINS/Personal)"}));
    QVERIFY(items.contains(QStringLiteral("0.  All Conferences")));
    QCOMPARE(w.groupSelector()->currentText(), QStringLiteral("(All)"));

    // The personal root's children stand in alphabetical order; conferences in enumeration order.
    QTreeWidgetItem* personal = w.node("Personal");
    QVERIFY(personal);
    QStringList children;
    for (int i = 0; i < personal->childCount(); ++i)
        children << personal->child(i)->text(0);
    QCOMPARE(children, (QStringList{"Inbox (All Mail)", "Inbox (New Mail)", "Search", "Selected Conferences (All)"}));
    QTreeWidgetItem* server = w.node("WCFolders");
    QVERIFY(server);
    QCOMPARE(server->text(0), QStringLiteral("WINS - Folders"));
    QCOMPARE(w.node("A1")->text(0), QStringLiteral("1. General"));
    // The fixture base has six conferences. The tree shows all of them, and the window's own count
    // agrees.
    QCOMPARE(server->childCount(), 6);
    QCOMPARE(w.state().ConfCount, 6);
    QCOMPARE(w.windowTitle(), QStringLiteral("WrenMessage - Message Client (Snoop ON)"));
    QCOMPARE(w.tree()->accessibleName(), QStringLiteral("Conferences"));
    QCOMPARE(w.list()->accessibleName(), QStringLiteral("Messages"));
    QCOMPARE(w.previewText()->accessibleName(), QStringLiteral("Message text"));

    // Band1: 18 tools with their captions and tooltips; later work's tools are disabled.
    QCOMPARE(w.tool(WrenMessage::ABTodays)->text(), QStringLiteral(" Todays Messages"));
    QCOMPARE(w.tool("ABExit")->toolTip(), QStringLiteral("Exit WrenMSG (F9)"));
    QVERIFY(!w.tool("ABReply")->isEnabled());
    QCOMPARE(w.menuItem(CommandName::mnu_LoadMSG)->shortcut(), QKeySequence(Qt::Key_F3));
    // Loading must not raise any message box.
    QCOMPARE(h.boxes().boxes().size(), 0);
}

void TestWrenMessage::conferenceClickListsAndPreviewsFirstMessage()
{
    Harness h;
    FixtureBase& b = *h.base;
    // The three posts are dated three, two and one days before kNow, so posting order and date
    // order agree.
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "First", "Hello there", dated(kNow.addDays(-3)));
    b.post(FixtureBase::General, "SYSOP", "JANE ROE", "Second", "Reply", dated(kNow.addDays(-2)));
    b.post(FixtureBase::General, "JANE ROE", "ALL", "Third", "News", dated(kNow.addDays(-1)));
    QVERIFY(h.open(true));
    h.click("A1");
    QCOMPARE(h.model().rowCount(), 3);
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 3"));
    // Column one shows message numbers (1..3), not ids, with one leading blank.
    QCOMPARE(column(h.model(), 0), (QStringList{" 1", " 2", " 3"}));
    QCOMPARE(column(h.model(), 1), (QStringList{"1", "1", "1"}));
    // Item 1 is selected and shown.
    QVERIFY(h.window->previewPlainText().startsWith(QStringLiteral("Subject: First\r\n\r\nHello there")));
    QCOMPARE(h.window->headerFieldText("From"), QStringLiteral("JOHN DOE"));
    QCOMPARE(h.window->headerFieldText("Attach"), QStringLiteral("None"));
    QCOMPARE(h.window->captionBarText(), QStringLiteral("Current Conference (General)"));
    // Snoop mode is on, so showing message 1 leaves the pointer at 0.
    QCOMPARE(h.window->lastReadText(), QStringLiteral("Last read:  0"));
    // Prev is off on the first of three rows, and Next is on because rows follow.
    QVERIFY(h.window->tool("ABPrev")->isEnabled() == false);
    QVERIFY(h.window->tool("ABNext")->isEnabled());

    // Clicking the shown node again does nothing; F3 reloads it.
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "Fourth", "More", dated(kNow));
    // The fourth post is not listed: clicking the node already shown does not reload it, and only
    // reloadMessages picks up the new post.
    h.click("A1");
    QCOMPARE(h.model().rowCount(), 3);
    h.window->reloadMessages();
    QCOMPARE(h.model().rowCount(), 4);

    // An empty conference: empty list, count 0, the label still shows the pointer.
    h.click("A11");
    QCOMPARE(h.model().rowCount(), 0);
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 0"));
    QVERIFY(h.window->lastReadText().startsWith(QStringLiteral("Last read:  ")));
}

void TestWrenMessage::filterBoxesAskTheServerForTheRightMessages()
{
    Harness h;
    FixtureBase& b = *h.base;
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "to me", "x", dated(kNow.addDays(-5)));
    b.post(FixtureBase::General, "SYSOP", "JOHN DOE", "from me", "x", dated(kNow.addDays(-4)));
    // These two posts sit two minutes apart, one on each side of midnight at the start of kNow's
    // date, to test the Today Only boundary.
    b.post(FixtureBase::General, "JOHN DOE", "JANE ROE", "others", "x", dated(QDateTime(kNow.date().addDays(-1), QTime(23, 59), Qt::UTC)));
    b.post(FixtureBase::General, "JANE ROE", "JOHN DOE", "today", "x", dated(QDateTime(kNow.date(), QTime(0, 1), Qt::UTC)));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    h.click("A1");
    QCOMPARE(h.model().rowCount(), 4);

    auto subjects = [&] { return column(h.model(), MessageListModel::ColSubject); };
    // Each click toggles one filter box. The list is expected to reload from the server each time,
    // as the subject checks show.
    auto clickBox = [&](int filter) { QTest::mouseClick(w.filterBox(filter), Qt::LeftButton, {}, QPoint(5, 5)); };

    // Only JOHN DOE's message to SYSOP, the logged-in user, remains.
    clickBox(FilterToMe);
    QCOMPARE(subjects(), QStringList{"to me"});
    clickBox(FilterFromMe);  // both: to or from me
    QCOMPARE(subjects(), (QStringList{"to me", "from me"}));
    // Users Only overrides the to/from boxes and keeps only mail that neither comes from nor goes
    // to the user.
    clickBox(FilterUsersOnly);  // the two boxes are ignored, mail to and from me dropped
    QCOMPARE(subjects(), (QStringList{"others", "today"}));
    clickBox(FilterTodayOnly);  // yesterday 23:59 is not today
    QCOMPARE(subjects(), QStringList{"today"});
    // A second click on each of the four boxes clears it, which brings back all four rows.
    for (int f : {FilterToMe, FilterFromMe, FilterUsersOnly, FilterTodayOnly})
        clickBox(f);
    QCOMPARE(h.model().rowCount(), 4);

    // New Mail starts after the user's pointer.
    wcsrv::TMsgHeader second;
    // The pointer is set straight on the server to the id of message number 2. With New Only on,
    // the list then holds messages 2 to 4, and the label shows the number 2.
    const int id2 = h.server->GetMsgIdFromNumber(FixtureBase::General, 2);
    QVERIFY(h.server->SetUserLastRead(b.userId("SYSOP"), FixtureBase::General, id2));
    clickBox(FilterNewOnly);
    QCOMPARE(subjects(), (QStringList{"from me", "others", "today"}));
    QCOMPARE(w.lastReadText(), QStringLiteral("Last read:  2"));
}

void TestWrenMessage::previewCutsHeadersAndDoesTheBookkeeping()
{
    Harness h;
    FixtureBase& b = *h.base;
    b.post(FixtureBase::General, "JOHN DOE", "JANE ROE", "not mine", "x", dated(kNow.addDays(-2)));
    // Two lines starting with the \x01 control character come before the body line. They form the
    // header block that HideHeaders cuts from the preview.
    const QString text = QStringLiteral("\x01MSGID: 1:2/3 abcd\n\x01PID: Test\nThe body line.\n");
    const wcsrv::TMsgHeader mine =
        b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "Please confirm", text, dated(kNow.addDays(-1), true));
    QVERIFY(mine.Id > 0);
    // Snoop off, so showing a message marks it, moves the pointer and answers receipts.
    QVERIFY(h.open(false));
    WrenMessage& w = *h.window;
    // Set on the state directly before anything is shown, so the first preview already hides
    // headers.
    w.state().Settings.HideHeaders = true;
    const uint32_t sysop = b.userId("SYSOP");

    // Message 1 is addressed to JANE ROE, yet showing it still moves SYSOP's pointer to its id.
    h.click("A1");  // shows item 1: not to me, still moves the pointer
    QCOMPARE(h.server->GetUserLastRead(sysop, FixtureBase::General),
             h.server->GetMsgIdFromNumber(FixtureBase::General, 1));

    w.list()->setFocus();
    QVERIFY(w.selectNextMessage(0));
    QCOMPARE(w.previewPlainText(), QStringLiteral("Subject: Please confirm\r\n\r\nThe body line.\n"));
    // The cut header block is kept in the state with its line ends, even though the preview does
    // not show it.
    QCOMPARE(w.state().CurrentHeaderBlock, QStringLiteral("\x01MSGID: 1:2/3 abcd\n\x01PID: Test\n"));
    QCOMPARE(w.headerFieldText("Flags"), QStringLiteral(" RReq"));
    QCOMPARE(w.state().Preview.PreviewMsgNumber, QStringLiteral("2"));
    // The shown text is copied to a temporary file named after the message's server id plus
    // ".tmp".
    QVERIFY(QFile::exists(w.state().Preview.PreviewTempFile));
    QVERIFY(w.state().Preview.PreviewTempFile.endsWith(QString::number(mine.Id) + QStringLiteral(".tmp")));

    // Marked read, pointer moved, one receipt to the sender in the same conference.
    wcsrv::TMsgHeader after;
    // Re-read from the server to see what showing the message changed.
    QVERIFY(h.server->vbGetMessageById(FixtureBase::General, mine.Id, after));
    QCOMPARE(after.Received, 1);
    QCOMPARE(h.server->GetUserLastRead(sysop, FixtureBase::General), mine.Id);
    QCOMPARE(w.lastReadText(), QStringLiteral("Last read:  2"));
    QCOMPARE(h.model().row(1).picture, ListPic::Read);
    wcsrv::TMsgHeader receipt;
    // Searching from the id after the message's own finds the receipt posted after it.
    QVERIFY(h.server->vbMessageSearch(FixtureBase::General, mine.Id + 1, 5, "", receipt));
    QCOMPARE(receipt.Subject.str(), std::string("Return Receipt"));
    QCOMPARE(receipt.To.Name.str(), std::string("JOHN DOE"));
    // The receipt points back at the message it answers.
    QCOMPARE(receipt.Reference, mine.Id);

    // Shown again (F3 reload): no second receipt.
    w.reloadMessages();
    QVERIFY(w.selectNextMessage(0));
    wcsrv::TMsgHeader extra;
    int receipts = 0;
    // Counts every "RETURN RECEIPT" match by moving the start past each id found, until the search
    // fails. Exactly one match means that showing the message a second time posted no new receipt.
    for (int start = 0; h.server->vbMessageSearch(FixtureBase::General, start, 5 | 8, "RETURN RECEIPT", extra);
         start = extra.Id + 1)
        ++receipts;
    QCOMPARE(receipts, 1);
    QCOMPARE(h.boxes().boxes().size(), 0);

    // A message that vanished under the list: the refresh box and a reload.
    const int row = 0;
    wcsrv::TMsgHeader first;
    QVERIFY(h.server->vbGetMessageById(FixtureBase::General,
                                       h.server->GetMsgIdFromNumber(FixtureBase::General, 1), first));
    // Message 1 is deleted on the server while the list still shows it.
    QVERIFY(h.server->vbDeleteMessage(first));
    w.state().CurrentItemText.clear();
    w.itemClick(row);
    QCOMPARE(h.boxes().count(QStringLiteral("Unable to open selected message. Refreshing Conference!")), 1);
    // Before the deletion, the reload listed three rows: "not mine", "Please confirm" and the
    // receipt. The refresh that follows the box drops the deleted one, leaving 2.
    QCOMPARE(h.model().rowCount(), 2);
}

void TestWrenMessage::snoopModeChangesNothingOnTheServer()
{
    Harness h;
    FixtureBase& b = *h.base;
    // Each of the three asks for a receipt, so any bookkeeping would be visible as a new receipt.
    for (int i = 0; i < 3; ++i)
        b.post(FixtureBase::MainBoard, "JOHN DOE", "SYSOP", QStringLiteral("m%1").arg(i), "x", dated(kNow, true));
    QVERIFY(h.open(true));
    // Records each message's id and received flag in both conferences, plus SYSOP's Main Board
    // pointer. A receipt posted, a message marked or a pointer moved would each change this list.
    auto snapshot = [&] {
        QStringList s;
        wcsrv::TMsgHeader hd;
        for (int c : {FixtureBase::MainBoard, FixtureBase::General})
            for (int start = 0; h.server->vbMessageSearch(c, start, 5, "", hd); start = hd.Id + 1)
                s << QStringLiteral("%1/%2/%3").arg(c).arg(hd.Id).arg(hd.Received);
        s << QString::number(h.server->GetUserLastRead(b.userId("SYSOP"), FixtureBase::MainBoard));
        return s;
    };
    const QStringList before = snapshot();
    h.click("A0");
    // Two more messages are shown after the first.
    h.window->selectNextMessage(0);
    h.window->selectNextMessage(0);
    QCOMPARE(snapshot(), before);
    // Mark as Read stays available in snoop mode.
    QVERIFY(h.window->menuItem(CommandName::mnu_MarkRead)->isEnabled());
    QCOMPARE(h.window->windowTitle(), QStringLiteral("WrenMessage - Message Client (Snoop ON)"));
}

void TestWrenMessage::markAsReadAnswersReceiptsOfSelectedMail()
{
    Harness h;
    FixtureBase& b = *h.base;
    // a is to SYSOP with a receipt asked, c is to JANE ROE with a receipt asked, and d is to SYSOP
    // without one.
    const auto a = b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "a", "x", dated(kNow, true));
    const auto c = b.post(FixtureBase::General, "JOHN DOE", "JANE ROE", "b", "x", dated(kNow, true));
    const auto d = b.post(FixtureBase::General, "JANE ROE", "SYSOP", "c", "x", dated(kNow));
    QVERIFY(h.open(true));
    h.click("A1");
    h.window->selectAllMessages();
    // Marked with snoop on, which still writes to the server.
    h.window->markAsRead();
    auto received = [&](const wcsrv::TMsgHeader& m) {
        wcsrv::TMsgHeader x;
        return h.server->vbGetMessageById(FixtureBase::General, m.Id, x) ? x.Received : -1;
    };
    QCOMPARE(received(a), 1);
    QCOMPARE(received(c), 0);  // not to me
    QCOMPARE(received(d), 1);
    QCOMPARE(h.model().row(0).picture, ListPic::Read);
    QCOMPARE(h.model().row(1).picture, ListPic::Unread);
    // One receipt, for the one message that asked; the pointer did not move.
    QVERIFY(h.server->GetMsgIdFromNumber(FixtureBase::General, 4) != 0);
    QCOMPARE(h.server->GetMsgIdFromNumber(FixtureBase::General, 5), 0);
    // Marking leaves the pointer untouched, unlike showing a message with snoop off.
    QCOMPARE(h.server->GetUserLastRead(b.userId("SYSOP"), FixtureBase::General), 0);
}

void TestWrenMessage::scansListAndCancel()
{
    Harness h;
    FixtureBase& b = *h.base;
    const uint32_t sysop = b.userId("SYSOP");
    b.post(FixtureBase::MainBoard, "JOHN DOE", "SYSOP", "main", "x", dated(kNow));
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "general", "x", dated(kNow));
    b.post(FixtureBase::General, "JOHN DOE", "JANE ROE", "others", "x", dated(kNow));
    // Posted already received, so it shows under All Mail but not under New Mail.
    PostOptions read = dated(kNow);
    read.received = true;
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "old", "x", read);
    QVERIFY(h.open(true));

    // No scan flags anywhere: the nothing-found box and an empty list.
    h.click("Inbox");
    QCOMPARE(h.model().rowCount(), 0);
    QCOMPARE(h.boxes().count(QStringLiteral("Sorry, no new mail right now!")), 1);

    // Flag value 1 on Main Board and General makes both part of the scans below.
    for (int c : {FixtureBase::MainBoard, FixtureBase::General})
        QVERIFY(h.server->SetUserConfFlags(sysop, c, 1));
    // New Mail holds unreceived mail to SYSOP from both flagged conferences, in conference order:
    // "main", then "general".
    h.window->runMainTool(WrenMessage::ABInbox);
    QCOMPARE(column(h.model(), MessageListModel::ColSubject), (QStringList{"main", "general"}));
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 2"));
    h.click("InboxAll");
    QCOMPARE(column(h.model(), MessageListModel::ColSubject), (QStringList{"main", "general", "old"}));
    h.window->runMainTool(WrenMessage::ABSelected);
    QCOMPARE(column(h.model(), MessageListModel::ColSubject), (QStringList{"general", "others"}));

    // Cancel pressed while the first conference is shown: the scan stops at the next one.
    QObject::connect(h.window.get(), &WrenMessage::scanStarted, h.window.get(), [](QWidget* w) {
        auto* progress = qobject_cast<WaitInbox*>(w);
        QObject::connect(progress, &WaitInbox::conferenceShown, progress,
                         [progress] { QTest::mouseClick(progress->cancelButton(), Qt::LeftButton); });
    });
    // Cleared so the count below sees only the box from the cancelled scan.
    h.boxes().clear();
    h.click("InboxAll");
    // Cancelling during the first conference ends the scan with an empty list and the no-mail box.
    QCOMPARE(h.model().rowCount(), 0);
    QCOMPARE(h.boxes().count(QStringLiteral("Sorry, there is no mail in your Inbox")), 1);
}

void TestWrenMessage::scanFlagMenuWritesFlags()
{
    Harness h;
    QVERIFY(h.open(true));
    const uint32_t sysop = h.base->userId("SYSOP");
    // Only the tree selection is set, which is what the flags menu acts on here.
    h.window->selectNode("A3");
    // The action at index 2 writes the value 2 as the conference's scan flag.
    h.window->confFlagsMenu()->actions().at(2)->trigger();
    QCOMPARE(h.server->GetUserConfFlags(sysop, FixtureBase::InternetMail), 2);

    // Right-click shows the menu with the current value checked and opens the conference.
    QTimer::singleShot(0, h.window.get(), [&] { h.window->confFlagsMenu()->close(); });
    const QRect r = h.window->tree()->visualItemRect(h.window->node("A3"));
    h.window->show();
    // The click hits the centre of A3's row, computed from the tree's layout.
    QTest::mouseClick(h.window->tree()->viewport(), Qt::RightButton, {}, r.center());
    QVERIFY(h.window->confFlagsMenu()->actions().at(2)->isChecked());
    QCOMPARE(h.window->state().CurrentConf, QStringLiteral("A3"));
}

void TestWrenMessage::prevNextAndSorting()
{
    Harness h;
    FixtureBase& b = *h.base;
    // Dated one, three and two days back, so that date order differs from posting order.
    b.post(FixtureBase::General, "A", "B", "s1", "x", dated(kNow.addDays(-1)));
    b.post(FixtureBase::General, "A", "B", "s2", "x", dated(kNow.addDays(-3)));
    b.post(FixtureBase::General, "A", "B", "s3", "x", dated(kNow.addDays(-2)));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    h.click("A1");
    QVERIFY(!w.tool("ABPrev")->isEnabled());
    // Two Next steps from row 1 reach the last row, where Next turns off and Prev turns on.
    w.runMainTool(WrenMessage::ABNext);
    w.runMainTool(WrenMessage::ABNext);
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("s3"));
    QVERIFY(w.tool("ABPrev")->isEnabled());
    QVERIFY(!w.tool("ABNext")->isEnabled());
    w.runMainTool(WrenMessage::ABPrev);
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("s2"));

    // Rows in the order they were listed: no column shows a sort arrow.
    QCOMPARE(w.list()->header()->sortIndicatorSection(), -1);
    // "Date/Time" sorts by the full time stamp; each click inverts the
    // order, the first one the list's starting ascending order.
    emit w.list()->header()->sectionClicked(MessageListModel::ColDateTime);
    QCOMPARE(column(h.model(), MessageListModel::ColSubject), (QStringList{"s1", "s3", "s2"}));
    QCOMPARE(w.list()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    emit w.list()->header()->sectionClicked(MessageListModel::ColDateTime);
    QCOMPARE(column(h.model(), MessageListModel::ColSubject), (QStringList{"s2", "s3", "s1"}));
    // The selection followed its message.
    QCOMPARE(h.model().row(w.list()->currentIndex().row()).subject(), QStringLiteral("s2"));

    // Refresh keeps the selection on the same message.
    const QString shown = w.state().Preview.PreviewSubject;
    w.runMainTool(WrenMessage::ABRefresh);
    QCOMPARE(w.state().Preview.PreviewSubject, shown);
}

void TestWrenMessage::groupSelectorModes()
{
    Harness h;
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    const uint32_t sysop = h.base->userId("SYSOP");
    // Flag value 3 on General only, so General alone counts as configured.
    QVERIFY(h.server->SetUserConfFlags(sysop, FixtureBase::General, 3));
    // Picks the entry by its text, then calls groupSelectorClick to rebuild the tree for it.
    auto select = [&](const QString& text) {
        w.groupSelector()->setCurrentIndex(w.groupSelector()->findText(text));
        w.groupSelectorClick();
    };
    select("(Personal)");
    QCOMPARE(w.tree()->topLevelItemCount(), 1);
    select("(Configured)");
    QCOMPARE(w.node("WCFolders")->childCount(), 1);
    QVERIFY(w.node("A1"));
    // A group's own number selects its conferences.
    const QString network = QStringLiteral("%1.  Network").arg(h.base->networkGroup());
    select(network);
    QCOMPARE(w.state().ConfGroup, h.base->networkGroup());
    // The fixture's network group holds two of the six conferences.
    QCOMPARE(w.node("WCFolders")->childCount(), 2);
    select("0.  All Conferences");
    QCOMPARE(w.state().ConfGroup, 0);
    QCOMPARE(w.node("WCFolders")->childCount(), 6);
}

void TestWrenMessage::lostServerFailsQuietly()
{
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "hello", "x", dated(kNow));
    // Snoop off, so that the failing calls below include the ones that write bookkeeping.
    QVERIFY(h.open(false));
    WrenMessage& w = *h.window;
    h.click("A1");
    QCOMPARE(h.model().rowCount(), 1);

    // The connection goes away under the window: every view fails with its box, nothing crashes.
    h.server->WildcatServerDeleteContext();
    w.reloadMessages();
    QCOMPARE(h.model().rowCount(), 0);
    // With no server, the pointer label falls back to N/A.
    QCOMPARE(w.lastReadText(), QStringLiteral("Last read:  N/A"));
    h.click("InboxAll");
    QCOMPARE(h.boxes().count(QStringLiteral("Error getting user information")), 1);
    // A rebuilt tree keeps both roots but finds no conferences.
    w.reloadTree();
    QVERIFY(w.node("Personal"));
    QVERIFY(w.node("WCFolders"));
    QCOMPARE(w.node("WCFolders")->childCount(), 0);
    w.setConfFlags(1);
    QCOMPARE(h.boxes().count(QStringLiteral("Error accessing the user record")), 1);
}

void TestWrenMessage::headersShownAndReceiptAddress()
{
    Harness h;
    // Mail-style header lines, a blank line and the body. One of the lines asks for a return
    // receipt at an address.
    const QString text = QStringLiteral(
        "Received: from mail.example.org\nReturn-receipt-to: bob@example.org\nContent-Type: text/plain\n\nHi!\n");
    const auto m = h.base->post(FixtureBase::InternetMail, "BOB", "SYSOP", "news", text, dated(kNow));
    QVERIFY(h.open(false));
    h.click("A3");
    // Headers shown: the whole text follows the subject line; the block is still kept apart.
    QCOMPARE(h.window->previewPlainText(), QStringLiteral("Subject: news\r\n\r\n") + text);
    // The header block runs up to and including the blank line that ends it.
    QCOMPARE(h.window->state().CurrentHeaderBlock,
             QStringLiteral("Received: from mail.example.org\nReturn-receipt-to: bob@example.org\n"
                            "Content-Type: text/plain\n\n"));
    // The receipt goes to the address of the header line, as a name without user id.
    wcsrv::TMsgHeader receipt;
    QVERIFY(h.server->vbMessageSearch(FixtureBase::InternetMail, m.Id + 1, 5, "", receipt));
    // The receipt is addressed to the address taken from the Return-receipt-to line, with user id
    // 0.
    QCOMPARE(receipt.To.Name.str(), std::string("bob@example.org"));
    QCOMPARE(receipt.To.Id, 0u);
}

void TestWrenMessage::shiftClickAndViewToggles()
{
    Harness h;
    h.postToGeneral({"one", "two"});
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    // Shown so that the list has a real layout for the visualRect clicks below.
    w.show();
    h.click("A1");
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("one"));
    // Shift-click extends the selection without changing the preview.
    const QRect second = w.list()->visualRect(h.model().index(1, 0));
    // Shift extends the selection to two rows, and the preview stays on the first.
    QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, Qt::ShiftModifier, second.center());
    QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("one"));
    // A plain click shows it.
    QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("two"));

    // The three View items hide what they name, and the state is saved at exit.
    w.menuItem(CommandName::mnuViewToolBar)->trigger();
    w.menuItem(CommandName::mnuViewToFrom)->trigger();
    w.menuItem(CommandName::mnuViewPreview)->trigger();
    QVERIFY(!w.toolBar()->isVisible());
    QVERIFY(!w.previewHeaderPanel()->isVisibleTo(&w));
    QVERIFY(!w.previewPanel()->isVisible());
    w.menuItem(CommandName::mnuViewPreview)->trigger();
    QVERIFY(w.previewPanel()->isVisible());
    QVERIFY(!w.previewHeaderPanel()->isVisibleTo(&w));  // To/From Bar is still off
    // Closing writes the view states to the settings as the strings "True" and "False".
    w.close();
    auto settings = h.env.openSettings();
    QCOMPARE(settings->value(SettingName::ViewToolBar).toString(), QStringLiteral("False"));
    QCOMPARE(settings->value(SettingName::ViewToFromBar).toString(), QStringLiteral("False"));
    QCOMPARE(settings->value(SettingName::PreviewPane).toString(), QStringLiteral("True"));
}

void TestWrenMessage::rightClickPopsUpTheMessageMenu()
{
    Harness h;
    h.postToGeneral({"one", "two"});
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    w.show();
    h.click("A1");
    QMenu* menu = w.messageMenu();
    // These are filled in by the timer while the pop-up is open, then checked after mouseClick
    // returns.
    bool shown = false, prevHidden = false;
    QString defaultItem;
    // Looked at once the pop-up's own event loop runs.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        QTimer::singleShot(0, menu, [&] {
            shown = menu->isVisible();
            // Prev and Next are expected to be hidden while this pop-up is open.
            prevHidden = !w.menuItem(CommandName::mnuMSGPrev)->isVisible() && !w.menuItem(CommandName::mnuMSGNext)->isVisible();
            defaultItem = menu->defaultAction() ? menu->defaultAction()->text() : QString();
            menu->close();
        });
    }, Qt::SingleShotConnection);
    const QRect second = w.list()->visualRect(h.model().index(1, 0));
    QTest::mouseClick(w.list()->viewport(), Qt::RightButton, {}, second.center());
    QVERIFY(shown);
    QVERIFY(prevHidden);
    QCOMPARE(defaultItem, QStringLiteral("New"));
    // The clicked message is shown, and Previous and Next are back in the menu.
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("two"));
    QVERIFY(w.menuItem(CommandName::mnuMSGPrev)->isVisible());
    QVERIFY(w.menuItem(CommandName::mnuMSGNext)->isVisible());
}

void TestWrenMessage::specialConferencePicturesInTheTree()
{
    Harness h;
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    // Renders both the node's icon and the expected picture at 16×16 and compares the images pixel
    // for pixel.
    auto shows = [&](const char* key, TreePic picture) {
        const QImage shown = w.node(key)->icon(0).pixmap(16, 16).toImage();
        return shown == TreePicture(picture).pixmap(16, 16).toImage();
    };
    // The special conference numbers are set in the state, and reloadTree is called so the tree
    // picks them up.
    w.state().Settings.SentConfNumber = FixtureBase::SentMail;
    w.state().Settings.KillConfNumber = FixtureBase::DeletedMail;
    w.reloadTree();
    QVERIFY(shows("A10", TreePic::SentMail));
    QVERIFY(shows("A11", TreePic::DeletedMail));
    QVERIFY(shows("A1", TreePic::Conference));
    // With the kill number cleared, A11 falls back to the plain conference picture.
    w.state().Settings.KillConfNumber = 0;
    w.reloadTree();
    QVERIFY(shows("A10", TreePic::Inbox));
    QVERIFY(shows("A11", TreePic::Conference));
}

void TestWrenMessage::prevNextOnAOneRowList()
{
    Harness h;
    h.base->post(FixtureBase::General, "A", "B", "only", "x", dated(kNow));
    QVERIFY(h.open(true));
    h.click("A1");
    QCOMPARE(h.window->state().Preview.PreviewSubject, QStringLiteral("only"));
    QVERIFY(!h.window->tool("ABPrev")->isEnabled());
    QVERIFY(!h.window->tool("ABNext")->isEnabled());
    // Each rule alone: the only row is both the first and the last.
    for (auto rule : {&WrenMessage::updatePrevNextAtStart, &WrenMessage::updatePrevNextAtEnd}) {
        h.window->setMessageState();
        QVERIFY(h.window->tool("ABPrev")->isEnabled() && h.window->tool("ABNext")->isEnabled());
        (h.window.get()->*rule)(false);
        QVERIFY(!h.window->tool("ABPrev")->isEnabled());
        QVERIFY(!h.window->tool("ABNext")->isEnabled());
    }
}

// The new-mail scan view is used, with General flagged after the window loaded.
void TestWrenMessage::filterBoxesOnScanViews()
{
    Harness h;
    FixtureBase& b = *h.base;
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "first", "x", dated(kNow));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    QVERIFY(h.server->SetUserConfFlags(b.userId("SYSOP"), FixtureBase::General, 1));
    h.click("Inbox");
    QCOMPARE(h.model().rowCount(), 1);
    // Posted after the scan, so a reload would show it as a second row.
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "second", "x", dated(kNow));

    // On a scan view the four filter boxes change only themselves.
    for (int f : {FilterToMe, FilterFromMe, FilterNewOnly, FilterUsersOnly}) {
        QTest::mouseClick(w.filterBox(f), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(w.filterBox(f)->isChecked());
        // The row count stays 1, so none of these four boxes reloaded the scan.
        QCOMPARE(h.model().rowCount(), 1);
        QCOMPARE(w.state().CurrentConf, QStringLiteral("Inbox"));
    }
    // "Today Only" reloads whatever view is shown; the scan ignores the filters.
    QTest::mouseClick(w.filterBox(FilterTodayOnly), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(column(h.model(), MessageListModel::ColSubject), (QStringList{"first", "second"}));
    // The boxes keep their state and are saved at exit.
    w.close();
    auto settings = h.env.openSettings();
    // A checked box is stored as "-1".
    QCOMPARE(settings->value(SettingName::MailToMe).toString(), QStringLiteral("-1"));
    QCOMPARE(settings->value(SettingName::UsersOnly).toString(), QStringLiteral("-1"));
}

void TestWrenMessage::workFolderKeepsOnlyTheShownText()
{
    Harness h;
    const auto first = h.base->post(FixtureBase::General, "A", "B", "one", "text", dated(kNow));
    const auto second = h.base->post(FixtureBase::General, "A", "B", "two", "text", dated(kNow));
    // --home ~ with a folder of the user's named like the old work folder:
    // nothing in it is the program's, nothing in it goes.
    const QDir home(h.env.homeDir());
    QVERIFY(home.mkpath(QStringLiteral("work")));
    // This list is already in sorted order ('.' sorts before digits, and digits before letters),
    // so it can be compared with the sorted listing below.
    const QStringList users{".hidden", QString::number(first.Id) + ".tmp", "notes.txt"};
    for (const QString& name : users) {
        QFile f(home.filePath(QStringLiteral("work/") + name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    QCOMPARE(w.workDir(), h.env.path(QStringLiteral("cache/WrenMSG/work")));
    const QDir work(w.workDir());
    {
        // A file the program did not make, placed in its work folder, which must survive the
        // clean-up.
        QFile mine(work.filePath(QStringLiteral("mine.txt")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
    }
    // Lists the file names in a folder, sorted. Hidden files are included only when asked.
    const auto files = [](const QDir& dir, QDir::Filters hidden = {}) {
        QStringList e = dir.entryList(QDir::Files | hidden);
        e.sort();
        return e;
    };
    h.click("A1");
    QCOMPARE(w.state().Preview.PreviewTempFile, work.filePath(QString::number(first.Id) + ".tmp"));
    // Only the shown message's copy is present, next to the user's file.
    QCOMPARE(files(work), (QStringList{QString::number(first.Id) + ".tmp", "mine.txt"}));
    w.list()->setCurrentIndex(h.model().index(1, 0));
    w.itemClick(1);
    // Showing message two replaces message one's copy.
    QCOMPARE(files(work), (QStringList{QString::number(second.Id) + ".tmp", "mine.txt"}));
    // Closing the window removes the program's copies.
    w.close();
    QCOMPARE(files(work), QStringList{"mine.txt"});
    // The home folder's "work" is left untouched, hidden file included.
    QCOMPARE(files(QDir(home.filePath(QStringLiteral("work"))), QDir::Hidden), users);
}

void TestWrenMessage::previewShowsTheCutTextOrKludgesWithAt()
{
    Harness h;
    // CRLF line ends and two \x01-prefixed header lines ahead of the body.
    h.base->post(FixtureBase::General, "A", "B", "kludges", "\x01MSGID: 1:2/3 abcd\r\n\x01PID: Ed\r\nBody line\r\n",
                 dated(kNow));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    w.state().Settings.HideHeaders = true;
    h.click("A1");
    // The text edit's plain text shows plain newlines where previewPlainText elsewhere showed
    // CRLF.
    QCOMPARE(w.previewText()->toPlainText(), QStringLiteral("Subject: kludges\n\nBody line\n"));

    w.state().Settings.HideHeaders = false;
    w.reloadMessages();
    // With headers shown, each \x01 is shown as '@'.
    QCOMPARE(w.previewText()->toPlainText(),
             QStringLiteral("Subject: kludges\n\n@MSGID: 1:2/3 abcd\n@PID: Ed\nBody line\n"));
    QCOMPARE(w.headerFieldText("From"), QStringLiteral("A"));
    QCOMPARE(w.headerFieldText("To"), QStringLiteral("B"));
}

void TestWrenMessage::shownHeaderIsReadAfterMarking()
{
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "unread", "x", dated(kNow));
    QVERIFY(h.open(false));
    h.click("A1");
    QCOMPARE(h.window->state().CurrentHeader.Subject.str(), std::string("unread"));
    // The header kept in the state already says received, matching the server after the show.
    QCOMPARE(h.window->state().CurrentHeader.Received, 1);
    QCOMPARE(h.model().row(0).picture, ListPic::Read);
}

void TestWrenMessage::copyFailureShowsItsBox()
{
    Harness h;
    const auto m = h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "stuck", "Body", dated(kNow));
    QVERIFY(h.open(false));
    WrenMessage& w = *h.window;
    // A file where the work folder should be.
    QVERIFY(QDir(w.workDir()).removeRecursively());
    QFile blocker(w.workDir());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    h.click("A1");
    QCOMPARE(h.boxes().boxTexts(), QStringList{"Unable to copy to the temporary directory"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Error"));
    // Only the subject line reaches the preview, and the header fields are still filled.
    QCOMPARE(w.previewPlainText(), QStringLiteral("Subject: stuck\r\n"));
    QCOMPARE(w.headerFieldText("From"), QStringLiteral("JOHN DOE"));
    // Nothing was marked: the message was not shown.
    wcsrv::TMsgHeader after;
    QVERIFY(h.server->vbGetMessageById(FixtureBase::General, m.Id, after));
    // The failed copy means the message counts as not shown, so it stays unreceived.
    QCOMPARE(after.Received, 0);
}

void TestWrenMessage::nothingLoadedGuard()
{
    Harness h;
    h.postToGeneral({"one", "two"});
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    // Before any conference is opened, both tools answer with the same box instead of acting.
    for (int tool : {WrenMessage::ABPrev, WrenMessage::ABNext}) {
        w.runMainTool(tool);
        QCOMPARE(h.boxes().last().text, QStringLiteral("There isn't a message loaded to take action on!"));
        QCOMPARE(h.boxes().last().title, QStringLiteral("Nothing to do"));
    }
    QCOMPARE(h.boxes().boxes().size(), 2);
    h.click("A1");
    w.runMainTool(WrenMessage::ABNext);
    // Once a list is open, Next moves to "two" without another box.
    QCOMPARE(h.boxes().boxes().size(), 2);
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("two"));
}

// A message listed but never chosen is never shown, marked or answered:
// neither giving the list the focus, nor reloading it, nor leaving the view.
void TestWrenMessage::leavingAViewShowsNothingByItself()
{
    Harness h;
    FixtureBase& b = *h.base;
    // A fourth conference that answers return receipts, added only for this test.
    wcsrv::TConfDesc chat;
    chat.Number = 4;
    chat.Name.set("Chat");
    chat.ReturnReceipt = 1;
    QVERIFY(b.server().AddConference(chat));
    const auto m = b.post(4, "JOHN DOE", "SYSOP", "Please confirm", "x", dated(kNow, true));
    const uint32_t sysop = b.userId("SYSOP");
    // Flag value 1 so the new-mail scan finds the message in conference 4.
    QVERIFY(b.server().SetUserConfFlags(sysop, 4, 1));
    // Snoop off, so any show would mark, move the pointer and post a receipt.
    QVERIFY(h.open(false));
    WrenMessage& w = *h.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Clicks a node through the tree's viewport, as a user would. The item is scrolled into view
    // first, so its rectangle lies inside the viewport.
    auto clickNode = [&](const char* key) {
        // As on a desktop, the main window is active again once the scan's window has gone.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTreeWidgetItem* item = w.node(QString::fromLatin1(key));
        w.tree()->scrollToItem(item);
        QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, w.tree()->visualItemRect(item).center());
    };
    // True while nothing has happened to the message. That means it is still unreceived, the
    // pointer in conference 4 is still 0, no second message (a receipt) exists there, and the
    // preview shows no subject.
    auto untouched = [&] {
        wcsrv::TMsgHeader now;
        return h.server->vbGetMessageById(4, m.Id, now) && now.Received == 0 &&
               h.server->GetUserLastRead(sysop, 4) == 0 && h.server->GetMsgIdFromNumber(4, 2) == 0 &&
               w.state().Preview.PreviewSubject.isEmpty();
    };
    // Leaves the scanned Inbox for a conference, the Selected Conferences view and the personal
    // root in turn, checking the message after each step.
    for (const char* elsewhere : {"A1", "SelConf", "Personal"}) {
        clickNode("Inbox");
        QCOMPARE(w.state().CurrentConf, QStringLiteral("Inbox"));
        QCOMPARE(column(h.model(), MessageListModel::ColSubject), QStringList{"Please confirm"});
        // The scan lists the message but selects no row.
        QVERIFY(w.list()->selectionModel()->selectedRows().isEmpty());
        QVERIFY2(untouched(), elsewhere);
        clickNode(elsewhere);
        QCOMPARE(w.state().CurrentConf, QString::fromLatin1(elsewhere));
        QVERIFY2(untouched(), elsewhere);
    }
    // Chosen, it is shown, marked and answered.
    clickNode("Inbox");
    // A real click on the one row shows it, and the bookkeeping follows.
    QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, w.list()->visualRect(h.model().index(0, 0)).center());
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("Please confirm"));
    QVERIFY(!untouched());
}

void TestWrenMessage::keyboardMovesShowAndOpen()
{
    Harness h;
    h.postToGeneral({"one", "two"});
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    h.click("A1");
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("one"));
    // Moving the list's current row with the arrow key also shows that message.
    QTest::keyClick(w.list(), Qt::Key_Down);
    QCOMPARE(w.state().Preview.PreviewSubject, QStringLiteral("two"));

    w.tree()->setFocus();
    // The arrow key in the tree opens the next conference, A2.
    QTest::keyClick(w.tree(), Qt::Key_Down);
    QCOMPARE(w.state().CurrentConf, QStringLiteral("A2"));
}

void TestWrenMessage::readRowsAnnounceThemselvesRead()
{
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "one", "x", dated(kNow));
    h.base->post(FixtureBase::General, "JOHN DOE", "SYSOP", "two", "x", dated(kNow));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    h.click("A1");  // snoop mode: shown, not marked
    MessageListModel& m = h.model();
    // Row 0's accessible text, which gives the number and the read state.
    auto announced = [&](int row) { return m.data(m.index(row, 0), Qt::AccessibleTextRole).toString(); };
    QCOMPARE(announced(0), QStringLiteral(" 1, unread"));
    // Started after setup, so only the emissions from markAsRead are counted.
    QSignalSpy changes(&m, &QAbstractItemModel::dataChanged);

    // "Mark as read" on the first row.
    w.selectAllMessages();
    // Selects all rows, then drops row 1, leaving row 0 alone selected for marking.
    w.list()->selectionModel()->select(m.index(1, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    w.markAsRead();
    QCOMPARE(announced(0), QStringLiteral(" 1, read"));
    QCOMPARE(m.row(0).picture, ListPic::Read);
    QCOMPARE(changes.size(), 1);
    // dataChanged's third argument is the list of changed roles. An empty list stands for all
    // roles.
    const auto roles = changes.at(0).at(2).value<QList<int>>();
    QVERIFY2(roles.isEmpty() || (roles.contains(Qt::DecorationRole) && roles.contains(Qt::AccessibleTextRole)),
             "every role that changed is signalled");

    // Shown with snoop mode off.
    QTest::mouseClick(w.snoopBox(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w.selectNextMessage(0));
    QCOMPARE(announced(1), QStringLiteral(" 2, read"));
}

namespace {

// What a screen reader gets for a widget: "name|description".
QString announced(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) + QLatin1Char('|') + iface->text(QAccessible::Description)
                 : QStringLiteral("<none>");
}

// Whether the object can be reached from the application down the tree of
// accessible children, as a screen reader walks it.
bool reachable(QObject* target)
{
    QList<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(qApp)};
    for (int seen = 0; !todo.isEmpty() && seen < 5000; ++seen) {
        QAccessibleInterface* iface = todo.takeFirst();
        if (!iface)
            continue;
        if (iface->object() == target)
            return true;
        for (int i = 0; i < iface->childCount(); ++i)
            todo.append(iface->child(i));
    }
    return false;
}

}  // namespace

void TestWrenMessage::screenReadersGetNamesAndValues()
{
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "JANE ROE", "hello", "x", dated(kNow));
    // A personal folder index with one entry, "Keepers", pointing at a folder file that holds one
    // message. This is the "P1" node clicked below.
    QDir().mkpath(h.file("Folders"));
    QVERIFY(WriteBytes(h.file("Folders/Trees.dat"), IndexRecord(1, "Keepers", "Folders\\Keepers.dat")));
    QVERIFY(WriteBytes(h.file("Folders/Keepers.dat"), MessageRecord(1, "ANN")));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    w.show();
    h.click("A1");
    // Finds a label by its object name.
    auto field = [&](const char* name) { return w.findChild<QLabel*>(QLatin1String(name)); };
    QCOMPARE(announced(field("PreviewTo")), QStringLiteral("To|JANE ROE"));
    QCOMPARE(announced(field("PreviewFrom")), QStringLiteral("From|JOHN DOE"));
    QCOMPARE(announced(field("PreviewAttach")), QStringLiteral("Attachment|None"));
    // No flags on this message, so the description is empty.
    QCOMPARE(announced(field("PreviewFlags")), QStringLiteral("Flags|"));
    QCOMPARE(announced(field("CaptionBar")), QStringLiteral("Current conference|Current Conference (General)"));
    QCOMPARE(announced(field("StatusPanel3")), QStringLiteral("Message count|Total messages: 1"));
    QCOMPARE(announced(field("StatusPanel1")), QStringLiteral("User name|SYSOP"));
    // A personal folder's message: the caption said is the folder's.
    h.click("P1");
    QCOMPARE(w.captionBarText(), QStringLiteral("Current Conference (Keepers)"));
    QCOMPARE(announced(field("CaptionBar")), QStringLiteral("Current conference|Current Conference (Keepers)"));

    // The scan's window says which conference it searches.
    QVERIFY(h.server->SetUserConfFlags(h.base->userId("SYSOP"), FixtureBase::General, 1));
    QString scanning;
    // Keeps only the first conference's status, since later conferences would overwrite it. Main
    // Board is scanned first.
    QObject::connect(&w, &WrenMessage::scanStarted, &w, [&](QWidget* progress) {
        QObject::connect(qobject_cast<WaitInbox*>(progress), &WaitInbox::conferenceShown, progress, [&, progress] {
            if (scanning.isEmpty())
                scanning = announced(progress->findChild<QLabel*>(QStringLiteral("StatusLabel")));
        });
    });
    h.click("InboxAll");
    QCOMPARE(scanning, QStringLiteral("Scan status|Scanning Conference:  Main Board"));

    // The scan-flag pop-up is found where the menus are, while it is shown.
    QMenu* flags = w.confFlagsMenu();
    bool found = false;
    // Checked from inside the pop-up's event loop, while the menu is open, then closed so the
    // click returns.
    QObject::connect(flags, &QMenu::aboutToShow, flags, [&] {
        QTimer::singleShot(0, flags, [&] {
            found = reachable(flags);
            flags->close();
        });
    }, Qt::SingleShotConnection);
    const QRect r = w.tree()->visualItemRect(w.node("A3"));
    QTest::mouseClick(w.tree()->viewport(), Qt::RightButton, {}, r.center());
    QVERIFY(found);
    // The pop-up also has a non-empty accessible name.
    QVERIFY(!QAccessible::queryAccessibleInterface(flags)->text(QAccessible::Name).isEmpty());
}

// Larger fonts chosen in the preferences: the list's columns and the tree
// pane grow so that dates and the tree's own captions are not cut, except
// where the user sized them.
void TestWrenMessage::columnsAndTreeFollowTheirFonts()
{
    Harness h;
    h.base->post(FixtureBase::General, "JOHN DOE", "JANE ROE", "hello", "x", dated(kNow));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    h.click("A1");
    QHeaderView* header = w.list()->header();
    // A column is whole when it is at least as wide as both its widest shown entry and its header
    // caption.
    const auto whole = [&](int column) {
        const int width = header->sectionSize(column);
        const QAbstractItemView* view = w.list();  // the column's widest shown entry
        return width >= view->sizeHintForColumn(column) && width >= header->sectionSizeHint(column);
    };
    const int date = MessageListModel::ColDateTime, sortDate = MessageListModel::ColSortDate,
              subject = MessageListModel::ColSubject;
    QVERIFY(whole(date) && whole(sortDate));

    SettingsValues& s = w.state().Settings;
    // The same family as the application font, so only the size changes.
    s.ListFontName = QApplication::font().family();
    s.ListFontSize = 12;
    // Called with the first flag set after list-font changes and the second after tree-font
    // changes, as the calls in this test pair them.
    w.applyFonts(true, false);
    QVERIFY2(whole(date), qPrintable(QString::number(header->sectionSize(date))));
    QVERIFY2(whole(sortDate), qPrintable(QString::number(header->sectionSize(sortDate))));

    // Widths the user set stay; the others follow the next font.
    header->resizeSection(subject, 333);
    header->resizeSection(date, 90);
    s.ListFontSize = 16;
    s.ListFontBold = 1;
    w.applyFonts(true, false);
    QCOMPARE(header->sectionSize(subject), 333);
    QCOMPARE(header->sectionSize(date), 90);
    // The sort-date column was not resized here, so it grows with the 16-point bold font.
    QVERIFY(whole(sortDate));

    // The tree's own captions show whole in a 16-point bold tree font.
    QTreeWidget* tree = w.tree();
    QVERIFY(w.node(QStringLiteral("SelConf")));
    // Finds the model index behind the SelConf node by its exact caption, searching the whole tree
    // and stopping at the first match.
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, w.node(QStringLiteral("SelConf"))->text(0), 1,
                             Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    const QModelIndex selected = found.first();
    s.TreeFontName = QApplication::font().family();
    s.TreeFontSize = 16;
    s.TreeFontBold = 1;
    w.applyFonts(false, true);
    // Lets the tree lay itself out again in the new font before its geometry is measured.
    QApplication::processEvents();
    QVERIFY2(tree->visualRect(selected).width() >= tree->sizeHintForIndex(selected).width(),
             qPrintable(QStringLiteral("%1 < %2").arg(tree->visualRect(selected).width())
                            .arg(tree->sizeHintForIndex(selected).width())));
}

// Builds the test program's main function, which runs every private slot of TestWrenMessage.
QTEST_MAIN(TestWrenMessage)
#include "tst_wrenmessage.moc"
