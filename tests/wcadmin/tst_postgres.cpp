// wcadmin with a base on PostgreSQL: copying whole bases between a file and
// the server and back, comparing them, refusing to copy onto anything, and
// never showing a password of a base's name.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "basehelpers.h"
#include "runwcadmin.h"
#include "tests/support/fixtures.h"
#include "wcsrv/codepage.h"
#include "wcsrv/pg_conn.h"

using namespace wcsrv;

namespace {

using wcadmintest::Result;
using wcadmintest::Run;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Runs wcadmin on a base; the result when it exits 0, else a failed check.
#define WCADMIN_OK(base, ...)                                                                     \
    [&] {                                                                                         \
        const Result r = Run(QStringList{"--base", Q(base)} + QStringList{__VA_ARGS__});          \
        if (r.exitCode != 0) qWarning("wcadmin %s: %s", #__VA_ARGS__, qPrintable(r.err));         \
        return r;                                                                                 \
    }()

std::string Pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

bool WriteServerFile(Server& s, const std::string& path, const std::string& data) {
    const int32_t h = s.WcCreateFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    uint32_t written = 0;
    const bool ok = h > 0 && s.WcWriteFile(h, data.data(), static_cast<uint32_t>(data.size()), written) &&
                    written == data.size();
    return s.WcCloseHandle(h) && ok;
}

}  // namespace

class TestWcadminPostgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void squishBaseThereAndBack();
    void verifyFindsDifferences_data();
    void verifyFindsDifferences();
    void copyRefusesAndCleansUp();
    void copyTakesTextsOfAnySize();
    void copyCutOffByTheServerLeavesNothing();
    void passwordsAreNeverShown();
    void namesLibpqMisreadsHideTheirPasswords();
    void bulkLoadsLeaveFreshStatistics();

private:
    // A file base with the Squish echo and something of every kind.
    std::string fullFileBase(const QString& file);
    QTemporaryDir dir_;
};

void TestWcadminPostgres::initTestCase() {
    if (qEnvironmentVariableIsEmpty("WREN_TEST_PG")) QSKIP("No PostgreSQL server given (WREN_TEST_PG)");
    QVERIFY(dir_.isValid());
}

std::string TestWcadminPostgres::fullFileBase(const QString& file) {
    const std::string base = dir_.filePath(file).toStdString();
    if (!Server::CreateBase(base, "Sysop", "Wren Test", 866)) return {};
    auto s = WildcatServerConnect(base.c_str());
    TConfDesc d;
    d.Number = 20;
    d.Name.set("RU.LINUX.CHAINIK");
    d.EchoTag.set("RU.LINUX.CHAINIK");
    TConfDesc mail;
    mail.Number = 1;
    mail.Name.set("Netmail");
    mail.Mode = ConfModeFidoNetmail;
    if (!s || !s->AddConference(d) || !s->AddConference(mail) || s->AddConferenceGroup("Echoes") != 1 ||
        !s->AddConferenceToGroup(1, 20) || !s->AddSecurityProfile("Normal") || !s->AddAccessProfile("Everyone"))
        return {};
    TUser u;
    u.Name.set(Utf8ToCodePage("Иван Петров", 866));
    u.City.set("Bern");
    u.Birthday = 131000000000000000ull;
    if (!s->AddUser(u, "s3cret") || !s->SetUserVariable(u.Id, "Profile", "Notes", std::string("a\0b\r\n", 5)) ||
        !s->SetUserLastRead(u.Id, 20, 7) || !s->SetUserConfFlags(u.Id, 20, 3))
        return {};
    s.reset();
    if (Run({"--base", Q(base), "import", "squish", "--conf", "20",
             wren::test::fixturePath("squish/ru.linux.chainik")})
            .exitCode != 0)
        return {};
    s = WildcatServerConnect(base.c_str());
    // Attachments of one and of several chunks, an empty file, and a deleted
    // message: the id counter runs ahead of the highest id left.
    TMsgHeader h;
    h.Conference = 1;
    h.From.Name.set("Sysop");
    h.To.Name.set(Utf8ToCodePage("Иван Петров", 866));
    h.AttachedFile.set("BIG.BIN");
    if (!s->vbAddMessage(h, "see attachment\r\n") ||
        !WriteServerFile(*s, AttachmentPath(1, h.Id), Pattern(3 * 64 * 1024 + 77, 5)) ||
        !WriteServerFile(*s, "wc:\\conf(1)\\empty", "") || !WriteServerFile(*s, "wc:\\Conf(1)\\tiny", std::string("\0\xff", 2)))
        return {};
    TMsgHeader gone;
    gone.Conference = 1;
    if (!s->vbAddMessage(gone, "deleted") || !s->vbDeleteMessage(gone)) return {};
    return base;
}

