// The tree's new-message counts driven as a user drives the main window,
// offscreen, on a fixture base: the counts after the conference and inbox
// texts and in their accessible names, kept up to date by reading, marking,
// killing, sending, scanning and refreshing, without losing the tree's
// selection or expansion; and the preference that turns them off.
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/msgadd.h"
#include "client/compose/opencompose.h"
#include "client/compose/runmaintool.h"
#include "client/core/settingnames.h"
#include "client/preferences/wrenprefs.h"
#include "tests/support/mainwindowharness.h"

using namespace wren;
using namespace wren::test;

namespace {

struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    bool open(bool snoop)
    {
        if (!makeWindow())
            return false;
        InstallMainCommands(*window, hooks);
        if (!window->load())
            return false;
        // The counts come once the window shows and events run.
        if (!QTest::qWaitFor([this] { return !window->newCountsPending(); }))
            return false;
        if (window->snoopBox()->isChecked() != snoop)
            QTest::mouseClick(window->snoopBox(), Qt::LeftButton, {}, QPoint(5, 5));
        return true;
    }
    void click(const QString& key)
    {
        window->selectNode(key);
        window->nodeClick(window->node(key));
    }
    // The texts of the counted nodes, "key=text" each.
    QString texts()
    {
        QStringList out;
        for (const char* key : {"Inbox", "InboxAll", "A0", "A1", "A3"})
            out << QStringLiteral("%1=%2").arg(QLatin1String(key), window->node(QLatin1String(key))->text(0));
        return out.join(u'|');
    }
    QString name(const char* key) { return window->node(QLatin1String(key))->data(0, Qt::AccessibleTextRole).toString(); }
};

}  // namespace

class TestTreeCounts : public QObject {
    Q_OBJECT
private slots:
    void countsArriveAfterTheWindowShows();
    void countsFollowReadingMarkingAndKilling();
    void sendingAndScanningUpdateCounts();
    void preferenceTurnsCountsOff();
};

// The window shows its tree before anything is counted; the counts follow
// into the same nodes as soon as events run, and a reload counts again.
void TestTreeCounts::countsArriveAfterTheWindowShows()
{
    Harness h;
    h.base->post(FixtureBase::General, "A", "SYSOP", "one", "x");
    QVERIFY(h.makeWindow());
    QVERIFY(h.window->load());
    WrenMessage& w = *h.window;
    QVERIFY(w.isVisible());
    QTreeWidgetItem* general = w.node("A1");
    QVERIFY(general);
    QVERIFY(w.newCountsPending());
    QCOMPARE(general->text(0), "1. General");
    QTRY_COMPARE(general->text(0), "1. General (1)");
    QCOMPARE(w.node("A1"), general);

    h.base->post(FixtureBase::General, "A", "B", "two", "x");
    w.reloadTree();
    QCOMPARE(w.node("A1")->text(0), "1. General");
    QTRY_COMPARE(w.node("A1")->text(0), "1. General (2)");
}

// Three in General (one to the sysop), one to the sysop in Internet Mail;
// the sysop scans General only, so the inboxes count General's mail.
void TestTreeCounts::countsFollowReadingMarkingAndKilling()
{
    Harness h;
    FixtureBase& b = *h.base;
    b.post(FixtureBase::General, "A", "B", "first", "x");
    b.post(FixtureBase::General, "A", "SYSOP", "second", "x");
    b.post(FixtureBase::General, "A", "B", "third", "x");
    b.post(FixtureBase::InternetMail, "A", "SYSOP", "elsewhere", "x");
    QVERIFY(b.server().SetUserConfFlags(b.userId("SYSOP"), FixtureBase::General, 3));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    QCOMPARE(h.texts(), "Inbox=Inbox (New Mail) (1)|InboxAll=Inbox (All Mail) (1)|A0=0. Main Board|"
                        "A1=1. General (3)|A3=3. Internet Mail (1)");
    QCOMPARE(h.name("A1"), "1. General, 3 new");
    QCOMPARE(h.name("A0"), "0. Main Board");
    QCOMPARE(h.name("InboxAll"), "Inbox (All Mail), 1 message");
    // Screen readers are handed the name with the count.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(w.tree());
    QVERIFY(tree);
    bool announced = false;
    for (int i = 0; i < tree->childCount(); ++i)
        announced = announced || tree->child(i)->text(QAccessible::Name) == "1. General, 3 new";
    QVERIFY2(announced, "no accessible child of the tree is named \"1. General, 3 new\"");

    // Snoop mode: showing changes nothing, so neither do the counts.
    QTreeWidgetItem* general = w.node("A1");
    h.click("A1");
    QCOMPARE(w.node("A1")->text(0), "1. General (3)");

    // Reading the first message moves the pointer past it.
    QTest::mouseClick(w.snoopBox(), Qt::LeftButton, {}, QPoint(5, 5));
    w.state().CurrentItemText.clear();
    w.itemClick(0);
    QCOMPARE(w.node("A1")->text(0), "1. General (2)");
    // The text changed in place: the same node, still selected, its root still open.
    QCOMPARE(w.node("A1"), general);
    QCOMPARE(w.selectedNodeKey(), "A1");
    QVERIFY(w.node("WCFolders")->isExpanded());

    // "Mark as read" (snoop mode) on the message to the sysop: the new-mail inbox empties,
    // the pointer stays.
    QTest::mouseClick(w.snoopBox(), Qt::LeftButton, {}, QPoint(5, 5));
    w.selectOnly(1);
    w.markAsRead();
    QCOMPARE(h.texts(), "Inbox=Inbox (New Mail)|InboxAll=Inbox (All Mail) (1)|A0=0. Main Board|"
                        "A1=1. General (2)|A3=3. Internet Mail (1)");
    QCOMPARE(h.name("Inbox"), "Inbox (New Mail)");

    // Killing the last message.
    w.selectOnly(2);
    h.boxes().queueAnswer(PromptAnswer::Yes);
    w.runMainTool(WrenMessage::ABKill);
    QCOMPARE(w.model()->rowCount(), 2);
    QCOMPARE(w.node("A1")->text(0), "1. General (1)");
    QCOMPARE(w.selectedNodeKey(), "A1");
}

