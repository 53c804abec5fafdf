// What only a base on a PostgreSQL server has: names that are connection
// strings (and their masked passwords), libpq's own ways of finding a server,
// the schema a base lives in, notices of changes made outside the library,
// locks and read-only access, and a connection the server drops (also when a
// batch begins).
#include "wcsrv_testbase.h"

#include "wcsrv/pg_conn.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cstdlib>
#include <map>

using namespace wcsrv;

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The fields of a connection string or URI, as libpq reads them.
std::map<std::string, std::string> Fields(const std::string& conninfo) {
    std::map<std::string, std::string> out;
    char* err = nullptr;
    if (PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &err)) {
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val) out[o->keyword] = o->val;
        PQconninfoFree(options);
    }
    PQfreemem(err);
    return out;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A database of its own in another encoding on the test server, dropped
// again at the end.
class OtherDatabase {
public:
    explicit OtherDatabase(const char* encoding)
        : server_(Env("WREN_TEST_PG")),
          db_("wt_" + QByteArray(encoding).toLower().replace('_', "").toStdString() + "_" +
              std::to_string(QCoreApplication::applicationPid())) {
        wren::test::RunSql(server_, "DROP DATABASE IF EXISTS " + db_);
        made_ = wren::test::RunSql(server_, "CREATE DATABASE " + db_ + " ENCODING '" + encoding +
                                                "' TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'");
    }
    ~OtherDatabase() { wren::test::RunSql(server_, "DROP DATABASE IF EXISTS " + db_ + " WITH (FORCE)"); }
    bool made() const { return made_; }
    std::string name() const { return server_ + " dbname=" + db_; }

private:
    std::string server_, db_;
    bool made_ = false;
};

// The ids of the messages of conference 1 whose text holds query.
std::vector<int32_t> TextHits(Server& s, std::string_view query) {
    std::vector<TMsgHeader> hits;
    if (!s.TextSearch({1}, query, {}, 100, hits)) return {-static_cast<int32_t>(s.GetLastError())};
    std::vector<int32_t> ids;
    for (const TMsgHeader& h : hits) ids.push_back(h.Id);
    return ids;
}

}  // namespace

// Each part that needs the server skips without one (baseNames needs none).
#define REQUIRE_SERVER()                                                                          \
    do {                                                                                          \
        if (Env("WREN_TEST_PG").empty()) QSKIP("This part needs a PostgreSQL server (WREN_TEST_PG)"); \
    } while (false)

class TestWcsrvPostgres : public QObject {
    Q_OBJECT

private slots:
    void baseNames_data();
    void baseNames();
    void reasonsNeverShowPasswords_data();
    void reasonsNeverShowPasswords();
    void libpqFindsTheServerItsOwnWays();
    void createAndRemoveKeepToTheirSchema();
    void plainSqlChangesReachAListing();
    void idleConnectionHearsNoOtherBase();
    void lockedConferenceIsSaidSo();
    void readOnlyIsSaidSo_data();
    void readOnlyIsSaidSo();
    void droppedConnection();
    void batchThatCannotBeginWritesNothing();
    void encodingsThatKeepEveryLetter();
    void otherEncodingsAreRefused();
};