// Copied to the server and back, the base is the same record for record and
// byte for byte, and gives out the same next ids.
void TestWcadminPostgres::squishBaseThereAndBack() {
    WREN_REQUIRE_FIXTURES();
    const std::string a = fullFileBase("a.wcdb");
    QVERIFY(!a.empty());
    const std::string pg = wcadmintest::BaseName(dir_.filePath("pg"));
    const std::string c = dir_.filePath("c.wcdb").toStdString();

    Result r = Run({"copy", Q(a), Q(pg)});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith("copied 2 conferences, 2 groups, 1 users, 1835 messages, 1 pointers, 1 user variables, "
                              "2 profiles, 1838 files ("),
             qPrintable(r.out));
    r = Run({"copy", Q(pg), Q(c)});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    for (const auto& [x, y] : {std::pair{a, c}, std::pair{a, pg}}) {
        r = Run({"verify", Q(x), Q(y)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith("the same: 2 conferences"));
    }

    // Through the operations too: listings, a message with its text, the
    // user with his password, and the same ids for what comes next.
    const QString listed = WCADMIN_OK(a, "list", "--conf", "20").out;
    QCOMPARE(listed.count('\n'), 1834);
    for (const std::string& base : {pg, c}) {
        QCOMPARE(WCADMIN_OK(base, "list", "--conf", "20").out, listed);
        QCOMPARE(WCADMIN_OK(base, "show", "--conf", "20", "--number", "1000").out,
                 WCADMIN_OK(a, "show", "--conf", "20", "--number", "1000").out);
        QCOMPARE(WCADMIN_OK(base, "user", "check-password", "Иван Петров", "S3CRET").exitCode, 0);
        QCOMPARE(WCADMIN_OK(base, "lastread", "get", "Иван Петров", "20").out, QString("7\n"));
    }
    // The keys the searches use are made again on the other side.
    TMsgHeader first;
    QVERIFY(WildcatServerConnect(a.c_str())->vbMessageSearch(20, 0, 1, "", first));
    const std::string author = first.From.Name.str();
    auto searchCounts = [&](const std::string& base) {
        auto s = WildcatServerConnect(base.c_str());
        std::vector<int> counts;
        TMsgHeader h;
        for (auto [flags, text] : {std::pair{3u, author}, std::pair{5u, std::string("ALL")},
                                   std::pair{9u, std::string("LINUX")}, std::pair{15u, std::string("linux")}}) {
            int n = 0;
            for (int32_t id = 0; s && s->vbMessageSearch(20, id, flags, text, h); id = h.Id + 1) ++n;
            counts.push_back(n);
        }
        return counts;
    };
    const std::vector<int> counts = searchCounts(a);
    QVERIFY(counts[0] > 1 && counts[1] > 100 && counts[2] > 10 && counts[3] >= counts[2]);
    QCOMPARE(searchCounts(pg), counts);
    QCOMPARE(searchCounts(c), counts);

    const QString nextA = WCADMIN_OK(a, "post", "--conf", "1", "--from", "Sysop", "--to", "All", "--subject", "next",
                                     "--file", "-").out;
    QVERIFY(nextA.startsWith("message id "));
    for (const std::string& base : {pg, c})
        QCOMPARE(WCADMIN_OK(base, "post", "--conf", "1", "--from", "Sysop", "--to", "All", "--subject", "next",
                            "--file", "-").out,
                 nextA);
}

void TestWcadminPostgres::verifyFindsDifferences_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("where");
    QTest::newRow("a flag") << "UPDATE messages SET received = 1 WHERE id = 2"
                            << "the messages differ at row 2 (id 2), in received: 0 against 1";
    QTest::newRow("a byte of a text") << "UPDATE file_chunks SET data = set_byte(data, 3, get_byte(data, 3) # 1) "
                                         "WHERE file_id = (SELECT id FROM files WHERE path = convert_to('wc:\\conf(1)\\message(3)', 'UTF8'))"
                                      << "the files differ at row 3 (path \"wc:\\conf(1)\\message(3)\"), in data";
    QTest::newRow("a missing pointer") << "DELETE FROM pointers" << "the pointers and flags differ: the first base has more";
    QTest::newRow("the id counter") << "SELECT setval('users_id_seq', 40)" << "the id counters differ at row 2 (name \"users\"), in value: 1 against 40";
}

