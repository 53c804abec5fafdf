// The compose windows' plain rules: what a conference allows, the tag-line
// list and its choice, name-list files, the conference numbers a new message
// takes and refuses, and the address book's handover.
#include <QTest>

#include "client/compose/composerules.h"
#include "tests/support/fixturebase.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

class TestComposeRules : public QObject {
    Q_OBJECT
private slots:
    void conferenceRules_data();
    void conferenceRules();
    void forwardChoiceReceiptAndAttachments();
    void tagLines();
    void nameLists_data();
    void nameLists();
    void newMessageConference();
    void handover();
    void conferenceItemsFromTheServer();
};

void TestComposeRules::conferenceRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("reply");
    // Private box ticked, enabled, as "10" strings.
    QTest::addColumn<QString>("privateBox");
    // Each row gives the private box's checked and enabled state for a new window and for a reply
    // window; only mode 2 differs between the two, and mode 7, outside 0 to 4, gives "00" like
    // mode 1.
    const struct {
        int mode;
        const char* newWindow;
        const char* replyWindow;
    } rows[] = {{0, "01", "01"}, {1, "00", "00"}, {2, "10", "11"}, {3, "10", "10"}, {4, "10", "10"}, {7, "00", "00"}};
    for (const auto& r : rows) {
        QTest::addRow("mode %d new", r.mode) << r.mode << false << r.newWindow;
        QTest::addRow("mode %d reply", r.mode) << r.mode << true << r.replyWindow;
    }
}

void TestComposeRules::conferenceRules()
{
    QFETCH(int, mode);
    QFETCH(bool, reply);
    QFETCH(QString, privateBox);
    wcsrv::TConfDesc desc;
    desc.Mode = mode;
    const ConferenceRules r = RulesForConference(desc, reply ? ComposeKind::Reply : ComposeKind::New);
    // The two flags are joined as digits, so checked but disabled reads "10".
    QCOMPARE(QString("%1%2").arg(int(r.PrivateChecked)).arg(int(r.PrivateEnabled)), privateBox);
}

void TestComposeRules::forwardChoiceReceiptAndAttachments()
{
    // receipt setting -> receipt box enabled in a window's set-up, after a forward's choice
    const struct {
        int receipts;
        bool setup, forward;
    } cases[] = {{1, true, true}, {0, false, false}, {-1, false, true}};
    for (const auto& c : cases) {
        wcsrv::TConfDesc desc;
        desc.ReturnReceipt = c.receipts;
        QCOMPARE(RulesForConference(desc, ComposeKind::Reply).ReceiptEnabled, c.setup);
        QCOMPARE(RulesForForwardChoice(desc).ReceiptEnabled, c.forward);
    }
    wcsrv::TConfDesc noFiles;
    noFiles.Attachments = 0;
    // An Attachments value of 0 hides the attachment control, and 1 shows it.
    QVERIFY(!RulesForConference(noFiles, ComposeKind::New).AttachmentShown);
    noFiles.Attachments = 1;
    QVERIFY(RulesForConference(noFiles, ComposeKind::New).AttachmentShown);
}

void TestComposeRules::tagLines()
{
    // Blanks are trimmed, the lines are sorted, and "(None)" always comes first, even for an empty
    // list.
    QCOMPARE(TagLineItems({"  zebra crossing ", "Apple pie", "banana"}),
             (QStringList{"(None)", "Apple pie", "banana", "zebra crossing"}));
    QCOMPARE(TagLineItems({}), QStringList{"(None)"});

    // One tag line is chosen whatever r is; "(None)" only when there is none.
    QCOMPARE(ChooseTagLine(1, 0.5), 0);
    QCOMPARE(ChooseTagLine(2, 0.0), 1);
    QCOMPARE(ChooseTagLine(2, 0.999), 1);
    // Three tag lines: r splits [0, 1) in three equal parts.
    QCOMPARE(ChooseTagLine(4, 0.0), 1);
    // With a count of 4: 0.34 falls in the second third, so index 2, and 0.67 in the last third,
    // so index 3.
    QCOMPARE(ChooseTagLine(4, 0.34), 2);
    QCOMPARE(ChooseTagLine(4, 0.67), 3);
    QCOMPARE(ChooseTagLine(4, 0.99999), 3);
}

