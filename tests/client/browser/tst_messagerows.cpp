// The list's column texts and pictures, the search parameters of the filter
// boxes, and loading a conference from a real base.
#include <QtTest>

#include "browserbase.h"
#include "client/messages/messagerows.h"
#include "tests/support/scriptedprompts.h"

using namespace wren;
using wren::test::BrowserBase;
using wren::test::Post;

namespace {
// This is the value of a checked box; the rows below show that a to-me or from-me value of 1
// counts as unchecked.
constexpr int C = CheckBoxChecked;
}

class TestMessageRows : public QObject {
    Q_OBJECT

private slots:
    void columnTexts();
    void sizeText_data();
    void sizeText();
    void pictures();
    void searchParams_data();
    void searchParams();
    void names_data();
    void names();
    void serverSearchFindsAccentedNames();
    void loadFilters_data();
    void loadFilters();
    void loadRowFields();
    void loadNewMail();
    void loadNewMailWithoutUserRecord();
    void loadTodayOnly();
    void loadSentAndDeletedPictures();
    void loadEmptyConference();
};

void TestMessageRows::columnTexts()
{
    // 14:05:09 on 7 March 1998 as a file time, the form the text functions take.
    const uint64_t t = BrowserBase::fileTime(QDate(1998, 3, 7), QTime(14, 5, 9));
    QCOMPARE(NumberText(123), QStringLiteral(" 123"));
    // The list text has a two-digit year and no seconds, so it neither sorts across years nor
    // separates messages within one minute.
    QCOMPARE(DateTimeText(t), QStringLiteral("03/07/98 14:05"));
    // The sort text runs from year to second in fixed widths, so comparing it as text orders rows
    // by time.
    QCOMPARE(SortDateText(t), QStringLiteral("1998/03/07 14:05:09"));
    const uint64_t y2k = BrowserBase::fileTime(QDate(2005, 12, 31), QTime(23, 59, 59));
    QCOMPARE(DateTimeText(y2k), QStringLiteral("12/31/05 23:59"));
    QCOMPARE(SortDateText(y2k), QStringLiteral("2005/12/31 23:59:59"));
    // The empty date is the first moment of 1601.
    QCOMPARE(DateTimeText(0), QStringLiteral("01/01/01 00:00"));
    QCOMPARE(SortDateText(0), QStringLiteral("1601/01/01 00:00:00"));
}

void TestMessageRows::sizeText_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    // A size of zero shows nothing rather than "0".
    QTest::newRow("zero is empty") << qint64(0) << "";
    QTest::newRow("one digit") << qint64(7) << "7";
    QTest::newRow("three digits") << qint64(999) << "999";
    QTest::newRow("four digits") << qint64(1000) << "1,000";
    // Commas go every three digits counted from the right: 1234567 gives "1,234,567".
    QTest::newRow("seven digits") << qint64(1234567) << "1,234,567";
    QTest::newRow("nine digits") << qint64(123456789) << "123,456,789";
}

void TestMessageRows::sizeText()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(SizeText(size), text);
}

void TestMessageRows::pictures()
{
    // One message state, with the picture expected from a conference load and the picture expected
    // from a scan.
    struct Case {
        bool attachment, received;
        int conference, load, scan;
    };
    // Sent-mail conference 6, deleted-mail conference 9.
    const Case cases[] = {
        {true, false, 6, 8, 8},  {true, true, 9, 7, 7},  {false, false, 6, 6, 1}, {false, true, 6, 6, 3},
        {false, false, 9, 5, 1}, {false, true, 2, 3, 3}, {false, false, 2, 4, 1},
    };
    for (const Case& c : cases) {
        // Conference 6 is passed as the sent-mail conference and 9 as the deleted-mail one. By the
        // table, a message with a file gets 8 unread or 7 read and this wins over both
        // conferences; an ordinary unread message is 4 in a load but 1 in a scan; a read one is 3
        // in both.
        QCOMPARE(int(ConferencePicture(c.attachment, c.received, c.conference, 6, 9)), c.load);
        QCOMPARE(int(ScanPicture(c.attachment, c.received)), c.scan);
    }
    // A sent or deleted-mail number of 0 means "none", also for conference 0.
    QCOMPARE(ConferencePicture(false, false, 0, 0, 0), ListPic::Unread);
    // With both set to the same conference the sent-mail picture wins.
    QCOMPARE(ConferencePicture(false, false, 3, 3, 3), ListPic::SentMail);
}

