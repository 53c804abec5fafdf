// New-message counts: what waits after each pointer, as posting, reading,
// marking and killing change it, for one user among others.
#include "wcsrv_testbase.h"

#include "wcsrv/basecopy.h"

#include <sqlite3.h>

using namespace wcsrv;

namespace {

// "conference:flags/new/newToMe/toMe", one per conference, in the order given.
QString Counts(Server& s, uint32_t user, std::string_view name) {
    std::vector<TConfNewCounts> counts;
    if (!s.GetNewMessageCounts(user, name, counts)) return "failed " + QString::number(s.GetLastError());
    QStringList out;
    for (const TConfNewCounts& c : counts)
        out << QStringLiteral("%1:%2/%3/%4/%5").arg(c.Conference).arg(c.Flags).arg(c.New).arg(c.NewToMe).arg(c.ToMe);
    return out.join(' ');
}

// The user Ann and the conferences 1 and 2.
bool AddAnnAndTwoConferences(Server& s, TUser& ann) {
    ann.Name.set("Ann");
    return s.AddUser(ann, "") && AddConf(s, 1) && AddConf(s, 2);
}

// Kills the messages of the conference with these numbers.
bool KillNumbers(Server& s, int32_t conference, std::initializer_list<int> numbers) {
    for (int number : numbers) {
        TMsgHeader h;
        if (!s.vbGetMessageById(conference, s.GetMsgIdFromNumber(conference, number), h) || !s.vbDeleteMessage(h))
            return false;
    }
    return true;
}

}  // namespace

class TestWcsrvCounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void countsFollowPostingReadingAndKilling();
    void otherUsersAndNamesDoNotCount();
    void countsAcrossRunsMatchTheListing();
    void upgradedBaseCountsItsMessages();
    void copiedBaseCountsTheSame();
    void failsWhenNotConnected();
};

void TestWcsrvCounts::countsFollowPostingReadingAndKilling() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    TUser ann;
    ann.Name.set("Ann Lee");
    QVERIFY(s.AddUser(ann, ""));
    // Conference 9 comes before 12 although it is added after; 5 stays empty.
    QVERIFY(AddConf(s, 12));
    QVERIFY(AddConf(s, 5));
    QVERIFY(AddConf(s, 9));
    QCOMPARE(Counts(s, ann.Id, "Ann Lee"), "5:0/0/0/0 9:0/0/0/0 12:0/0/0/0");

    const TMsgHeader a1 = Post(s, 12, "Bob", "Ann Lee", "one");
    const TMsgHeader a2 = Post(s, 12, "Bob", "All", "two");
    const TMsgHeader a3 = Post(s, 12, "Bob", "ann lee ", "three");
    const TMsgHeader a4 = Post(s, 12, "Bob", "Carl", "four");
    const TMsgHeader n1 = Post(s, 9, "Ann Lee", "Bob", "nine");
    QVERIFY(a1.Id && a2.Id && a3.Id && a4.Id && n1.Id);
    // No pointers yet: everything is new.
    QCOMPARE(Counts(s, ann.Id, "Ann Lee"), "5:0/0/0/0 9:0/1/0/0 12:0/4/2/2");

    // Reading moves the pointer: only what lies above it is new.
    QVERIFY(s.SetUserLastRead(ann.Id, 12, a2.Id));
    QVERIFY(s.SetUserConfFlags(ann.Id, 9, 3));
    QCOMPARE(Counts(s, ann.Id, "Ann Lee"), "5:0/0/0/0 9:3/1/0/0 12:0/2/1/2");
    // A message to her that was received no longer waits in her inbox.
    QVERIFY(s.vbMarkMessageRead(a3));
    QCOMPARE(Counts(s, ann.Id, "Ann Lee"), "5:0/0/0/0 9:3/1/0/0 12:0/2/0/2");

    // Killing one below the pointer changes only the to-her total; one above it the new count.
    QVERIFY(s.vbDeleteMessage(a1));
    QVERIFY(s.vbDeleteMessage(a4));
    QCOMPARE(Counts(s, ann.Id, "Ann Lee"), "5:0/0/0/0 9:3/1/0/0 12:0/1/0/1");

    // A pointer at the last message leaves nothing new; a post after it is new.
    QVERIFY(s.SetUserLastRead(ann.Id, 12, a3.Id));
    QCOMPARE(Counts(s, ann.Id, "Ann Lee"), "5:0/0/0/0 9:3/1/0/0 12:0/0/0/1");
    QVERIFY(Post(s, 12, "Bob", "Ann Lee", "five").Id);
    QCOMPARE(Counts(s, ann.Id, "Ann Lee"), "5:0/0/0/0 9:3/1/0/0 12:0/1/1/2");
}

void TestWcsrvCounts::otherUsersAndNamesDoNotCount() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    TUser ann, bob;
    ann.Name.set("Ann");
    bob.Name.set("Bob");
    QVERIFY(s.AddUser(ann, "") && s.AddUser(bob, ""));
    QVERIFY(AddConf(s, 1));
    QVERIFY(AddConf(s, 2));
    const TMsgHeader m1 = Post(s, 1, "Bob", "Ann", "s");
    QVERIFY(Post(s, 1, "Ann", "", "no recipient").Id);
    QVERIFY(Post(s, 2, "Ann", "Bob", "s").Id);
    // Bob's pointers and flags are his alone.
    QVERIFY(s.SetUserLastRead(bob.Id, 1, m1.Id + 1));
    QVERIFY(s.SetUserConfFlags(bob.Id, 2, 2));
    QCOMPARE(Counts(s, bob.Id, "Bob"), "1:0/0/0/0 2:2/1/1/1");
    QCOMPARE(Counts(s, ann.Id, "Ann"), "1:0/2/1/1 2:0/1/0/0");
    // An empty name is addressed by nothing, not by the message with an empty To.
    QCOMPARE(Counts(s, ann.Id, "  "), "1:0/2/0/0 2:0/1/0/0");
    // A user id the base does not know has no pointers: everything is new.
    QCOMPARE(Counts(s, 999, "Ann"), "1:0/2/1/1 2:0/1/0/0");
}