void TestComposeRules::nameLists_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("toEmpty");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("cc");
    // Items are split on commas and line breaks; when To is empty the first item goes to To and
    // the rest to CC.
    QTest::newRow("first item to To") << "A, B\r\nC\r\n" << true << "A" << QStringList{"B", "C"};
    QTest::newRow("To already filled") << "A, B\nC" << false << "" << QStringList{"A", "B", "C"};
    // Quotes keep a comma inside one name and are dropped from the result, along with the blanks
    // around the quoted item.
    QTest::newRow("quoted commas") << "\"Smith, John\",  \"Doe, Jane\" \nBOB" << true << "Smith, John"
                                   << QStringList{"Doe, Jane", "BOB"};
    // The empty first item still takes the To slot, leaving To empty, while empty and blank later
    // items are skipped.
    QTest::newRow("empty first item keeps To empty") << ",A,,  ,B" << true << "" << QStringList{"A", "B"};
    // Unquoted items keep their trailing blanks.
    QTest::newRow("items kept as read") << "A ,B  " << false << "" << QStringList{"A ", "B  "};
}

void TestComposeRules::nameLists()
{
    QFETCH(QString, file);
    QFETCH(bool, toEmpty);
    const NameListRecipients r = SortNameList(ParseNameList(file), toEmpty);
    QTEST(r.To, "to");
    QTEST(r.CC, "cc");
}

void TestComposeRules::newMessageConference()
{
    // The number counts only when it comes before ". "; "3.Sports" and plain text both give 0.
    QCOMPARE(ConferenceOfNodeText("12. General"), 12);
    QCOMPARE(ConferenceOfNodeText("Work folder"), 0);
    QCOMPARE(ConferenceOfNodeText("3.Sports"), 0);

    SettingsValues s;
    s.KillConfNumber = 11;
    s.SentConfNumber = 10;
    // A new message is refused in the conference set as the kill conference or as the sent
    // conference, each with its own text.
    QCOMPARE(NewMessageRefusal(11, s).value_or(""),
             QStringLiteral("You can not add a new message in the configured \"DELETED MAIL\" conference"));
    QCOMPARE(NewMessageRefusal(10, s).value_or(""),
             QStringLiteral("You can not add a new message in the configured \"SENT MAIL\" conference"));
    QVERIFY(!NewMessageRefusal(1, s));
    // 0 means "none configured": conference 0 stays open.
    s.KillConfNumber = 0;
    QVERIFY(!NewMessageRefusal(0, s));
}

void TestComposeRules::handover()
{
    RecipientHandover h;
    h.To = "  ann@x.org  ";
    // Both To and each CC entry are trimmed, and only the first 100 of the 150 CC entries are
    // kept.
    for (int i = 0; i < 150; ++i)
        h.CC << QStringLiteral(" cc%1 ").arg(i);
    HandedRecipients r = TakeHandover(h);
    QCOMPARE(r.To, QStringLiteral("ann@x.org"));
    QCOMPARE(r.CC.size(), 100);
    QCOMPARE(r.CC.first(), QStringLiteral("cc0"));
    QCOMPARE(r.CC.last(), QStringLiteral("cc99"));

    // The slots end at the first empty one (or one starting with a NUL) and
    // hold 75 characters at most.
    h.CC = QStringList{"one", QString(80, u'x'), "  ", "after"};
    r = TakeHandover(h);
    // "  " trims to empty, so the list ends there and "after" is dropped; the 80-character entry
    // is cut to 75.
    QCOMPARE(r.CC, (QStringList{"one", QString(75, u'x')}));
    h.CC = QStringList{"one", QString(QChar(0)) + "two", "three"};
    QCOMPARE(TakeHandover(h).CC, QStringList{"one"});
}

void TestComposeRules::conferenceItemsFromTheServer()
{
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY2(base.isValid(), qPrintable(base.error()));
    std::vector<QString> texts;
    // Default settings; the items follow the fixture base's conferences in number order, each
    // written as "number. name".
    for (const ConferenceItem& item : ConferenceItems(base.server(), {}))
        texts.push_back(item.Text);
    QCOMPARE(texts, (std::vector<QString>{"0. Main Board", "1. General", "2. Netmail", "3. Internet Mail",
                                          "10. Sent Mail", "11. Deleted Mail"}));
    // ConferenceOfItemText reads back the number from that item text.
    QCOMPARE(ConferenceOfItemText("10. Sent Mail"), 10);
}

QTEST_GUILESS_MAIN(TestComposeRules)
#include "tst_composerules.moc"