void TestWcsrvPostgres::baseNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("shown");
    QTest::newRow("file") << "/home/sysop/base.wcdb" << false << "/home/sysop/base.wcdb";
    QTest::newRow("relative file") << "base.wcdb" << false << "base.wcdb";
    QTest::newRow("file named like a pair") << "./dbname=x" << false << "./dbname=x";
    QTest::newRow("pair of no libpq keyword") << "colour=red" << false << "colour=red";
    QTest::newRow("keyword in capitals") << "HOST=db" << false << "HOST=db";
    QTest::newRow("URI") << "postgresql://db.example/wren" << true << "postgresql://db.example/wren";
    QTest::newRow("short URI scheme") << "postgres://db/wren" << true << "postgres://db/wren";
    QTest::newRow("URI password") << "postgresql://sysop:secret@db:5432/wren?sslmode=require" << true
                                  << "postgresql://sysop:****@db:5432/wren?sslmode=require";
    QTest::newRow("URI password with colons") << "postgresql://sysop:se:cr:et@db/wren" << true
                                              << "postgresql://sysop:****@db/wren";
    QTest::newRow("URI password to an address") << "postgresql://sysop:secret@[::1]:5432/wren" << true
                                                << "postgresql://sysop:****@[::1]:5432/wren";
    QTest::newRow("URI password parameter") << "postgresql://db/wren?user=sysop&password=secret&sslmode=verify-full"
                                            << true
                                            << "postgresql://db/wren?user=sysop&password=****&sslmode=verify-full";
    QTest::newRow("URI encoded parameter name") << "postgresql://db/wren?pass%77ord=secret" << true
                                                << "postgresql://db/wren?pass%77ord=****";
    QTest::newRow("URI user without password") << "postgresql://sysop@db/wren" << true << "postgresql://sysop@db/wren";
    QTest::newRow("pairs") << "host=db dbname=wren password=secret sslmode=require" << true
                           << "host=db dbname=wren password=**** sslmode=require";
    QTest::newRow("quoted password") << "dbname=wren password = 'se cr\\'et' user=sysop" << true
                                     << "dbname=wren password = **** user=sysop";
    QTest::newRow("service") << "service=wren" << true << "service=wren";
    QTest::newRow("unreadable pairs") << "host=db password='secret" << true
                                      << "(a connection string libpq cannot read)";
    QTest::newRow("slash in the URI password") << "postgresql://sysop:secret/x@db/wren" << true
                                               << "postgresql://sysop:****@db/wren";
    QTest::newRow("at in the URI password") << "postgresql://sysop:se@secret@db/wren" << true
                                            << "postgresql://sysop:****@db/wren";
    QTest::newRow("undecodable URI password") << "postgresql://sysop:abc%zzsecret@db/wren" << true
                                              << "postgresql://sysop:****@db/wren";
    QTest::newRow("unclosed address") << "postgresql://sysop:secret@[::1/wren" << true << "postgresql://sysop:****@[::1/wren";
    QTest::newRow("ssl key password") << "host=db sslpassword=secret dbname=wren" << true
                                      << "host=db sslpassword=**** dbname=wren";
    QTest::newRow("URI ssl key password") << "postgresql://db/wren?sslpassword=secret&sslmode=require" << true
                                          << "postgresql://db/wren?sslpassword=****&sslmode=require";
}

// Names libpq cannot read, or reads otherwise than written, fail before any
// server is asked; its reasons quote pieces of the name, which may be the
// password. None of it reaches the caller.
void TestWcsrvPostgres::reasonsNeverShowPasswords_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("secrets");  // what must never be shown
    QTest::newRow("undecodable URI password") << "postgresql://wren:abc%zzSECRET1@127.0.0.1:1/wren"
                                              << QStringList{"SECRET1", "abc%zz"};
    QTest::newRow("unclosed address") << "postgresql://wren:SECRET1@[::1/wren" << QStringList{"SECRET1"};
    QTest::newRow("slash in the URI password") << "postgresql://wren:Xq/SECRET1@127.0.0.1:1/wren"
                                               << QStringList{"SECRET1", "Xq"};
    QTest::newRow("blank in an unquoted password") << "host=127.0.0.1 port=1 password = Xq SECRET1 dbname=wren"
                                                   << QStringList{"SECRET1", "Xq"};
    QTest::newRow("unterminated quote") << "host=127.0.0.1 port=1 password='SECRET1 dbname=wren" << QStringList{"SECRET1"};
    // The password typed into the next field as well: libpq quotes that field.
    QTest::newRow("password in the port") << "host=127.0.0.1 password=SECRET1 port=SECRET1x dbname=wren"
                                          << QStringList{"SECRET1"};
}

