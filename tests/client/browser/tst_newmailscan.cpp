// The three new-mail scans over a base with scan flags, pointers and read
// and unread mail, with a recording progress window.
#include <QtTest>

#include "browserbase.h"
#include "client/browser/newmailscan.h"
#include "tests/support/scriptedprompts.h"

using namespace wren;
using wren::test::BrowserBase;
using wren::test::Post;

// Lets ScanKind serve as a data column in the table-driven tests below.
Q_DECLARE_METATYPE(wren::ScanKind)

namespace {

// Records what a scan reports to its progress window, and can answer "cancelled" from a chosen
// call on.
class RecordingProgress : public ScanProgress {
public:
    int maximum = -1;
    QString caption = QStringLiteral("unset");
    QList<int> conferences;
    QStringList names;
    int finishes = 0;
    int cancelFromCall = 0;  // cancelled() answers true from this call on; 0: never
    // It is counted inside the const cancelled(), so it has to be mutable.
    mutable int cancelCalls = 0;

    void start(int max, const QString& panelCaption) override
    {
        maximum = max;
        caption = panelCaption;
    }
    void conference(int number, const QString& name) override
    {
        conferences << number;
        names << name;
    }
    bool cancelled() const override
    {
        ++cancelCalls;
        // With cancelFromCall 2, the first call answers false and every later call answers true.
        return cancelFromCall > 0 && cancelCalls >= cancelFromCall;
    }
    void finish() override { ++finishes; }
};

// Conferences 0, 1, 3 and 8; MyName "John Doe" scans 0 (to me), 1 (to me and
// ALL) and 3 (all mail), not 8. His pointer in conference 1 stands on "D".
struct Fixture {
    BrowserBase b;
    MainState state;
    uint32_t me = 0;

    // With withFlags false every scan flag is 0, so no scan finds a conference to search.
    explicit Fixture(bool withFlags = true)
    {
        b.conference(0, "Mail");
        b.conference(1, "General");
        b.conference(3, "Chat");
        b.conference(8, "Files");
        me = b.user("JOHN DOE");
        state.MyName = QStringLiteral("John Doe");

        b.post({0, "X", "JOHN DOE", "A"});
        // The sixth field 1 posts "B" as already received.
        b.post({0, "X", "JOHN DOE", "B", "t", 1});
        b.post({0, "X", "BOB", "C"});
        // "D" is kept so that the pointer can be set on its id below.
        const auto d = b.post({1, "X", "JOHN DOE", "D"});
        b.post({1, "X", "JOHN DOE", "E"});
        b.post({1, "X", "JOHN DOE", "F", "t", 0, 0, "F.ZIP"});
        b.post({1, "X", "BOB", "I"});
        // "G" is received and has a file.
        b.post({3, "X", "JOHN DOE", "G", "t", 1, 0, "G.ZIP"});
        b.post({8, "X", "JOHN DOE", "H"});
        // A failed setup stops the run at once, so no scan runs on a base that differs from the
        // one described above.
        if (!b.server().SetUserLastRead(me, 1, d.Id))
            qFatal("cannot set the pointer");
        const int flags[][2] = {{0, 1}, {1, 2}, {3, 3}, {8, 0}};
        for (const auto& cf : flags) {
            if (!b.server().SetUserConfFlags(me, cf[0], withFlags ? cf[1] : 0))
                qFatal("cannot set scan flags");
        }
    }
};

// "subject/picture/conference" of each row.
QStringList listed(const std::vector<MessageRow>& rows)
{
    QStringList out;
    for (const MessageRow& r : rows)
        out << QStringLiteral("%1/%2/%3").arg(r.subject()).arg(int(r.picture)).arg(r.conference);
    return out;
}

}  // namespace

class TestNewMailScan : public QObject {
    Q_OBJECT

private slots:
    void scans_data();
    void scans();
    void nothingToScan_data();
    void nothingToScan();
    void cancel_data();
    void cancel();
    void unknownUser();
};

void TestNewMailScan::scans_data()
{
    QTest::addColumn<ScanKind>("kind");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("conferences");
    QTest::addColumn<QString>("caption");

    // "B" is read and "D" holds the pointer, so neither is listed; all four conferences are still
    // reported.
    QTest::newRow("inbox: unread mail to me after the pointer")
        << ScanKind::MailToMe << QStringList{"A/1/0", "E/1/1", "F/8/1"} << QList<int>{0, 1, 3, 8} << "";
    // Read mail counts here, including "D" and "G"; "C" and "I" are to BOB, and "H" lies in
    // conference 8, which is not scanned.
    QTest::newRow("inbox all: read and unread mail to me")
        << ScanKind::AllConferences << QStringList{"A/1/0", "B/3/0", "D/1/1", "E/1/1", "F/8/1", "G/7/3"}
        << QList<int>{0, 1, 3, 8} << "";
    // Mail to BOB counts here, but "G" in conference 3 is read, and conference 0 is never
    // reported.
    QTest::newRow("selected: unread mail to anyone, never conference 0")
        << ScanKind::SelectedConferences << QStringList{"E/1/1", "F/8/1", "I/1/1"} << QList<int>{1, 3, 8}
        << "Checking Conferences";
}