// The counts against the client's own listing from the pointer on, for
// pointers around the edges of the runs of 256 numbers, before and after
// kills inside runs.
void TestWcsrvCounts::countsAcrossRunsMatchTheListing() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    TUser ann;
    QVERIFY(AddAnnAndTwoConferences(s, ann));
    {
        Server::Batch batch(s);
        for (int i = 0; i < 700; ++i) QVERIFY(Post(s, i % 7 == 3 ? 2 : 1, "A", "Ann", "s").Id);  // 600 in conference 1
        QVERIFY(batch.commit());
    }
    auto check = [&](const char* when) {
        for (int number : {0, 1, 254, 255, 256, 257, 300, 511, 512, 599, 600}) {
            const int32_t pointer = number ? s.GetMsgIdFromNumber(1, number) : 0;
            if (number && !pointer) continue;  // killed
            QVERIFY(s.SetUserLastRead(ann.Id, 1, pointer));
            std::vector<TConfNewCounts> counts;
            QVERIFY(s.GetNewMessageCounts(ann.Id, "Ann", counts));
            QCOMPARE(counts.size(), std::size_t(2));
            const int listed = int(ListIds(s, 1, 5, "", pointer + 1).size());
            if (counts[0].New != listed || counts[0].NewToMe != listed)
                QFAIL(qPrintable(QStringLiteral("%1, pointer at number %2: %3 new, %4 new to me, %5 listed")
                                     .arg(when).arg(number).arg(counts[0].New).arg(counts[0].NewToMe).arg(listed)));
            QCOMPARE(counts[1].New, 100);
        }
    };
    check("as posted");
    QVERIFY(KillNumbers(s, 1, {1, 200, 255, 256, 257, 400, 512, 600}));
    check("after kills");
}

// A base made before the runs were kept (version 2) gets them from its messages.
void TestWcsrvCounts::upgradedBaseCountsItsMessages() {
    TempBase b;
    QVERIFY(b.server);
    TUser ann;
    ann.Name.set("Ann");
    QVERIFY(b.server->AddUser(ann, ""));
    QVERIFY(AddConf(*b.server, 1));
    for (int i = 0; i < 300; ++i) QVERIFY(Post(*b.server, 1, "A", "B", "s").Id);
    b.server.reset();
    std::string error;
    if (wren::test::OnPostgres()) {
        QVERIFY2(wren::test::RunSql(b.path,
                                    "DROP TRIGGER message_runs_keep ON messages; DROP TABLE message_runs; "
                                    "DROP INDEX IF EXISTS messages_to_unread; "
                                    "DROP FUNCTION wcsrv_message_runs(); "
                                    "UPDATE meta SET value = '2' WHERE key = 'schema_version'",
                                    &error),
                 error.c_str());
    } else {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(b.path.c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db,
                                    "DROP TABLE message_runs; DROP INDEX messages_to_unread; "
                                    "UPDATE meta SET value = 2 WHERE key = 'schema_version'",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    }
    b.server = b.connect();
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(s.SetUserLastRead(ann.Id, 1, s.GetMsgIdFromNumber(1, 10)));
    QCOMPARE(Counts(s, ann.Id, ""), "1:0/290/0/0");
    QVERIFY(Post(s, 1, "A", "B", "s").Id);
    QCOMPARE(Counts(s, ann.Id, ""), "1:0/291/0/0");
}

// A copy writes its messages row by row; it counts as the base it came from.
void TestWcsrvCounts::copiedBaseCountsTheSame() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    TUser ann;
    QVERIFY(AddAnnAndTwoConferences(s, ann));
    {
        Server::Batch batch(s);
        for (int i = 0; i < 600; ++i) QVERIFY(Post(s, i % 3 ? 1 : 2, "A", i % 2 ? "Ann" : "Bob", "s").Id);
        QVERIFY(batch.commit());
    }
    QVERIFY(KillNumbers(s, 1, {3, 260, 300}));
    QVERIFY(s.SetUserLastRead(ann.Id, 1, s.GetMsgIdFromNumber(1, 100)));
    const QString before = Counts(s, ann.Id, "Ann");

    const std::string copy = wren::test::NewBaseName(b.dir.path().toStdString(), "copy.wcdb");
    BaseCounts copied;
    std::string error;
    QVERIFY2(CopyBase(b.path, copy, copied, error), error.c_str());
    {
        auto c = WildcatServerConnect(copy.c_str());
        QVERIFY(c);
        QCOMPARE(Counts(*c, ann.Id, "Ann"), before);
        // 400 in conference 1 (two killed above the pointer at 100), 200 in 2; Ann gets every other one.
        QCOMPARE(before, "1:0/298/148/198 2:0/200/100/100");
    }
    wren::test::DropBaseName(copy);
}

void TestWcsrvCounts::failsWhenNotConnected() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    std::vector<TConfNewCounts> counts(3);
    s.WildcatServerDeleteContext();
    QVERIFY(!s.GetNewMessageCounts(1, "Ann", counts));
    QCOMPARE(s.GetLastError(), uint32_t(WC_NOT_CONNECTED));
    QVERIFY(counts.empty());
}

QTEST_GUILESS_MAIN(TestWcsrvCounts)
#include "tst_wcsrv_counts.moc"