void TestTreeCounts::sendingAndScanningUpdateCounts()
{
    Harness h;
    FixtureBase& b = *h.base;
    QVERIFY(b.server().SetUserConfFlags(b.userId("SYSOP"), FixtureBase::General, 1));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    QCOMPARE(w.node("A1")->text(0), "1. General");

    // Sent from a new-message window while the all-mail inbox is shown (a
    // view that is not reloaded): the conference still counts it.
    h.click("InboxAll");
    MSGAdd* add = OpenNewMessage(w, h.hooks.Compose, FixtureBase::General, "SYSOP");
    QVERIFY(add);
    add->toText()->setText("SYSOP");
    add->subjectText()->setText("to myself");
    add->editor()->setPlainText("body");
    add->send();
    QCOMPARE(h.texts(), "Inbox=Inbox (New Mail) (1)|InboxAll=Inbox (All Mail) (1)|A0=0. Main Board|"
                        "A1=1. General (1)|A3=3. Internet Mail");

    // Mail posted by another program shows after a new-mail scan.
    b.post(FixtureBase::General, "A", "SYSOP", "from outside", "x");
    h.click("Inbox");
    QCOMPARE(w.model()->rowCount(), 2);
    QCOMPARE(h.texts(), "Inbox=Inbox (New Mail) (2)|InboxAll=Inbox (All Mail) (2)|A0=0. Main Board|"
                        "A1=1. General (2)|A3=3. Internet Mail");
    // ... and after the Refresh tool on a conference (snoop mode: showing changes nothing).
    h.click("A3");
    b.post(FixtureBase::InternetMail, "A", "B", "more", "x");
    QCOMPARE(w.node("A3")->text(0), "3. Internet Mail");
    w.runMainTool(WrenMessage::ABRefresh);
    QCOMPARE(w.node("A3")->text(0), "3. Internet Mail (1)");
    QCOMPARE(w.model()->rowCount(), 1);
}

// Turned off in the preferences: the tree drops its counts at once, the
// setting is written, and the next start reads it back.
void TestTreeCounts::preferenceTurnsCountsOff()
{
    Harness h;
    h.base->post(FixtureBase::General, "A", "SYSOP", "one", "x");
    QVERIFY(h.base->server().SetUserConfFlags(h.base->userId("SYSOP"), FixtureBase::General, 3));
    QVERIFY(h.open(true));
    WrenMessage& w = *h.window;
    InstallPreferences(w);
    QCOMPARE(w.node("A1")->text(0), "1. General (1)");
    h.click("A1");
    {
        WrenPrefs d(w);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.tabs()->setCurrentIndex(WrenPrefs::PreferencesTab);
        auto* box = qobject_cast<QCheckBox*>(d.control(SettingName::ShowNewCounts));
        QVERIFY(box);
        QVERIFY(box->isChecked());  // on when never stored
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
    }
    QCOMPARE(h.texts(), "Inbox=Inbox (New Mail)|InboxAll=Inbox (All Mail)|A0=0. Main Board|"
                        "A1=1. General|A3=3. Internet Mail");
    QCOMPARE(h.name("A1"), "1. General");
    QCOMPARE(w.selectedNodeKey(), "A1");
    QCOMPARE(h.env.openSettings()->value(SettingName::ShowNewCounts).toString(), "0");

    // The next start keeps them off.
    h.window.reset();
    QVERIFY(h.open(true));
    QVERIFY(!h.window->state().Settings.ShowNewCounts);
    QCOMPARE(h.window->node("A1")->text(0), "1. General");
}

QTEST_MAIN(TestTreeCounts)
#include "tst_treecounts.moc"