void TestWcsrvPostgres::reasonsNeverShowPasswords() {
    QFETCH(QString, name);
    QFETCH(QStringList, secrets);
    const std::string n = name.toStdString();
    std::string why, created;
    QVERIFY(!WildcatServerConnect(n.c_str(), &why));
    QVERIFY(!Server::CreateBase(n, "S", "B", 437, &created));
    for (const std::string& said : {why, created}) {
        QVERIFY(!said.empty());
        for (const QString& secret : secrets) QVERIFY2(!QString::fromStdString(said).contains(secret), said.c_str());
    }
    QVERIFY2(why.find("connect") != std::string::npos, why.c_str());
    // A password libpq would read as part of the address is never sent to it.
    if (name.contains("Xq/")) QVERIFY2(why.find("percent-encoded (%40, %2F)") != std::string::npos, why.c_str());
}

void TestWcsrvPostgres::baseNames() {
    QFETCH(QString, name);
    QFETCH(bool, postgres);
    QFETCH(QString, shown);
    const std::string n = name.toStdString();
    QCOMPARE(IsPostgresBaseName(n), postgres);
    QCOMPARE(QString::fromStdString(DisplayBaseName(n)), shown);
    QVERIFY(!QString::fromStdString(DisplayBaseName(n)).contains("secret"));
    QVERIFY(!QString::fromStdString(DisplayBaseName(n)).contains("se:cr"));
}

