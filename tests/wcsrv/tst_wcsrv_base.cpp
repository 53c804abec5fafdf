// Bases and connections: creation, connect failures, the default base,
// deleted contexts, the configuration record, conferences and groups.
#include "wcsrv_testbase.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

using namespace wcsrv;

namespace {

// Lists every entry in the folder, hidden ones included, sorted by name, so two calls compare
// equal only when nothing was added, removed or renamed between them.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Collects a group's conferences by walking GetFirstConference and GetNextConference until a
// negative number comes back, which marks the end (an empty group gives -1 at once).
QList<int> Enumerate(Server& s, int32_t group) {
    QList<int> out;
    for (int32_t c = s.GetFirstConference(group, 0); c >= 0; c = s.GetNextConference(group, 0, c)) out << c;
    return out;
}

}  // namespace

// QtTest runs the private slots in declaration order, with initTestCase once before all the
// others; every other slot builds its own base, so they do not depend on each other.
class TestWcsrvBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void connectFailsCleanly_data();
    void connectFailsCleanly();
    void defaultBase();
    void createBase();
    void deletedContextRefusesEverything();
    void connectDoesNotWaitForAWriter();
    void conferencesAndGroups();
};

// The rows depend on the store: on Postgres a base is a named schema, so the file-shaped cases do
// not apply; elsewhere a base is a file path. The kind column picks the setup done in
// connectFailsCleanly.
void TestWcsrvBase::connectFailsCleanly_data() {
    QTest::addColumn<QString>("kind");
    if (wren::test::OnPostgres()) {
        QTest::newRow("empty schema") << "empty";
        QTest::newRow("other tables") << "other";
        QTest::newRow("someone else's meta table") << "meta";
        QTest::newRow("base of a newer version") << "newer";
        QTest::newRow("unreachable server") << "unreachable";
        return;
    }
    QTest::newRow("missing file") << "missing";
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("directory") << "directory";
    QTest::newRow("other SQLite database") << "sqlite";
}

// For each kind this builds something that must be refused, snapshots it, tries to connect, and
// checks that the attempt returned no server and changed nothing.
void TestWcsrvBase::connectFailsCleanly() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    if (wren::test::OnPostgres()) {
        // A fresh, empty base name; the "empty" kind adds nothing to it, so it stays an empty
        // schema.
        std::string name = wren::test::NewBaseName(dir.path().toStdString(), "");
        if (kind == "other") {
            QVERIFY(wren::test::RunSql(name, "CREATE TABLE accounts(id integer, owner text); "
                                             "INSERT INTO accounts VALUES (1, 'x')"));
        } else if (kind == "meta") {
            QVERIFY(wren::test::RunSql(name, "CREATE TABLE meta(key text, value bytea); "
                                             "INSERT INTO meta VALUES ('schema_version', '1')"));
        } else if (kind == "newer") {
            // A real base is created first, then its schema_version is raised to 99, so only the
            // version marks it as not openable.
            QVERIFY(Server::CreateBase(name, "S", "B", 437));
            QVERIFY(wren::test::RunSql(name, "UPDATE meta SET value = '99' WHERE key = 'schema_version'"));
        } else if (kind == "unreachable") {
            name = wren::test::UnreachableBaseName(dir.path().toStdString());
        }
        // The snapshot is taken after setup and before the connect, so any table or byte that the
        // failed connect adds shows up in the two comparisons below.
        const std::string tables = wren::test::SchemaTables(name), bytes = wren::test::BaseBytes(name);

        QVERIFY(!WildcatServerConnect(name.c_str()));

        QCOMPARE(wren::test::SchemaTables(name), tables);  // nothing created
        QCOMPARE(wren::test::BaseBytes(name), bytes);       // and nothing written
        wren::test::DropBaseName(name);
        return;
    }
    // "missing" and "empty" need no setup here: "missing" leaves the path absent, and "empty" gets
    // a zero-byte file at the write below.
    const QString path = dir.filePath("thing");
    QByteArray content;
    if (kind == "text") {
        content = "This is not a message base.\nJust text.\n";
    } else if (kind == "directory") {
        // The path is a folder, so the isFile checks skip it and only the folder listing is
        // compared.
        QVERIFY(QDir(dir.path()).mkdir("thing"));
    } else if (kind == "sqlite") {
        sqlite3* db = nullptr;
        // A genuine SQLite file with a meta table holding a schema_version, but with nothing else
        // of a base, which must still be refused.
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE meta(key, value); INSERT INTO meta VALUES('schema_version', 1);",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    // For "empty" the content is an empty QByteArray, so this leaves a zero-byte file.
    if (kind == "text" || kind == "empty") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Stays empty when the path is missing or a folder; it is only compared when the path is a
    // file.
    QByteArray before;
    if (QFileInfo(path).isFile()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    // Snapshot of the folder, to catch any companion file that a connect attempt might leave
    // beside the path.
    const QStringList entries = Entries(dir.path());

    QVERIFY(!WildcatServerConnect(path.toUtf8().constData()));

    QCOMPARE(Entries(dir.path()), entries);  // nothing created beside it
    if (QFileInfo(path).isFile()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);  // and nothing written into it
    }
}