void TestMessageRows::searchParams_data()
{
    QTest::addColumn<int>("toMe");
    QTest::addColumn<int>("fromMe");
    QTest::addColumn<int>("usersOnly");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("name");

    // Flags are 5 whenever from-me is not in effect, 3 for from-me alone and 7 for both; only the
    // name shows whether to-me took effect.
    QTest::newRow("nothing checked") << 0 << 0 << 0 << 5u << "";
    // The name is the trimmed, upper-cased form of "  John Doe ".
    QTest::newRow("to me") << C << 0 << 0 << 5u << "JOHN DOE";
    QTest::newRow("from me") << 0 << C << 0 << 3u << "JOHN DOE";
    QTest::newRow("both") << C << C << 0 << 7u << "JOHN DOE";
    QTest::newRow("users only ignores both") << C << C << C << 5u << "";
    // Unlike the to-me and from-me boxes, users-only takes effect at 1 as well: the name stays
    // empty even though to-me is checked.
    QTest::newRow("users only with value 1") << C << 0 << 1 << 5u << "";
    QTest::newRow("a box value of 1 is not checked") << 1 << 1 << 0 << 5u << "";
}

void TestMessageRows::names_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("myName");
    QTest::addColumn<bool>("isMe");
    // Blanks at both ends are dropped, and letters are compared without case.
    QTest::newRow("blanks and case") << " sysop  " << "SYSOP" << true;
    QTest::newRow("accented capital") << QStringLiteral("ÅBERG") << QStringLiteral("Åberg") << true;
    QTest::newRow("cyrillic capitals") << QStringLiteral("ИВАН ПЕТРОВ") << QStringLiteral("Иван Петров") << true;
    // A small accented letter still matches its capital, so case folding reaches beyond ASCII.
    QTest::newRow("accented small letter") << QStringLiteral("åBERG") << QStringLiteral("Åberg") << true;
    QTest::newRow("accented, mixed") << QStringLiteral("DÍAZ") << QStringLiteral("Díaz") << true;
    // "I" and "í" are different letters, not one letter in two cases.
    QTest::newRow("accent matters") << QStringLiteral("DIAZ") << QStringLiteral("Díaz") << false;
    // Only ordinary blanks are trimmed; the no-break space stays, so the names differ.
    QTest::newRow("no-break space is no blank") << QStringLiteral("\u00A0SYSOP") << "SYSOP" << false;
    // The whole name has to match, not just its start.
    QTest::newRow("another name") << "SYSOP2" << "SYSOP" << false;
}

void TestMessageRows::names()
{
    QFETCH(QString, header);
    QFETCH(QString, myName);
    QFETCH(bool, isMe);
    QCOMPARE(IsMyName(header, myName), isMe);
}

// The server's search upper-cases ASCII only, on both sides, so the name a
// search sends keeps its accented letters as they are.
void TestMessageRows::serverSearchFindsAccentedNames()
{
    // The blanks are trimmed and only the ASCII letters are raised, so "í" stays small.
    QCOMPARE(ServerUpperName(QStringLiteral(" Díaz ")), QStringLiteral("DíAZ"));
    BrowserBase b;
    b.conference(1, "General");
    // The stored To name mixes cases, so a match depends on the server raising both sides in the
    // same way.
    b.post({1, "X", "D\xA1" "az", "to D\xA1" "az"});  // Díaz in code page 437
    b.post({1, "X", "\x8F" "BERG", "to \x8F" "berg"});  // ÅBERG
    for (const auto& [name, subject] : {std::pair{QStringLiteral("Díaz"), QStringLiteral("to Díaz")},
                                        std::pair{QStringLiteral("Åberg"), QStringLiteral("to Åberg")}}) {
        MainState state;
        state.MyName = name;
        ListFilters toMe;
        toMe.toMe = CheckBoxChecked;
        std::vector<MessageRow> rows;
        // A to-me load with MyName "Díaz" sends "DíAZ", and one with "Åberg" sends "ÅBERG"; each
        // finds only its own message of the two.
        QVERIFY(LoadConferenceMessages(b.server(), 1, toMe, state, QDate(2026, 1, 1), rows));
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].subject(), subject);
    }
}

void TestMessageRows::searchParams()
{
    QFETCH(int, toMe);
    QFETCH(int, fromMe);
    QFETCH(int, usersOnly);
    QFETCH(uint, flags);
    QFETCH(QString, name);

    ListFilters f;
    f.toMe = toMe;
    f.fromMe = fromMe;
    f.usersOnly = usersOnly;
    // The blanks around the name must not reach the search, as the "JOHN DOE" in the rows above
    // shows.
    const SearchParams p = ListSearchParams(f, QStringLiteral("  John Doe "));
    QCOMPARE(p.flags, flags);
    QCOMPARE(p.name, name);
}