// A password from a password file, a service file, sslmode: what the
// connection string leaves out, libpq finds as it always does.
void TestWcsrvPostgres::libpqFindsTheServerItsOwnWays() {
    REQUIRE_SERVER();
    const std::string uri = Env("WREN_TEST_PG_PASSWORD_URI");
    if (uri.empty()) QSKIP("No password-protected role given (WREN_TEST_PG_PASSWORD_URI)");
    TempBase b;
    QVERIFY(b.server);
    auto f = Fields(uri);
    QVERIFY(!f["password"].empty());
    const std::string host = f["host"], port = f["port"], user = f["user"], db = f["dbname"];
    // The role reads the base through its own schema grant.
    const std::string schema = wren::test::SchemaName(b.path);
    QVERIFY(wren::test::RunSql(b.path, "GRANT USAGE ON SCHEMA " + schema + " TO " + user +
                                           "; GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO " + user));
    const std::string options = "options='-csearch_path=" + schema + "'";
    const std::string withoutPassword = "host=" + host + " port=" + port + " user=" + user + " dbname=" + db;

    auto opens = [](const std::string& name) {
        auto s = WildcatServerConnect(name.c_str());
        TMakewild mw;
        return s && s->vbGetMakewild(mw) && mw.SysopName.str() == "The Sysop";
    };
    QTemporaryDir dir;
    const QString passFile = dir.filePath("pgpass");
    {
        QFile pf(passFile);
        QVERIFY(pf.open(QIODevice::WriteOnly));
        pf.write(QByteArray::fromStdString(host + ":" + port + ":" + db + ":" + user + ":" + f["password"] + "\n"));
        pf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const ScopedEnv noPassFile("PGPASSFILE", dir.filePath("none").toLocal8Bit());
    QVERIFY(!opens(withoutPassword + " " + options));                      // no password anywhere
    QVERIFY(opens(withoutPassword + " password=" + f["password"] + " " + options));
    QVERIFY(!opens(withoutPassword + " password=wrong " + options));
    {
        const ScopedEnv passwords("PGPASSFILE", passFile.toLocal8Bit());
        QVERIFY(opens(withoutPassword + " " + options));
        QVERIFY(!opens(withoutPassword + " sslmode=require " + options));  // the test server has no TLS
    }
    const QString serviceFile = dir.filePath("services");
    {
        QFile sf(serviceFile);
        QVERIFY(sf.open(QIODevice::WriteOnly));
        sf.write(QByteArray::fromStdString("[wren]\nhost=" + host + "\nport=" + port + "\nuser=" + user +
                                           "\ndbname=" + db + "\npassword=" + f["password"] + "\n"));
    }
    const ScopedEnv services("PGSERVICEFILE", serviceFile.toLocal8Bit());
    QVERIFY(opens("service=wren " + options));
    QVERIFY(!opens("service=other " + options));
}

void TestWcsrvPostgres::createAndRemoveKeepToTheirSchema() {
    REQUIRE_SERVER();
    QTemporaryDir dir;
    const std::string name = wren::test::NewBaseName(dir.path().toStdString(), "");
    QVERIFY(wren::test::RunSql(name, "CREATE TABLE accounts(id integer)"));
    std::string error;
    QVERIFY(!Server::CreateBase(name, "S", "B", 437, &error));
    QVERIFY2(error.find("holds other tables") != std::string::npos, error.c_str());
    QVERIFY(!Server::RemoveBase(name, &error));  // not a base: left alone
    QCOMPARE(wren::test::SchemaTables(name), std::string("accounts"));

    QVERIFY(wren::test::RunSql(name, "DROP TABLE accounts"));
    QVERIFY(!Server::BaseExists(name));
    QVERIFY2(Server::CreateBase(name, " Sysop ", "B", 866, &error, true), error.c_str());
    QVERIFY(Server::BaseExists(name));
    QVERIFY(!Server::CreateBase(name, "S", "B", 437, &error));
    QVERIFY2(error.find("exists there already") != std::string::npos, error.c_str());
    {
        auto s = WildcatServerConnect(name.c_str());
        QVERIFY(s);
        QCOMPARE(s->GetServerCodePage(), 866);
        TUser sysop;  // made with the base, as a file base makes it
        QVERIFY(s->vbGetUserByName("SYSOP", sysop));
        QCOMPARE(sysop.RealName.str(), std::string("Sysop"));
        QCOMPARE(sysop.LinesPerPage, TUser{}.LinesPerPage);
    }
    // Another schema of the same database sees none of it.
    const std::string other = wren::test::NewBaseName(dir.path().toStdString(), "");
    QVERIFY(!WildcatServerConnect(other.c_str()));
    QVERIFY(Server::CreateBase(other, "Other", "B", 437));

    QVERIFY2(Server::RemoveBase(name, &error), error.c_str());
    QCOMPARE(wren::test::SchemaTables(name), std::string());
    QVERIFY(!WildcatServerConnect(name.c_str()));
    auto still = WildcatServerConnect(other.c_str());
    QVERIFY(still);
    TMakewild mw;
    QVERIFY(still->vbGetMakewild(mw));
    QCOMPARE(mw.SysopName.str(), std::string("Other"));
}

// The read-ahead learns of changes from the server's notices, whoever makes
// them: here a statement that bypasses the library.
void TestWcsrvPostgres::plainSqlChangesReachAListing() {
    REQUIRE_SERVER();
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    {
        Server::Batch batch(s);
        for (int i = 0; i < 50; ++i) QVERIFY(Post(s, 1, "From", "To", "Subject").Id);
        QVERIFY(batch.commit());
    }
    TMsgHeader h;
    QVERIFY(s.vbMessageSearch(1, 0, 5, "", h));
    QCOMPARE(h.Id, 1);
    QVERIFY(wren::test::RunSql(b.path, "UPDATE messages SET received = 1 WHERE id = 2; "
                                       "DELETE FROM messages WHERE id = 3"));
    QTRY_VERIFY(s.vbMessageSearch(1, 2, 5, "", h) && h.Id == 2 && h.Received == 1);
    QVERIFY(s.vbMessageSearch(1, 3, 5, "", h));
    QCOMPARE(h.Id, 4);
}

// Many bases share a database. A connection left idle (a reader looking at
// one message) hears nothing of the others' writes: thousands of commits
// elsewhere would otherwise fill its socket until its server process stalls
// writing to it, and a stalled process holds up DROP DATABASE for everybody.
void TestWcsrvPostgres::idleConnectionHearsNoOtherBase() {
    REQUIRE_SERVER();
    TempBase quiet, busy;
    QVERIFY(quiet.server && busy.server);
    const std::string tag = "wren_idle_" + std::to_string(QCoreApplication::applicationPid());
    auto idle = WildcatServerConnect((quiet.path + " application_name=" + tag).c_str());
    QVERIFY(idle);
    // Every statement on the messages is announced, once per commit.
    std::string commits;
    for (int i = 0; i < 20000; ++i) commits += "BEGIN; UPDATE messages SET received = received WHERE false; COMMIT; ";
    std::string error;
    QVERIFY2(wren::test::RunSql(busy.path, commits, &error), error.c_str());
    wcsrv::pg::Connection probe(Env("WREN_TEST_PG"));
    QVERIFY(probe.connected());
    const std::string waiting = "SELECT coalesce(wait_event, '') FROM pg_stat_activity WHERE application_name = '" + tag + "'";
    QDeadlineTimer deadline(2000);
    do {
        wcsrv::pg::Result r = probe.exec(waiting);
        QVERIFY(r.ok() && r.rows() == 1);
        QVERIFY2(r.bytes(0, 0) != "ClientWrite", "the idle connection's server process stalls writing to it");
        QThread::msleep(100);
    } while (!deadline.hasExpired());
}

// Another machine's batch holds the conference: a post waits as long as the
// connection string says, then fails as a locked base, storing nothing.
void TestWcsrvPostgres::lockedConferenceIsSaidSo() {
    REQUIRE_SERVER();
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 1));
    const std::string impatient = b.path + " options='-c lock_timeout=200ms -csearch_path=" +
                                  wren::test::SchemaName(b.path) + "'";
    auto waiting = WildcatServerConnect(impatient.c_str());
    QVERIFY(waiting);
    {
        Server::Batch batch(*b.server);
        QVERIFY(batch.ok());
        QVERIFY(Post(*b.server, 1, "A", "B", "in the batch").Id);
        QCOMPARE(Post(*waiting, 1, "C", "D", "waits").Id, 0);
        QCOMPARE(waiting->GetLastError(), uint32_t(WC_BASE_LOCKED));
        QVERIFY(batch.commit());
    }
    QVERIFY(Post(*waiting, 1, "C", "D", "after the batch").Id);
    QCOMPARE(ListIds(*waiting, 1, MsgSearchBase, "").size(), std::size_t(2));
}