void TestWcsrvBase::defaultBase() {
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 3, "Default"));
    // The old value is kept for the restore at the end; unsetting it stops the calling environment
    // from deciding the default.
    const QByteArray oldEnv = qgetenv("WCSRV_SERVER");
    qunsetenv("WCSRV_SERVER");

    // A set path wins: both a null and an empty argument connect to it, as the conference 3 added
    // above shows.
    SetDefaultServerPath(b.path);
    QCOMPARE(DefaultServerPath(), b.path);
    for (const char* arg : {static_cast<const char*>(nullptr), ""}) {
        auto s = WildcatServerConnect(arg);
        QVERIFY(s);
        QCOMPARE(s->Path(), b.path);
        QCOMPARE(s->GetFirstConference(0, 0), 3);
    }
    // Without a set path: the environment, else the data folder.
    SetDefaultServerPath("");
    qputenv("WCSRV_SERVER", "/somewhere/else.wcdb");
    QCOMPARE(DefaultServerPath(), std::string("/somewhere/else.wcdb"));
    qunsetenv("WCSRV_SERVER");
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // With the environment variable unset, the default is built as XDG_DATA_HOME plus
    // "/wcsrv/default.wcdb", here "/data/home/wcsrv/default.wcdb".
    qputenv("XDG_DATA_HOME", "/data/home");
    QCOMPARE(DefaultServerPath(), std::string("/data/home/wcsrv/default.wcdb"));
    // isNull tells "was unset" apart from "was set but empty", so the restore leaves the
    // environment as it found it.
    if (oldXdg.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldXdg);
    if (!oldEnv.isNull()) qputenv("WCSRV_SERVER", oldEnv);
}

