// Users, passwords, user variables, profiles, read pointers and scan flags.
#include "wcsrv_testbase.h"

using namespace wcsrv;

namespace {

TUser NewUser(const char* name) {
    TUser u;
    u.Name.set(name);
    return u;
}

// Every byte the base keeps: the database file and its write-ahead log, or
// every value of every table on the server.
QByteArray BaseBytes(const TempBase& b) { return QByteArray::fromStdString(wren::test::BaseBytes(b.path)); }

}  // namespace

class TestWcsrvUsers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void passwordsAreNeverKeptInClear();
    void recordRoundTripsAndNamesAreUnique();
    void enumeration();
    void variablesAndDeletion();
    void profiles();
    void pointersAndFlags();
};

void TestWcsrvUsers::passwordsAreNeverKeptInClear() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    TUser u = NewUser("Jane Doe");
    QVERIFY(s.AddUser(u, "Sw0rdfish"));
    QVERIFY(u.Id > 0);
    QVERIFY(s.CheckUserPassword(u.Id, "sw0rdFISH"));  // without regard to case
    QVERIFY(!s.CheckUserPassword(u.Id, "Sw0rdfish2"));

    TUser read;
    QVERIFY(s.GetUserById(u.Id, read));
    QVERIFY(read.Password.empty());
    // A blank password keeps the stored one...
    read.City.set("Springfield");
    QVERIFY(s.vbUpdateUser(read));
    QVERIFY(s.CheckUserPassword(u.Id, "SW0RDFISH"));
    // ...a non-blank one replaces it.
    read.Password.set("Tr0ub4dor");
    QVERIFY(s.vbUpdateUser(read));
    QVERIFY(s.CheckUserPassword(u.Id, "tr0ub4dor"));
    QVERIFY(!s.CheckUserPassword(u.Id, "Sw0rdfish"));
    QVERIFY(s.SetUserPassword(u.Id, "Corr3ctHorse"));
    QVERIFY(s.CheckUserPassword(u.Id, "CORR3CTHORSE"));
    // No password at all: nothing verifies, not even an empty one.
    TUser nopw = NewUser("No Password");
    QVERIFY(s.AddUser(nopw, ""));
    QVERIFY(!s.CheckUserPassword(nopw.Id, ""));
    QVERIFY(!s.CheckUserPassword(999, "x"));

    const QByteArray bytes = BaseBytes(b);
    QVERIFY(!bytes.isEmpty());
    for (const char* clear : {"Sw0rdfish", "SW0RDFISH", "Tr0ub4dor", "TR0UB4DOR", "Corr3ctHorse", "CORR3CTHORSE"})
        QVERIFY2(!bytes.contains(clear), clear);
}