// A connection that may read the base but not change it: a post fails as
// on a read-only base file, storing nothing, and reading goes on.
void TestWcsrvPostgres::readOnlyIsSaidSo_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only transactions") << "transactions";
    QTest::newRow("role without write rights") << "role";
}

void TestWcsrvPostgres::readOnlyIsSaidSo() {
    REQUIRE_SERVER();
    QFETCH(QString, how);
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 1));
    QVERIFY(Post(*b.server, 1, "A", "B", "before").Id);
    const std::string schema = wren::test::SchemaName(b.path);
    std::string name;
    if (how == "transactions") {
        name = b.path + " options='-c default_transaction_read_only=on -csearch_path=" + schema + "'";
    } else {
        const std::string uri = Env("WREN_TEST_PG_PASSWORD_URI");
        if (uri.empty()) QSKIP("No password-protected role given (WREN_TEST_PG_PASSWORD_URI)");
        QVERIFY(wren::test::RunSql(b.path, "GRANT USAGE ON SCHEMA " + schema + " TO wren_pw; "
                                           "GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO wren_pw"));
        name = wren::test::InSchemaOf(uri, b.path);
    }
    auto reader = WildcatServerConnect(name.c_str());
    QVERIFY(reader);
    QCOMPARE(Post(*reader, 1, "C", "D", "refused").Id, 0);
    QCOMPARE(reader->GetLastError(), uint32_t(WC_READ_ONLY));
    QCOMPARE(ListIds(*reader, 1, MsgSearchBase, "").size(), std::size_t(1));
    QCOMPARE(ListIds(*b.server, 1, MsgSearchBase, "").size(), std::size_t(1));
}