void TestWcsrvBase::createBase() {
    QTemporaryDir dir;
    const std::string path = wren::test::NewBaseName(dir.path().toStdString(), "b.wcdb");
    std::string error;
    // 1252 is refused as the base's code page (it is not an OEM page); an error text is filled in
    // and no base is left behind.
    QVERIFY(!Server::CreateBase(path, "S", "B", 1252, &error));  // not an OEM code page
    QVERIFY(!error.empty());
    QVERIFY(!Server::BaseExists(path));

    // The spaces around the sysop name are trimmed, as the read-back shows.
    QVERIFY(Server::CreateBase(path, " Sysop Name ", "My BBS", 866, &error));
    // A second CreateBase on an existing path fails and keeps the first record: the reads below
    // still see "Sysop Name" and 866.
    QVERIFY(!Server::CreateBase(path, "Other", "Other", 437, &error));  // exists: left alone
    auto s = WildcatServerConnect(path.c_str());
    QVERIFY(s);
    QVERIFY(s->WildcatServerCreateContext());
    QVERIFY(s->LoginSystem());
    TMakewild mw;
    QVERIFY(s->GetMakewild(mw));
    QCOMPARE(mw.SysopName.str(), std::string("Sysop Name"));
    QCOMPARE(mw.BBSName.str(), std::string("My BBS"));
    QCOMPARE(mw.CodePage, 866);
    QCOMPARE(s->GetServerCodePage(), 866);
    mw.SysopName.set("New Sysop");
    mw.CodePage = 437;  // fixed at creation
    QVERIFY(s->SetMakewild(mw));
    // The name change is stored, but the code page stays 866 whatever SetMakewild was given.
    QVERIFY(s->vbGetMakewild(mw));
    QCOMPARE(mw.SysopName.str(), std::string("New Sysop"));
    QCOMPARE(mw.CodePage, 866);
    // Version plus a tenth of the build number; for example, version 1 with build 5 gives 1.5,
    // which passes.
    QVERIFY(s->GetWildcatVersion() + s->GetWildcatBuild() / 10.0 > 1.44);
}

void TestWcsrvBase::deletedContextRefusesEverything() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    const TMsgHeader posted = Post(s, 1, "A", "B", "S");
    s.WildcatServerDeleteContext();
    TMsgHeader h = posted;
    TMakewild mw;
    TUser u;
    std::string text;
    // The calls run while the array is built, in order, all after the delete; the last one shows
    // that a deleted context cannot make a new one.
    const std::pair<const char*, bool> calls[] = {
        {"vbGetMakewild", s.vbGetMakewild(mw)},
        {"vbMessageSearch", s.vbMessageSearch(1, 0, 5, "", h)},
        {"vbAddMessage", s.vbAddMessage(h, "x")},
        {"vbGetText", s.vbGetText(MessageTextPath(1, posted.Id), text)},
        {"vbGetUserByName", s.vbGetUserByName("A", u)},
        {"WcExistFile", s.WcExistFile(MessageTextPath(1, posted.Id))},
        {"WildcatServerCreateContext", s.WildcatServerCreateContext()},
    };
    for (const auto& [name, result] : calls) QVERIFY2(!result, name);
    QCOMPARE(s.GetLastError(), uint32_t(WC_NOT_CONNECTED));
    // Enumeration and counting report empty (-1 and 0) on a deleted context, not an error value.
    QCOMPARE(s.GetFirstConference(0, 0), -1);
    QCOMPARE(s.GetConferenceCount(), 0);
    {
        // A batch opened on the deleted context cannot commit; the braces end it before the new
        // connection below.
        Server::Batch batch(s);
        QVERIFY(!batch.commit());
    }
    // The message posted before is still there for others.
    auto other = b.connect();
    // A fresh connection still reads the text, so deleting a context removes no data.
    QVERIFY(other->vbGetText(MessageTextPath(1, posted.Id), text));
}

// Another context holding a long batch must not keep a new connection out.
void TestWcsrvBase::connectDoesNotWaitForAWriter() {
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 1));
    // The batch lives until the end of the function, after the second connection is made and used.
    Server::Batch batch(*b.server);
    QVERIFY(Post(*b.server, 1, "A", "B", "uncommitted").Id);
    // The batch stays open on this thread: a connection that waited for it
    // would give up (no context) or never return.
    auto other = b.connect();
    QVERIFY(other);
    // The conference was added before the batch, so it is committed and visible.
    QCOMPARE(other->GetConferenceCount(), 1);
    // 0 means there is no message 1 in conference 1 for this connection.
    QCOMPARE(other->GetMsgIdFromNumber(1, 1), 0);  // the batch is not visible yet
}