void TestWcadminPostgres::verifyFindsDifferences() {
    QFETCH(QString, sql);
    QFETCH(QString, where);
    const std::string a = dir_.filePath("small.wcdb").toStdString();
    if (!QFile::exists(Q(a))) {
        QVERIFY(Server::CreateBase(a, "Sysop", "BBS", 437));
        auto s = WildcatServerConnect(a.c_str());
        TConfDesc d;
        d.Number = 1;
        QVERIFY(s->AddConference(d));
        TUser u;
        u.Name.set("Reader");
        QVERIFY(s->AddUser(u, ""));
        QVERIFY(s->SetUserLastRead(u.Id, 1, 2));
        for (int i = 0; i < 3; ++i) {
            TMsgHeader h;
            h.Conference = 1;
            QVERIFY(s->vbAddMessage(h, "text " + std::to_string(i)));
        }
    }
    const std::string pg = wcadmintest::BaseName(dir_.filePath("pg"));
    QCOMPARE(Run({"copy", Q(a), Q(pg)}).exitCode, 0);
    QCOMPARE(Run({"verify", Q(a), Q(pg)}).exitCode, 0);
    std::string error;
    QVERIFY2(wren::test::RunSql(pg, sql.toStdString(), &error), error.c_str());
    const Result r = Run({"verify", Q(a), Q(pg)});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains(where), qPrintable(r.err));
}