// The server ends the session: an operation may fail, but none reports
// success for what was not stored, and the next one connects again.
void TestWcsrvPostgres::droppedConnection() {
    REQUIRE_SERVER();
    QTemporaryDir dir;
    const std::string name = wren::test::NewBaseName(dir.path().toStdString(), "");
    QVERIFY(Server::CreateBase(name, "S", "B", 437));
    const std::string tagged = name + " application_name=wt_dropped_" + std::to_string(QCoreApplication::applicationPid());
    auto s = WildcatServerConnect(tagged.c_str());
    QVERIFY(s);
    QVERIFY(AddConf(*s, 1));
    const std::string kill = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'wt_dropped_" +
                             std::to_string(QCoreApplication::applicationPid()) + "'";
    auto other = WildcatServerConnect(name.c_str());
    QVERIFY(other);

    // In a batch: the commit fails and nothing is stored.
    {
        Server::Batch batch(*s);
        QVERIFY(Post(*s, 1, "A", "B", "lost with the session").Id);
        QVERIFY(wren::test::RunSql(name, kill));
        QVERIFY(!batch.commit());
    }
    QCOMPARE(other->GetMsgIdFromNumber(1, 1), 0);

    // Alone: a post that reports success is stored; one that fails is not.
    QVERIFY(wren::test::RunSql(name, kill));
    int stored = 0;
    for (int i = 0; i < 3; ++i) {
        TMsgHeader h = Post(*s, 1, "A", "B", "after the drop");
        if (h.Id) {
            ++stored;
            TMsgHeader check;
            QVERIFY(other->vbGetMessageById(1, h.Id, check));
        }
    }
    QVERIFY(stored >= 2);  // at most the first one fails
    QCOMPARE(int(ListIds(*other, 1, 5, "").size()), stored);
}

// The server cannot be reached when a batch begins: the batch is refused,
// and the writes that follow in it are not stored one by one once the
// server takes the connection again.
void TestWcsrvPostgres::batchThatCannotBeginWritesNothing() {
    REQUIRE_SERVER();
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 1));
    // A role of this test's own, with the rights of the base's owner: only
    // its sessions are ended and refused.
    const std::string role = "wt_nobegin_" + std::to_string(QCoreApplication::applicationPid());
    QVERIFY(wren::test::RunSql(b.path, "DROP ROLE IF EXISTS " + role + "; DO $$ BEGIN EXECUTE format("
                                       "'CREATE ROLE %I LOGIN IN ROLE %I', '" + role + "', current_user); END $$"));
    struct DropRole {
        std::string base, role;
        ~DropRole() { wren::test::RunSql(base, "DROP ROLE IF EXISTS " + role); }
    } dropRole{b.path, role};
    auto s = WildcatServerConnect((b.path + " user=" + role).c_str());
    QVERIFY(s);
    QVERIFY(Post(*s, 1, "A", "B", "before").Id);

    QVERIFY(wren::test::RunSql(b.path, "ALTER ROLE " + role + " NOLOGIN; SELECT pg_terminate_backend(pid, 10000) "
                                       "FROM pg_stat_activity WHERE usename = '" + role + "'"));
    {
        Server::Batch batch(*s);
        QVERIFY(!batch.ok());
        const uint32_t refused = s->GetLastError();
        QVERIFY(refused != WC_OK);
        QVERIFY(wren::test::RunSql(b.path, "ALTER ROLE " + role + " LOGIN"));
        QCOMPARE(Post(*s, 1, "A", "B", "first").Id, 0);
        QCOMPARE(Post(*s, 1, "A", "B", "second").Id, 0);
        QCOMPARE(s->GetLastError(), refused);
        QVERIFY(!batch.commit());
    }
    QCOMPARE(ListIds(*b.connect(), 1, MsgSearchBase, "").size(), std::size_t(1));
    // Once the batch is gone the context connects again and works.
    QVERIFY(Post(*s, 1, "A", "B", "later").Id);
    QCOMPARE(ListIds(*b.connect(), 1, MsgSearchBase, "").size(), std::size_t(2));
}