void TestWcsrvBase::conferencesAndGroups() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    // A new base has exactly one group, index 0, named "All Conferences", and no conferences.
    QCOMPARE(s.GetConferenceGroupCount(), 1);
    FixedText<32> groupName;
    QVERIFY(s.vbGetConferenceGroup(0, groupName));
    QCOMPARE(groupName.str(), std::string("All Conferences"));
    QCOMPARE(s.GetFirstConference(0, 0), -1);  // no conferences yet

    TConfDesc d;
    d.Number = 5;
    d.Name.set("Netmail");
    d.Mode = ConfModeFidoNetmail;
    d.ReturnReceipt = 1;
    d.Attachments = 0;
    d.NameCheck = 1;
    d.EchoTag.set("NET.MAIL");
    QVERIFY(s.AddConference(d));
    QVERIFY(!s.AddConference(d));
    QCOMPARE(s.GetLastError(), uint32_t(WC_FILE_EXISTS));
    // With conference 5 this makes four conferences, added out of order: 5, 0, 3, 12.
    for (int n : {0, 3, 12}) QVERIFY(AddConf(s, n));
    TConfDesc bad;
    bad.Number = -1;
    // A negative conference number is refused, so the count below stays 4.
    QVERIFY(!s.AddConference(bad));
    QCOMPARE(s.GetConferenceCount(), 4);

    TConfDesc r;
    QVERIFY(s.vbGetConfDesc(5, r));
    QCOMPARE(r.Name.str(), std::string("Netmail"));
    QCOMPARE(r.Mode, int(ConfModeFidoNetmail));
    QCOMPARE(r.ReturnReceipt, 1);
    QCOMPARE(r.Attachments, 0);
    QCOMPARE(r.NameCheck, 1);
    QCOMPARE(r.EchoTag.str(), std::string("NET.MAIL"));
    QVERIFY(!s.vbGetConfDesc(4, r));
    r.Name.set("Renamed");
    // The conference to change is found by the Number field of r, here 5.
    QVERIFY(s.UpdateConference(r));
    QVERIFY(s.vbGetConfDesc(5, r));
    QCOMPARE(r.Name.str(), std::string("Renamed"));

    // New groups get the next indexes after 0, in the order they are added.
    QCOMPARE(s.AddConferenceGroup("Local"), 1);
    QCOMPARE(s.AddConferenceGroup("Empty"), 2);
    QCOMPARE(s.GetConferenceGroupCount(), 3);
    QVERIFY(s.vbGetConferenceGroup(1, groupName));
    QCOMPARE(groupName.str(), std::string("Local"));
    // Index 3 is past the last of the three groups.
    QVERIFY(!s.vbGetConferenceGroup(3, groupName));
    QVERIFY(s.AddConferenceToGroup(1, 12));
    QVERIFY(s.AddConferenceToGroup(1, 3));
    QVERIFY(s.AddConferenceToGroup(1, 3));  // twice is once
    QVERIFY(!s.AddConferenceToGroup(1, 4));  // no such conference
    QVERIFY(!s.AddConferenceToGroup(7, 3));  // no such group

    // Group 0 holds every conference, in ascending order, even though 5 was added first.
    QCOMPARE(Enumerate(s, 0), QList<int>({0, 3, 5, 12}));
    // Ascending although 12 was added first, and 3 appears once despite being added twice.
    QCOMPARE(Enumerate(s, 1), QList<int>({3, 12}));
    QCOMPARE(Enumerate(s, 2), QList<int>());
    // An unknown group gives an empty list, not an error.
    QCOMPARE(Enumerate(s, 9), QList<int>());
    QCOMPARE(s.GetNextConference(0, 0, 12), -1);
    QCOMPARE(s.GetNextConference(0, 0, 4), 5);  // from any number, not only members
}

// Runs with a non-GUI application object, since nothing here needs a display.
QTEST_GUILESS_MAIN(TestWcsrvBase)
#include "tst_wcsrv_base.moc"