void TestNewMailScan::scans()
{
    QFETCH(ScanKind, kind);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, conferences);
    QFETCH(QString, caption);

    test::PromptsScope prompts;
    Fixture f;
    // A stale preview value that the scan must clear.
    f.state.Preview.PreviewTo = QStringLiteral("stale");
    RecordingProgress progress;
    // Two stale rows that the scan must replace.
    std::vector<MessageRow> found(2);
    QVERIFY(RunNewMailScan(kind, f.b.server(), f.state, progress, found));

    QCOMPARE(listed(found), rows);
    // For every kind the maximum is the base's four conferences, even for the selected scan, which
    // reports only three.
    QCOMPARE(progress.maximum, 4);
    QCOMPARE(progress.caption, caption);
    QCOMPARE(progress.conferences, conferences);  // once per conference, 8 beyond the count too
    QCOMPARE(progress.names.last(), QStringLiteral("Files"));
    QCOMPARE(progress.finishes, 1);
    // The conference count is left at the number of conferences reported.
    QCOMPARE(f.state.ConfCount, conferences.size());
    QVERIFY(f.state.Preview.PreviewTo.isEmpty());
    QVERIFY(prompts->boxes().isEmpty());
    // Numbers are those of each conference.
    QCOMPARE(found.back().number, kind == ScanKind::AllConferences ? 1 : kind == ScanKind::MailToMe ? 3 : 4);
}

void TestNewMailScan::nothingToScan_data()
{
    QTest::addColumn<ScanKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("inbox") << ScanKind::MailToMe << "Sorry, no new mail right now!" << "Empty Inbox";
    QTest::newRow("inbox all") << ScanKind::AllConferences << "Sorry, there is no mail in your Inbox"
                               << "Empty Inbox";
    QTest::newRow("selected") << ScanKind::SelectedConferences << "Sorry, no new mail right now! (All Conferences)"
                              << "No New Mail";
}

void TestNewMailScan::nothingToScan()
{
    QFETCH(ScanKind, kind);
    QFETCH(QString, text);
    QFETCH(QString, title);

    test::PromptsScope prompts;
    // No scan flags are set, so every kind finds nothing.
    Fixture f(false);
    RecordingProgress progress;
    std::vector<MessageRow> found(1);
    QVERIFY(!RunNewMailScan(kind, f.b.server(), f.state, progress, found));
    // The rows passed in are cleared even when nothing is found.
    QVERIFY(found.empty());
    QCOMPARE(prompts->boxTexts(), QStringList{text});
    QCOMPARE(prompts->last().title, title);
    QCOMPARE(prompts->last().icon, PromptIcon::Information);
    // The progress window is finished once even when nothing was found.
    QCOMPARE(progress.finishes, 1);
}

void TestNewMailScan::cancel_data()
{
    QTest::addColumn<ScanKind>("kind");
    QTest::addColumn<int>("cancelFromCall");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("conferences");

    // Cancel pressed while the first conference is searched: the inbox and
    // selected scans stop when that search ends, the all-mail scan at the
    // next conference.
    QTest::newRow("inbox, during the first search")
        << ScanKind::MailToMe << 2 << QStringList{"A/1/0"} << QList<int>{0};
    QTest::newRow("inbox all, during the first search")
        << ScanKind::AllConferences << 2 << QStringList{"A/1/0", "B/3/0"} << QList<int>{0, 1};
    QTest::newRow("selected, during the first search")
        << ScanKind::SelectedConferences << 2 << QStringList{"E/1/1", "F/8/1", "I/1/1"} << QList<int>{1};
    // Cancel pressed before the first search: nothing is listed.
    QTest::newRow("inbox, at once") << ScanKind::MailToMe << 1 << QStringList{} << QList<int>{0};
    QTest::newRow("inbox all, at once") << ScanKind::AllConferences << 1 << QStringList{} << QList<int>{0};
}

void TestNewMailScan::cancel()
{
    QFETCH(ScanKind, kind);
    QFETCH(int, cancelFromCall);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, conferences);

    test::PromptsScope prompts;
    Fixture f;
    RecordingProgress progress;
    progress.cancelFromCall = cancelFromCall;
    std::vector<MessageRow> found;
    // The scan reports true exactly when it listed something.
    QCOMPARE(RunNewMailScan(kind, f.b.server(), f.state, progress, found), !rows.isEmpty());
    QCOMPARE(listed(found), rows);
    QCOMPARE(progress.conferences, conferences);
    // A cancelled scan still finishes the window once.
    QCOMPARE(progress.finishes, 1);
    // The nothing-found box only when nothing was listed.
    QCOMPARE(prompts->boxes().size(), rows.isEmpty() ? 1 : 0);
}

void TestNewMailScan::unknownUser()
{
    test::PromptsScope prompts;
    Fixture f;
    f.state.MyName = QStringLiteral("Nobody Here");
    // A preset count that the failed scan must leave as it is.
    f.state.ConfCount = 11;
    RecordingProgress progress;
    std::vector<MessageRow> found;
    QVERIFY(!ScanMailToMe(f.b.server(), f.state, progress, found));
    QCOMPARE(prompts->boxTexts(), QStringList{"Error getting user information"});
    QCOMPARE(prompts->last().title, QStringLiteral("User Error"));
    // The user lookup fails before any conference is reported, yet the window is still finished
    // once.
    QVERIFY(progress.conferences.isEmpty());
    QCOMPARE(progress.finishes, 1);
    QCOMPARE(f.state.ConfCount, 11);
}

QTEST_GUILESS_MAIN(TestNewMailScan)
#include "tst_newmailscan.moc"