// Code page 437 letters of every kind ("straße" with its 0xE1, Greek alpha
// and omega) are stored and found whatever the client's encoding is set to,
// and in a database of either encoding that keeps every letter.
void TestWcsrvPostgres::encodingsThatKeepEveryLetter() {
    REQUIRE_SERVER();
    const std::string text = "Die Stra\xE1" "e, \xE0 und \xEA.";
    auto postAndFind = [&](const std::string& name) {
        auto s = WildcatServerConnect(name.c_str());
        QVERIFY(s && AddConf(*s, 1));
        const int32_t id = Post(*s, 1, "A", "B", "letters", text).Id;
        QVERIFY(id);
        for (const char* query : {"straße", "stra*", "α", "Ω", "\"die straße\""})
            QVERIFY2(TextHits(*s, query) == Ids({id}), query);
        std::string stored;
        QVERIFY(s->vbGetText(MessageTextPath(1, id), stored));
        QCOMPARE(stored, text);
    };
    {
        const ScopedEnv latin1("PGCLIENTENCODING", "LATIN1");
        TempBase b;
        QVERIFY(b.server);
        postAndFind(b.path);
    }
    OtherDatabase ascii("SQL_ASCII");
    QVERIFY(ascii.made());
    std::string error;
    QVERIFY2(Server::CreateBase(ascii.name(), "S", "B", 437, &error), error.c_str());
    postAndFind(ascii.name());
}

// A database whose encoding cannot hold every letter of the code pages is
// refused when a base is made there, and a base made there before is
// refused when opened, both saying why.
void TestWcsrvPostgres::otherEncodingsAreRefused() {
    REQUIRE_SERVER();
    OtherDatabase latin1("LATIN1");
    QVERIFY(latin1.made());
    std::string error;
    QVERIFY(!Server::CreateBase(latin1.name(), "S", "B", 437, &error));
    QVERIFY2(error.find("LATIN1") != std::string::npos && error.find("UTF8") != std::string::npos, error.c_str());
    QVERIFY(!Server::BaseExists(latin1.name()));

    // A base moved there as it is, the way pg_dump moves one.
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1) && Post(*b.server, 1, "A", "B", "before").Id);
    const QString schema = QString::fromStdString(wren::test::SchemaName(b.path));
    auto move = [&](const std::string& from, const std::string& to) {
        QProcess dump, restore;
        dump.setStandardOutputProcess(&restore);
        dump.start("pg_dump", {"--no-owner", "--schema=" + schema, "--dbname=" + QString::fromStdString(from)});
        restore.start("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "--dbname=" + QString::fromStdString(to)});
        return dump.waitForFinished(60000) && dump.exitCode() == 0 && restore.waitForFinished(60000) &&
               restore.exitCode() == 0;
    };
    QVERIFY(move(Env("WREN_TEST_PG"), latin1.name()));
    const std::string moved = wren::test::InSchemaOf(latin1.name(), b.path);
    QCOMPARE(Server::BaseExists(moved), true);
    std::string why;
    QVERIFY(!WildcatServerConnect(moved.c_str(), &why));
    QVERIFY2(why.find("LATIN1") != std::string::npos && why.find("UTF8") != std::string::npos, why.c_str());

    // Moved on as the reason says, it opens again, whole.
    OtherDatabase utf8("UTF8");
    QVERIFY(utf8.made() && move(latin1.name(), utf8.name()));
    auto again = WildcatServerConnect(wren::test::InSchemaOf(utf8.name(), b.path).c_str(), &why);
    QVERIFY2(again, why.c_str());
    QCOMPARE(ListIds(*again, 1, MsgSearchBase, "").size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestWcsrvPostgres)
#include "tst_wcsrv_postgres.moc"