void TestWcsrvUsers::recordRoundTripsAndNamesAreUnique() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    TUser u = NewUser("  Jane Doe ");
    u.From.set("Jane");
    u.Security[0].set("Sysop");
    u.Security[9].set("Last Slot");
    u.RealName.set("Jane Q. Doe");
    u.Phone.set("555-0100");
    u.Zip.set("12345");
    u.Language.set("English");
    u.Sex = 2;
    u.Protocol = 9;
    u.LinesPerPage = 50;
    u.Birthday = 123456789012345678ull;
    u.LastCall = 133000000000000000ull;
    u.NetmailBalance = -5;
    u.LockedOut = 1;
    u.MailHeaders = 1;
    QVERIFY(s.AddUser(u, ""));

    TUser r;
    QVERIFY(s.vbGetUserByName("jane doe", r));
    QCOMPARE(r.Id, u.Id);
    QCOMPARE(r.Name.str(), std::string("Jane Doe"));
    QCOMPARE(r.Name.raw()[8], '\0');
    QCOMPARE(r.From.str(), std::string("Jane"));
    QCOMPARE(r.Security[0].str(), std::string("Sysop"));
    QCOMPARE(r.Security[9].str(), std::string("Last Slot"));
    QCOMPARE(r.RealName.str(), std::string("Jane Q. Doe"));
    QCOMPARE(r.Zip.str(), std::string("12345"));
    QCOMPARE(r.Language.str(), std::string("English"));
    QCOMPARE(r.Sex, 2);
    QCOMPARE(r.Protocol, 9);
    QCOMPARE(r.LinesPerPage, 50);
    QCOMPARE(r.Birthday, 123456789012345678ull);
    QCOMPARE(r.LastCall, 133000000000000000ull);
    QCOMPARE(r.NetmailBalance, -5);
    QCOMPARE(r.LockedOut, 1);
    QCOMPARE(r.MailHeaders, 1);

    for (const char* dup : {"JANE DOE", " jane doe"}) {
        TUser d = NewUser(dup);
        QVERIFY2(!s.AddUser(d, ""), dup);
        QCOMPARE(s.GetLastError(), uint32_t(WC_FILE_EXISTS));
    }
    // Renaming onto another user's name fails; renaming freely works.
    TUser bob = NewUser("Bob");
    QVERIFY(s.AddUser(bob, ""));
    bob.Name.set("jane DOE");
    QVERIFY(!s.vbUpdateUser(bob));
    bob.Name.set("Robert");
    QVERIFY(s.vbUpdateUser(bob));
    QVERIFY(s.vbGetUserByName("ROBERT", r));
    QCOMPARE(r.Id, bob.Id);
    QVERIFY(!s.vbGetUserByName("Bob", r));
    QVERIFY(!s.vbGetUserByName("", r));
    TUser ghost = NewUser("Ghost");
    ghost.Id = 4242;
    QVERIFY(!s.vbUpdateUser(ghost));
}

void TestWcsrvUsers::enumeration() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    for (const char* n : {"Mike", "alice", "Zed", "Bob"}) {
        TUser u = NewUser(n);
        QVERIFY(s.AddUser(u, ""));
    }
    auto walk = [&](int32_t key) {
        QStringList names;
        TUser u;
        for (bool ok = s.GetFirstUser(key, u); ok; ok = s.GetNextUser(key, u))
            names << QString::fromStdString(u.Name.str());
        return names;
    };
    QCOMPARE(walk(UserKeyName), QStringList({"alice", "Bob", "Mike", "Zed"}));
    QCOMPARE(walk(UserKeyId), QStringList({"Mike", "alice", "Zed", "Bob"}));
    // GetNextUser continues after whatever record it is given.
    TUser from = NewUser("Carl");
    QVERIFY(s.GetNextUser(UserKeyName, from));
    QCOMPARE(from.Name.str(), std::string("Mike"));
    TUser bad;
    QVERIFY(!s.GetFirstUser(3, bad));
    QCOMPARE(s.GetLastError(), uint32_t(WC_INVALID_PARAMETER));
}

void TestWcsrvUsers::variablesAndDeletion() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    TUser a = NewUser("A"), c = NewUser("C");
    QVERIFY(s.AddUser(a, ""));
    QVERIFY(s.AddUser(c, ""));
    QCOMPARE(s.vbGetUserVariable(a.Id, "Profile", "Comment1", "none"), std::string("none"));
    QVERIFY(s.SetUserVariable(a.Id, "Profile", "Comment1", "first"));
    QVERIFY(s.SetUserVariable(a.Id, "Profile", "Comment1", "second"));
    QVERIFY(s.SetUserVariable(c.Id, "Profile", "Comment1", "other user"));
    QVERIFY(s.SetUserVariable(a.Id, "Profile", "WrenUNotes", "line 1\r\nline 2"));
    QCOMPARE(s.vbGetUserVariable(a.Id, "Profile", "Comment1", ""), std::string("second"));
    QCOMPARE(s.vbGetUserVariable(a.Id, "Profile", "WrenUNotes", ""), std::string("line 1\r\nline 2"));
    QCOMPARE(s.vbGetUserVariable(c.Id, "Profile", "Comment1", ""), std::string("other user"));
    QVERIFY(!s.SetUserVariable(777, "Profile", "Comment1", "no such user"));
    // Sections and names without regard to case.
    QVERIFY(s.SetUserVariable(a.Id, "PROFILE", "comment1", "third"));
    QCOMPARE(s.vbGetUserVariable(a.Id, "profile", "COMMENT1", ""), std::string("third"));

    QVERIFY(s.SetUserLastRead(a.Id, 1, 5));
    QVERIFY(s.DeleteOtherUser(a));
    TUser r;
    QVERIFY(!s.GetUserById(a.Id, r));
    QCOMPARE(s.vbGetUserVariable(a.Id, "Profile", "Comment1", "gone"), std::string("gone"));
    QCOMPARE(s.GetUserLastRead(a.Id, 1), 0);
    QCOMPARE(s.vbGetUserVariable(c.Id, "Profile", "Comment1", ""), std::string("other user"));
    // Ids are not reused.
    TUser d = NewUser("A");
    QVERIFY(s.AddUser(d, ""));
    QVERIFY(d.Id > c.Id);
    QVERIFY(!s.DeleteOtherUser(a));
}