namespace {

// Conference 1 of a base where MyName is "John Doe".
void fillGeneral(BrowserBase& b)
{
    b.conference(1, "General");
    b.post({1, "SOMEONE ELSE", "JOHN DOE", "To me"});
    b.post({1, "JOHN DOE", "SOMEONE ELSE", "From me", "text", 1});
    b.post({1, "ALICE", "BOB", "Others", "text", 0, 0, "FILE.ZIP"});
    b.post({1, "J\x9ARGEN", "ALL", "Gr\x81\xE1" "e"});  // JÜRGEN, Grüße in code page 437
    // The To name is in small letters, yet the to-me filter lists this message.
    b.post({1, "ALICE", "john doe", "Lower-case to me"});
}

QStringList subjects(const std::vector<MessageRow>& rows)
{
    QStringList out;
    for (const MessageRow& r : rows)
        out << r.subject();
    return out;
}

}  // namespace

void TestMessageRows::loadFilters_data()
{
    QTest::addColumn<int>("toMe");
    QTest::addColumn<int>("fromMe");
    QTest::addColumn<int>("usersOnly");
    QTest::addColumn<QStringList>("listed");

    // Without a filter, every message is listed in stored order.
    const QStringList all{"To me", "From me", "Others", "Grüße", "Lower-case to me"};
    QTest::newRow("no filter") << 0 << 0 << 0 << all;
    QTest::newRow("to me") << C << 0 << 0 << QStringList{"To me", "Lower-case to me"};
    QTest::newRow("from me") << 0 << C << 0 << QStringList{"From me"};
    // Both boxes together list the messages of either kind, still in stored order.
    QTest::newRow("to and from me") << C << C << 0 << QStringList{"To me", "From me", "Lower-case to me"};
    // Users-only drops every message from or to MyName and keeps those between other users.
    QTest::newRow("users only drops mine") << C << C << C << QStringList{"Others", "Grüße"};
}

void TestMessageRows::loadFilters()
{
    QFETCH(int, toMe);
    QFETCH(int, fromMe);
    QFETCH(int, usersOnly);
    QFETCH(QStringList, listed);

    test::PromptsScope prompts;
    BrowserBase b;
    fillGeneral(b);
    MainState state;
    state.MyName = QStringLiteral("John Doe");
    ListFilters f;
    f.toMe = toMe;
    f.fromMe = fromMe;
    f.usersOnly = usersOnly;
    std::vector<MessageRow> rows(3);  // stale rows are cleared
    // The load reports true when it listed rows.
    QCOMPARE(LoadConferenceMessages(b.server(), 1, f, state, QDate::currentDate(), rows), true);
    QCOMPARE(subjects(rows), listed);
    // A plain load brings up no message box.
    QVERIFY(prompts->boxes().isEmpty());
}

void TestMessageRows::loadRowFields()
{
    test::PromptsScope prompts;
    BrowserBase b;
    fillGeneral(b);
    // These are the base's own headers, in the order the load lists them.
    const auto stored = b.messages(1);
    MainState state;
    state.MyName = QStringLiteral("John Doe");
    std::vector<MessageRow> rows;
    LoadConferenceMessages(b.server(), 1, {}, state, QDate::currentDate(), rows);
    QCOMPARE(rows.size(), std::size_t(5));

    // The received second message shows 3, the message with a file shows 8, and the unread ones
    // without a file show 4.
    const int pictures[] = {4, 3, 8, 4, 4};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MessageRow& r = rows[i];
        // Numbers count the conference's messages from 1, in stored order.
        QCOMPARE(r.number, int(i + 1));
        QCOMPARE(r.conference, 1);
        QCOMPARE(r.id, stored[i].Id);
        QCOMPARE(r.msgTime, stored[i].MsgTime);
        QCOMPARE(r.size, stored[i].MsgSize);
        QCOMPARE(int(r.picture), pictures[i]);
    }
    QCOMPARE(rows[1].received, true);
    QCOMPARE(rows[2].hasAttachment, true);
    // The base's code page bytes come back as Unicode text.
    QCOMPARE(rows[3].from(), QStringLiteral("JÜRGEN"));
    QCOMPARE(rows[3].to(), QStringLiteral("ALL"));
    // The To text keeps the case it has in the base.
    QCOMPARE(rows[4].to(), QStringLiteral("john doe"));
}

void TestMessageRows::loadNewMail()
{
    test::PromptsScope prompts;
    BrowserBase b;
    fillGeneral(b);
    const uint32_t me = b.user("JOHN DOE");
    const auto stored = b.messages(1);
    // The user's pointer is set on the third message, "Others".
    QVERIFY(b.server().SetUserLastRead(me, 1, stored[2].Id));

    MainState state;
    // MyName in small letters still finds the upper-case user record.
    state.MyName = QStringLiteral("john doe");
    ListFilters f;
    f.newMail = C;
    std::vector<MessageRow> rows;
    LoadConferenceMessages(b.server(), 1, f, state, QDate::currentDate(), rows);
    // The search starts at the last-read message itself.
    QCOMPARE(subjects(rows), (QStringList{"Others", "Grüße", "Lower-case to me"}));
    QVERIFY(prompts->boxes().isEmpty());

    // Only -1 counts as checked.
    f.newMail = 1;
    LoadConferenceMessages(b.server(), 1, f, state, QDate::currentDate(), rows);
    // With the box not counted as checked, all five messages are listed.
    QCOMPARE(rows.size(), std::size_t(5));
}

