// The main window's command rules: the message-shown and nothing-shown states
// and the Previous/Next rules at the ends of the list.
#include <QtTest>

#include "client/browser/maincommands.h"

using namespace wren;

namespace {

// "name=1" / "name=0" for every command a state sets.
QStringList Texts(const std::vector<CommandState>& states)
{
    // Sorting the pairs makes the comparison ignore the order in which a state lists its commands,
    // while a command set twice still shows as an extra entry.
    QStringList out;
    for (const CommandState& c : states)
        out << c.name + (c.enabled ? QStringLiteral("=1") : QStringLiteral("=0"));
    out.sort();
    return out;
}

}  // namespace

// Compares the command lists the main window's states set, and the Previous/Next results at the
// list's ends, with fixed expectations.
class TestMainCommands : public QObject {
    Q_OBJECT
private slots:
    void statesSetExactlyTheirCommands();
    void prevNextRules_data();
    void prevNextRules();
};

void TestMainCommands::statesSetExactlyTheirCommands()
{
    // Every command the message-shown state sets, each one enabled.
    QStringList shown = {"ABNew=1", "ABPrev=1", "ABNext=1", "ABKill=1", "ABEdit=1", "ABReply=1", "ABForward=1",
                         "ABRefresh=1", "mnuMSGAddPersonal=1", "mnuMSGSearchAddresses=1", "mnuMSGNew=1",
                         "mnuMSGPrev=1", "mnuMSGNext=1", "mnuMSGKill=1", "mnuMSGEdit=1", "mnuMSGReply=1",
                         "mnuMSGForward=1", "mnuMSGRefresh=1", "mnuMSGPrint=1", "mnuMSGUserInfo=1"};
    shown.sort();
    QCOMPARE(Texts(MessageShownState()), shown);

    // Previous, Next and Refresh keep their state: they are not set at all.
    for (const auto& [print, kill] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
        // Only the two New commands are always enabled here; Kill follows kill and Print follows
        // print, the menu's Previous and Next are disabled, and the toolbar's Previous, Next and
        // Refresh are absent.
        QStringList nothing = {"ABNew=1", "ABEdit=0", "ABReply=0", "ABForward=0", "mnuMSGAddPersonal=0",
                               "mnuMSGSearchAddresses=0", "mnuMSGPrev=0", "mnuMSGNext=0", "mnuMSGEdit=0",
                               "mnuMSGReply=0", "mnuMSGForward=0", "mnuMSGUserInfo=0", "mnuMSGNew=1",
                               QStringLiteral("ABKill=%1").arg(int(kill)), QStringLiteral("mnuMSGKill=%1").arg(int(kill)),
                               QStringLiteral("mnuMSGPrint=%1").arg(int(print))};
        nothing.sort();
        QCOMPARE(Texts(NothingShownState(print, kill)), nothing);
    }
    // Every command has its window: none is held back.
    for (const ToolDef& tool : MainTools)
        QVERIFY2(CommandAvailable(QString::fromLatin1(tool.key)), tool.key);
    // Commands that are not in MainTools must be available too.
    for (const char16_t* built : {u"mnuMSGUserInfo", u"mnuToolsPack", u"mnuPFDelete", u"mnu_Address"})
        QVERIFY2(CommandAvailable(built), qPrintable(QString::fromUtf16(built)));
}

void TestMainCommands::prevNextRules_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("selected");
    // For example, "01" means Previous is disabled and Next is enabled.
    QTest::addColumn<QString>("atStart");  // "" when the rule does not apply; else Previous, Next as "01"
    QTest::addColumn<QString>("atEnd");
    // With one row, the first row is also the last, so both commands are disabled.
    QTest::newRow("one row") << 1 << true << "00" << "00";
    QTest::newRow("two rows") << 2 << true << "01" << "10";
    QTest::newRow("many rows") << 9 << true << "01" << "10";
    // Without a selection, and in an empty list, neither end rule gives a state, so both results
    // stay empty.
    QTest::newRow("end not selected") << 9 << false << "" << "";
    QTest::newRow("empty list") << 0 << false << "" << "";
}

void TestMainCommands::prevNextRules()
{
    QFETCH(int, rows);
    QFETCH(bool, selected);
    QFETCH(QString, atStart);
    QFETCH(QString, atEnd);
    const auto text = [](const std::optional<PrevNextState>& s) {
        // An empty optional gives the empty string, so "" in the data means no state was returned.
        return s ? QStringLiteral("%1%2").arg(int(s->previous)).arg(int(s->next)) : QString();
    };
    QCOMPARE(text(PrevNextAtStart(rows, selected)), atStart);
    // At the end, the two-digit results are the reverse of those at the start.
    QCOMPARE(text(PrevNextAtEnd(rows, selected)), atEnd);
}

QTEST_GUILESS_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