void TestWcsrvUsers::profiles() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QCOMPARE(s.GetSecurityProfileCount(), 0);
    for (const char* n : {"New User", "Member", "Sysop"}) QVERIFY(s.AddSecurityProfile(n));
    QVERIFY(!s.AddSecurityProfile("member"));
    QVERIFY(s.AddAccessProfile("Everyone"));
    QCOMPARE(s.GetSecurityProfileCount(), 3);
    QCOMPARE(s.GetAccessProfileCount(), 1);
    TSecurityProfile p;
    QVERIFY(s.GetSecurityProfileByIndex(2, p));
    QCOMPARE(p.Name.str(), std::string("Sysop"));
    QVERIFY(s.GetSecurityProfileByIndex(0, p));
    QCOMPARE(p.Name.str(), std::string("New User"));
    QVERIFY(!s.GetSecurityProfileByIndex(3, p));
    QVERIFY(!s.GetSecurityProfileByIndex(-1, p));
    FixedText<24> name;
    QVERIFY(s.vbGetAccessProfileName(0, name));
    QCOMPARE(name.str(), std::string("Everyone"));
    QVERIFY(!s.vbGetAccessProfileName(1, name));
}

void TestWcsrvUsers::pointersAndFlags() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    QVERIFY(AddConf(s, 2));
    TUser u = NewUser("Reader");
    QVERIFY(s.AddUser(u, ""));
    QCOMPARE(s.GetUserLastRead(u.Id, 1), 0);
    QCOMPARE(s.GetUserConfFlags(u.Id, 1), 0);
    QVERIFY(s.SetUserLastRead(u.Id, 1, 17));
    QVERIFY(s.SetUserConfFlags(u.Id, 1, 3));
    QVERIFY(s.SetUserConfFlags(u.Id, 2, 1));
    // Pointer and flags of one conference are kept apart and per conference.
    QCOMPARE(s.GetUserLastRead(u.Id, 1), 17);
    QCOMPARE(s.GetUserConfFlags(u.Id, 1), 3);
    QCOMPARE(s.GetUserLastRead(u.Id, 2), 0);
    QCOMPARE(s.GetUserConfFlags(u.Id, 2), 1);
    for (int bad : {-1, 4, 100}) {
        QVERIFY(!s.SetUserConfFlags(u.Id, 1, bad));
        QCOMPARE(s.GetLastError(), uint32_t(WC_INVALID_PARAMETER));
    }
    QCOMPARE(s.GetUserConfFlags(u.Id, 1), 3);
    QVERIFY(!s.SetUserLastRead(u.Id, 99, 1));  // no such conference
    auto other = b.connect();
    QCOMPARE(other->GetUserLastRead(u.Id, 1), 17);
    s.WildcatServerDeleteContext();
    QCOMPARE(s.GetUserLastRead(u.Id, 1), -1);
    QCOMPARE(s.GetUserConfFlags(u.Id, 1), -1);
    QCOMPARE(s.GetLastError(), uint32_t(WC_NOT_CONNECTED));
}

QTEST_GUILESS_MAIN(TestWcsrvUsers)
#include "tst_wcsrv_users.moc"