void TestWcadminPostgres::copyRefusesAndCleansUp() {
    const std::string a = dir_.filePath("refuse.wcdb").toStdString();
    QVERIFY(Server::CreateBase(a, "Sysop", "BBS", 437));
    {
        auto s = WildcatServerConnect(a.c_str());
        TConfDesc d;
        d.Number = 1;
        QVERIFY(s->AddConference(d));
        TMsgHeader h;
        h.Conference = 1;
        QVERIFY(s->vbAddMessage(h, "text"));
    }
    // Onto a base, or a schema holding anything else: refused, left alone.
    const std::string used = wcadmintest::BaseName(dir_.filePath("used"));
    QVERIFY(Server::CreateBase(used, "Other", "BBS", 437));
    const std::string foreign = wcadmintest::BaseName(dir_.filePath("foreign"));
    QVERIFY(wren::test::RunSql(foreign, "CREATE TABLE ledger(n integer); INSERT INTO ledger VALUES (1)"));
    for (const std::string& target : {used, foreign}) {
        const std::string tables = wren::test::SchemaTables(target), bytes = wren::test::BaseBytes(target);
        const Result r = Run({"copy", Q(a), Q(target)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("exists already"), qPrintable(r.err));
        QCOMPARE(wren::test::SchemaTables(target), tables);
        QCOMPARE(wren::test::BaseBytes(target), bytes);
    }
    // From nothing, or to an unreachable server: nothing made anywhere.
    const std::string empty = wcadmintest::BaseName(dir_.filePath("empty"));
    QCOMPARE(Run({"copy", Q(dir_.filePath("missing.wcdb").toStdString()), Q(empty)}).exitCode, 1);
    QCOMPARE(wren::test::SchemaTables(empty), std::string());
    QCOMPARE(Run({"copy", Q(a), "host=" + dir_.filePath("nowhere") + " dbname=x"}).exitCode, 1);
    QCOMPARE(Run({"copy", Q(empty), Q(dir_.filePath("never.wcdb").toStdString())}).exitCode, 1);
    QVERIFY(!QFile::exists(dir_.filePath("never.wcdb")));

    // A row the server refuses half-way through: the half-made base goes again.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(a.c_str(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "PRAGMA foreign_keys = OFF; UPDATE messages SET conf = 99", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    Result r = Run({"copy", Q(a), Q(empty)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("cannot write the messages"), qPrintable(r.err));
    QCOMPARE(wren::test::SchemaTables(empty), std::string());
    // A value of the wrong kind in the file (a text in a number column).
    QCOMPARE(sqlite3_open(a.c_str(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "UPDATE messages SET conf = 1; UPDATE conferences SET mode = 'three'", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    r = Run({"copy", Q(a), Q(empty)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("row 1 of the conferences of the source holds values of the wrong kinds"), qPrintable(r.err));
    QCOMPARE(wren::test::SchemaTables(empty), std::string());
}

// A file base holding a message larger than one message's index entry
// holds goes to PostgreSQL and back whole, searched alike on both.
void TestWcadminPostgres::copyTakesTextsOfAnySize() {
    const std::string file = dir_.filePath("large.wcdb").toStdString();
    QVERIFY(Server::CreateBase(file, "Sysop", "BBS", 437));
    {
        auto s = WildcatServerConnect(file.c_str());
        TConfDesc d;
        d.Number = 1;
        TMsgHeader h;
        h.Conference = 1;
        QVERIFY(s && s->AddConference(d) && s->vbAddMessage(h, wren::test::EncodedAttachmentText(1600000)));
    }
    const std::string pg = wcadmintest::BaseName(dir_.filePath("large"));
    const std::string back = dir_.filePath("large-back.wcdb").toStdString();
    for (const auto& [from, to] : {std::pair{file, pg}, std::pair{pg, back}}) {
        const Result r = Run({"copy", Q(from), Q(to)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }
    for (const std::string& name : {file, pg, back}) {
        auto s = WildcatServerConnect(name.c_str());
        QVERIFY(s);
        std::vector<TMsgHeader> hits;
        QVERIFY(s->TextSearch({1}, "prologue", {}, 10, hits) && hits.size() == 1);
        QVERIFY(s->TextSearch({1}, "finalword", {}, 10, hits) && hits.empty());
    }
}

// The server goes away while a copy writes (its sessions ended, and no new
// one let in, as when it stops): the copy fails, and what it says was made
// is what is there.
void TestWcadminPostgres::copyCutOffByTheServerLeavesNothing() {
    const std::string source = dir_.filePath("cutoff.wcdb").toStdString();
    QVERIFY(wcadmintest::MakeLargeFileBase(source, 300));
    const std::string target = wcadmintest::BaseName(dir_.filePath("cutoff"));
    const std::string role = "wt_cutoff_" + std::to_string(QCoreApplication::applicationPid());
    QVERIFY(wren::test::RunSql(target, "DROP ROLE IF EXISTS " + role + "; DO $$ BEGIN EXECUTE format("
                                       "'CREATE ROLE %I LOGIN IN ROLE %I', '" + role + "', current_user); END $$"));
    QProcess copy;
    copy.start(QStringLiteral(WCADMIN_PATH), {"copy", Q(source), Q(target + " user=" + role)});
    QVERIFY(copy.waitForStarted());
    wcsrv::pg::Connection watch(target);
    auto writing = [&] {
        wcsrv::pg::Result r = watch.exec("SELECT count(*) FROM pg_stat_activity WHERE usename = '" + role +
                                         "' AND query LIKE 'INSERT INTO file_chunks%'");
        return r.ok() && r.rows() == 1 && r.i64(0, 0) > 0;
    };
    QDeadlineTimer deadline(120000);
    while (!writing() && copy.state() == QProcess::Running && !deadline.hasExpired()) QTest::qWait(5);
    QVERIFY2(copy.state() == QProcess::Running, "the copy ended before it could be cut off");
    // Refused first (committed on its own), then cut off.
    QVERIFY(wren::test::RunSql(target, "ALTER ROLE " + role + " NOLOGIN"));
    QVERIFY(wren::test::RunSql(target, "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = '" +
                                           role + "'"));
    QVERIFY(copy.waitForFinished(60000));
    const QString said = QString::fromUtf8(copy.readAllStandardError());
    QCOMPARE(copy.exitCode(), 1);
    QVERIFY2(said.contains("nothing was created"), qPrintable(said));
    QCOMPARE(wren::test::SchemaTables(target), std::string());
    QVERIFY(wren::test::RunSql(target, "ALTER ROLE " + role + " LOGIN"));
}

void TestWcadminPostgres::passwordsAreNeverShown() {
    const std::string uri = qEnvironmentVariable("WREN_TEST_PG_PASSWORD_URI").toStdString();
    if (uri.empty()) QSKIP("No password-protected role given (WREN_TEST_PG_PASSWORD_URI)");
    const std::string password = uri.substr(uri.find(':', 13) + 1, uri.find('@') - uri.find(':', 13) - 1);
    QVERIFY(password.size() >= 8);
    const std::string schemaBase = wcadmintest::BaseName(dir_.filePath("pw"));
    QVERIFY(wren::test::RunSql(schemaBase, "ALTER SCHEMA " + wren::test::SchemaName(schemaBase) + " OWNER TO wren_pw"));
    const std::string base = wren::test::InSchemaOf(uri, schemaBase);
    std::string wrong = base;
    wrong.replace(wrong.find(password), password.size(), "Wr0ngPassw0rd");

    const std::string file = dir_.filePath("pw.wcdb").toStdString();
    struct Case {
        QStringList args;
        int exitCode;
        bool namesTheBase;
    };
    const Case runs[] = {
        {{"--base", Q(base), "init", "--sysop", "Sysop", "--bbs", "BBS"}, 0, true},
        {{"--base", Q(base), "init", "--sysop", "Sysop", "--bbs", "BBS"}, 1, true},
        {{"--base", Q(base), "conf", "add", "1", "Main"}, 0, false},
        {{"--base", Q(wrong), "conf", "list"}, 1, true},
        {{"copy", Q(base), Q(file)}, 0, true},
        {{"verify", Q(file), Q(base)}, 0, false},
        {{"verify", Q(file), Q(wrong)}, 1, true},
        {{"copy", Q(file), Q(base)}, 1, true},
    };
    for (const Case& c : runs) {
        const Result r = Run(c.args);
        const QString all = r.out + r.err;
        QVERIFY2(r.exitCode == c.exitCode, qPrintable(c.args.join(' ') + ": " + all));
        QVERIFY2(!all.contains(Q(password)) && !all.contains("Wr0ngPassw0rd"), qPrintable(all));
        if (c.namesTheBase) QVERIFY2(all.contains("postgresql://wren_pw:****@"), qPrintable(all));
    }
}

// Names libpq cannot read, or reads otherwise than written: its reasons
// quote pieces of them, and none of the password may reach the terminal.
void TestWcadminPostgres::namesLibpqMisreadsHideTheirPasswords() {
    const std::string file = dir_.filePath("misread.wcdb").toStdString();
    QVERIFY(Server::CreateBase(file, "Sysop", "BBS", 437));
    for (const QString& name : {QStringLiteral("postgresql://wren:abc%zzSECRET1@127.0.0.1:1/wren"),
                               QStringLiteral("postgresql://wren:SECRET1@[::1/wren"),
                               QStringLiteral("postgresql://wren:Xq/SECRET1@127.0.0.1:1/wren"),
                               QStringLiteral("host=127.0.0.1 port=1 password = Xq SECRET1 dbname=wren"),
                               QStringLiteral("host=127.0.0.1 port=1 sslpassword=SECRET1 dbname=wren sslmode=bogus")}) {
        for (const QStringList& args : {QStringList{"--base", name, "conf", "list"},
                                        QStringList{"--base", name, "init", "--sysop", "S", "--bbs", "B"},
                                        QStringList{"copy", Q(file), name}, QStringList{"copy", name, Q(file) + ".2"},
                                        QStringList{"verify", name, Q(file)}}) {
            const Result r = Run(args);
            const QString all = r.out + r.err;
            QVERIFY2(r.exitCode == 1 && !all.isEmpty(), qPrintable(args.join(' ') + ": " + all));
            QVERIFY2(!all.contains("SECRET1") && !all.contains("Xq"), qPrintable(all));
        }
    }
}

// A freshly filled base is analysed before wcadmin returns: without
// statistics the planner takes the tables for empty and the client's first
// counts and listings walk whole indexes.
void TestWcadminPostgres::bulkLoadsLeaveFreshStatistics() {
    WREN_REQUIRE_FIXTURES();
    // Fails unless ANALYZE (not autovacuum) has seen the table since it was made.
    const auto analysed = [](const std::string& base, const char* table) {
        std::string error;
        const bool ok = wren::test::RunSql(
            base,
            std::string("DO $$ BEGIN IF (SELECT last_analyze FROM pg_stat_user_tables WHERE relid = '") + table +
                "'::regclass) IS NULL THEN RAISE EXCEPTION 'not analysed'; END IF; END $$",
            &error);
        if (!ok) qWarning("%s: %s", table, error.c_str());
        return ok;
    };
    const std::string imported = wcadmintest::BaseName(dir_.filePath("imported"));
    WCADMIN_OK(imported, "init", "--sysop", "Sysop", "--bbs", "Wren Test", "--codepage", "866");
    WCADMIN_OK(imported, "conf", "add", "20", "Chainik");
    QVERIFY(!analysed(imported, "messages"));
    QCOMPARE(WCADMIN_OK(imported, "import", "squish", "--conf", "20",
                        wren::test::fixturePath("squish/ru.linux.chainik"))
                 .exitCode,
             0);
    QVERIFY(analysed(imported, "messages") && analysed(imported, "text_index") && analysed(imported, "message_runs"));

    const std::string copied = wcadmintest::BaseName(dir_.filePath("copied"));
    QCOMPARE(Run({"copy", Q(imported), Q(copied)}).exitCode, 0);
    QVERIFY(analysed(copied, "messages"));

    const std::string demo = wcadmintest::BaseName(dir_.filePath("demo"));
    WCADMIN_OK(demo, "init", "--sysop", "Sysop", "--bbs", "Wren Test");
    QCOMPARE(WCADMIN_OK(demo, "demo", "--messages", "50").exitCode, 0);
    QVERIFY(analysed(demo, "messages"));
}

QTEST_GUILESS_MAIN(TestWcadminPostgres)
#include "tst_postgres.moc"