void TestMessageRows::loadNewMailWithoutUserRecord()
{
    test::PromptsScope prompts;
    BrowserBase b;
    fillGeneral(b);
    MainState state;
    // This name has no user record, so the start point for new mail cannot be read.
    state.MyName = QStringLiteral("Nobody Here");
    ListFilters f;
    f.newMail = C;
    std::vector<MessageRow> rows;
    LoadConferenceMessages(b.server(), 1, f, state, QDate::currentDate(), rows);
    // The load still lists every message after reporting the error.
    QCOMPARE(rows.size(), std::size_t(5));
    QCOMPARE(prompts->boxes().size(), 1);
    QCOMPARE(prompts->last().text, QStringLiteral("Error getting last read pointers"));
    QCOMPARE(prompts->last().title, QStringLiteral("Last Read Error"));
    QCOMPARE(prompts->last().icon, PromptIcon::Information);
}

void TestMessageRows::loadTodayOnly()
{
    test::PromptsScope prompts;
    BrowserBase b;
    b.conference(2, "Dated");
    // The day is passed in, so the filter does not depend on the clock.
    const QDate today(2024, 5, 17);
    struct Dated {
        QDate date;
        QTime time;
        const char* subject;
    };
    // The posts sit just outside and just inside both ends of the day, plus one on the same month
    // and day a century earlier.
    const Dated dated[] = {
        {today.addDays(-1), QTime(23, 59, 59), "Yesterday late"},
        {today, QTime(0, 0, 0), "Today first"},
        {today, QTime(23, 59, 59), "Today last"},
        {today.addDays(1), QTime(0, 0, 0), "Tomorrow"},
        {today.addYears(-100), QTime(12, 0), "Same day a century ago"},
    };
    for (const Dated& d : dated) {
        Post p{2, "A", "B", d.subject};
        p.msgTime = BrowserBase::fileTime(d.date, d.time);
        b.post(p);
    }
    MainState state;
    state.MyName = QStringLiteral("John Doe");
    ListFilters f;
    // The today box takes effect at 1, unlike the new-mail box.
    f.todayOnly = 1;
    std::vector<MessageRow> rows;
    LoadConferenceMessages(b.server(), 2, f, state, today, rows);
    // Only the two posts within the day are listed; leaving out the post from a century earlier
    // shows that the year is compared too.
    QCOMPARE(subjects(rows), (QStringList{"Today first", "Today last"}));
}

void TestMessageRows::loadSentAndDeletedPictures()
{
    test::PromptsScope prompts;
    BrowserBase b;
    fillGeneral(b);
    MainState state;
    state.MyName = QStringLiteral("John Doe");
    std::vector<MessageRow> rows;

    // Conference 1 is declared the sent-mail conference.
    state.Settings.SentConfNumber = 1;
    LoadConferenceMessages(b.server(), 1, {}, state, QDate::currentDate(), rows);
    // The unread message without a file gets the sent-mail picture 6.
    QCOMPARE(int(rows[0].picture), 6);
    QCOMPARE(int(rows[2].picture), 8);  // the attachment picture comes first

    // 0 means there is no sent-mail conference, so only the deleted-mail setting applies below.
    state.Settings.SentConfNumber = 0;
    state.Settings.KillConfNumber = 1;
    LoadConferenceMessages(b.server(), 1, {}, state, QDate::currentDate(), rows);
    // The received message gets the deleted-mail picture 5 instead of the read picture 3 it has in
    // a plain load.
    QCOMPARE(int(rows[1].picture), 5);
}

void TestMessageRows::loadEmptyConference()
{
    test::PromptsScope prompts;
    BrowserBase b;
    fillGeneral(b);
    b.conference(7, "Empty");
    MainState state;
    state.MyName = QStringLiteral("John Doe");
    // These stale rows must be cleared by an empty load.
    std::vector<MessageRow> rows(2);
    // An empty conference makes the load report false.
    QCOMPARE(LoadConferenceMessages(b.server(), 7, {}, state, QDate::currentDate(), rows), false);
    QVERIFY(rows.empty());
    // A conference that does not exist lists nothing either.
    QCOMPARE(LoadConferenceMessages(b.server(), 99, {}, state, QDate::currentDate(), rows), false);
    // Neither an empty conference nor a missing one brings up a message box.
    QVERIFY(prompts->boxes().isEmpty());
}

QTEST_GUILESS_MAIN(TestMessageRows)
#include "tst_messagerows.moc"
