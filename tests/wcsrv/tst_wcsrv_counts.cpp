// New-message counts: what waits after each pointer, as posting, reading,
// marking and killing change it, for one user among others.
#include "wcsrv_testbase.h"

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

}  // namespace

class TestWcsrvCounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void countsFollowPostingReadingAndKilling();
    void otherUsersAndNamesDoNotCount();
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
