// What wcadmin says must be what the base holds: a locked, read-only or
// misleading situation gets its own clear message and leaves the base as it
// says. Also what it refuses from the command line and how it prints stored
// control characters. Runs on a file base and again on PostgreSQL.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "basehelpers.h"
#include "builders.h"
#include "runwcadmin.h"
#include "tests/support/writelock.h"
#include "wcsrv/pg_conn.h"

using wcadmintest::Packet;
using wcadmintest::Result;
using wcadmintest::Run;
using wcadmintest::RunOptions;
using wcadmintest::SquishBase;
using wcadmintest::WriteFile;
using wren::test::WriteLock;

class TestCliOutcomes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lockedBase();
    void lockedConferencesAreNotMissing();
    void controlCharacters();
    void packetAreas();
    void squishIndexListingOneFrameOften();
    void onlyRegularFiles();
    void readOnlyBaseAndFolder();
    void readOnlyRole();
    void longFieldsAreCutWithAWarning();
    void interruptedCopyLeavesNothing();

private:
    Result wc(const QStringList& args, RunOptions o = {}) { return Run(QStringList{"--base", base_} + args, o); }
    Result wc(const QStringList& args, const QByteArray& input) {
        RunOptions o;
        o.input = input;
        return wc(args, o);
    }
    int count(int conf) { return wc({"list", "--conf", QString::number(conf)}).out.count('\n'); }

    QTemporaryDir dir_;
    QString base_;
};

void TestCliOutcomes::initTestCase() {
    WREN_REQUIRE_STORE();
    QVERIFY(dir_.isValid());
    base_ = QString::fromStdString(wcadmintest::BaseName(dir_.filePath("base.wcdb")));
    QCOMPARE(wc({"init", "--sysop", "Sysop", "--bbs", "Test"}).exitCode, 0);
    QCOMPARE(wc({"conf", "add", "10", "Linux", "--echotag", "RU.LINUX"}).exitCode, 0);
    QCOMPARE(wc({"conf", "add", "11", "Chat"}).exitCode, 0);
    QCOMPARE(wc({"conf", "add", "12", "Netmail", "--mode", "3"}).exitCode, 0);
}

// Another program holds the write lock for longer than wcadmin waits (on
// PostgreSQL: locks on the base's tables, for longer than its lock_timeout).
void TestCliOutcomes::lockedBase() {
    const QString pkt = dir_.filePath("locked.pkt");
    WriteFile(pkt, Packet({{"RU.LINUX", "Ivan", "one"}, {"RU.LINUX", "Olga", "two"}}));
    const int before = count(10);
    RunOptions o;
    o.environment = {"WCSRV_BUSY_TIMEOUT_MS=200"};
    o.input = "text\n";
    WriteLock lock(base_.toStdString());
    QVERIFY(lock.held());
    for (const QStringList& args :
         {QStringList{"post", "--conf", "10", "--from", "A", "--to", "B", "--subject", "S"},
          QStringList{"import", "pkt", "--conf", "10", pkt}, QStringList{"conf", "set", "11", "--name", "Talk"},
          QStringList{"user", "add", "Carol"}}) {
        const Result r = wc(args, o);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("locked by another program"), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
    }
    lock.release();
    QCOMPARE(count(10), before);
    QVERIFY(wc({"conf", "list"}).out.contains("11\tChat\t"));
    QCOMPARE(wc({"user", "show", "Carol"}).exitCode, 1);
}

// A lock that keeps even readers out (a schema change of another program):
// a conference that cannot be read for it is locked, not missing.
void TestCliOutcomes::lockedConferencesAreNotMissing() {
    const QString pkt = dir_.filePath("held.pkt");
    WriteFile(pkt, Packet({{"RU.LINUX", "Ivan", "one"}}));
    const int before = count(10);
    RunOptions o;
    o.environment = {"WCSRV_BUSY_TIMEOUT_MS=200"};
    o.input = "text\n";
    {
        WriteLock lock(base_.toStdString(), WriteLock::ReadsToo);
        QVERIFY(lock.held());
        for (const QStringList& args : {QStringList{"post", "--conf", "10", "--from", "A", "--to", "B", "--subject", "S"},
                                        QStringList{"import", "pkt", "--conf", "10", pkt},
                                        QStringList{"import", "pkt", pkt}}) {  // by the echo tags
            const Result r = wc(args, o);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("locked by another program") && !r.err.contains("does not exist"), qPrintable(r.err));
        }
    }
    QCOMPARE(count(10), before);
}

void TestCliOutcomes::controlCharacters() {
    // Refused from the command line, before anything is stored.
    for (const QStringList& args :
         {QStringList{"post", "--conf", "11", "--from", "a\nb", "--to", "B", "--subject", "S"},
          QStringList{"post", "--conf", "11", "--from", "A", "--to", "B", "--subject", "a\x1b[2Jb"},
          QStringList{"post", "--conf", "11", "--from", "A", "--to", QString("B") + QChar(0x202E), "--subject", "S"},
          QStringList{"user", "add", "bob\nalice"}, QStringList{"conf", "add", "20", "Tab\there"}}) {
        const Result r = wc(args, QByteArray("text\n"));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("must not hold control characters"), qPrintable(r.err));
    }
    QCOMPARE(count(11), 0);
    QCOMPARE(wc({"user", "show", "bob"}).exitCode, 1);

    // Replaced on import, and said so.
    const QString pkt = dir_.filePath("esc.pkt");
    WriteFile(pkt, Packet({{"CHAT", "Eve\x1b]0;owned\x07", "Row\nforged\tcolumn"}}));
    Result r = wc({"import", "pkt", "--conf", "11", pkt});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("1 with control characters in names or subject replaced by '?'"), qPrintable(r.out));
    r = wc({"list", "--conf", "11"});
    QVERIFY2(r.out.contains("\tEve?]0;owned?\tAll\tRow?forged?column\n"), qPrintable(r.out));

    // Stored ones (written by another program) are printed as escapes.
    {
        auto server = wcsrv::WildcatServerConnect(base_.toStdString().c_str());
        QVERIFY(server);
        wcsrv::TMsgHeader h;
        h.Conference = 11;
        h.From.Name.set("Mallory\x1b[31m");
        h.To.Name.set("All");
        h.Subject.set("Fake\trow\n1\t2");
        QVERIFY(server->vbAddMessage(h, "Body \x1b[2J with a\tTAB\n"));
    }
    r = wc({"list", "--conf", "11"});
    QVERIFY2(r.out.contains("\tMallory\\x1B[31m\tAll\tFake\\x09row\\x0A1\\x092\n"), qPrintable(r.out));
    QVERIFY(!r.out.contains('\x1b'));
    QCOMPARE(r.out.count('\n'), 2);
    r = wc({"show", "--conf", "11", "--number", "2"});
    QVERIFY(r.out.contains("From: Mallory\\x1B[31m\n"));
    QVERIFY(r.out.endsWith("\n\nBody \\x1B[2J with a\tTAB\n"));
}

void TestCliOutcomes::packetAreas() {
    const QString pkt = dir_.filePath("mixed.pkt");
    WriteFile(pkt, Packet({{"RU.LINUX", "Ivan", "echo"}, {"", "Petr", "netmail"}, {"LOCAL.CHAT", "Anna", "chat"}}));
    const int linux = count(10), chat = count(11), net = count(12);

    // One conference named for a packet of several areas is refused.
    Result r = wc({"import", "pkt", "--conf", "11", pkt});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("more than one area (netmail, LOCAL.CHAT, RU.LINUX)"), qPrintable(r.err));
    QCOMPARE(count(11), chat);

    // By echo tag and map; what has nowhere to go is reported.
    r = wc({"import", "pkt", "--area", "local.chat=11", pkt});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("imported 2 messages, skipped 1"));
    QVERIFY2(r.err.contains("wcadmin: skipped message 2 from Petr to All: netmail, and no netmail conference"),
             qPrintable(r.err));
    QCOMPARE(count(10), linux + 1);
    QCOMPARE(count(11), chat + 1);
    QCOMPARE(count(12), net);
    QCOMPARE(wc({"import", "pkt", "--area", "nonsense", pkt}).exitCode, 2);
}

void TestCliOutcomes::squishIndexListingOneFrameOften() {
    SquishBase b(3);
    for (int i = 0; i < 300; ++i) b.sqi += b.record(1);
    WriteFile(dir_.filePath("often.sqd"), b.sqd);
    WriteFile(dir_.filePath("often.sqi"), b.sqi);
    const int before = count(11);
    const Result r = wc({"import", "squish", "--conf", "11", dir_.filePath("often")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("imported 3 messages"));
    QVERIFY2(r.err.contains("warning: the index lists frames more than once (300 repeats"), qPrintable(r.err));
    QCOMPARE(count(11), before + 3);
}

void TestCliOutcomes::onlyRegularFiles() {
    const QString fifo = dir_.filePath("packets.fifo");
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    RunOptions quick;
    quick.timeoutMs = 30000;  // a hang is a failure, not a wait for the suite's time-out
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        const Result r = wc({"import", "pkt", "--conf", "11", path}, quick);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("not a regular file"), qPrintable(r.err));
    }
    const Result help = Run({"import", "pkt", "--help"});
    QVERIFY(help.out.contains("Regular files of up to 256 MiB only."));
}

// File modes bind only users other than root: as root the tool runs as nobody.
void TestCliOutcomes::readOnlyBaseAndFolder() {
    if (wren::test::OnPostgres()) QSKIP("A PostgreSQL base has no file modes (readOnlyRole is its case)");
    QTemporaryDir dir;
    QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0777) == 0);
    const QString base = dir.filePath("ro.wcdb");
    RunOptions nobody;
    nobody.asNobody = true;
    nobody.input = "text\n";
    // A copy of the tool in the open folder: the build folder may lie where
    // an unprivileged user cannot reach it.
    nobody.program = dir.filePath("wcadmin");
    QVERIFY(QFile::copy(QStringLiteral(WCADMIN_PATH), nobody.program));
    QVERIFY(QFile::setPermissions(nobody.program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    QCOMPARE(Run({"--base", base, "init", "--sysop", "S", "--bbs", "B"}, nobody).exitCode, 0);
    QCOMPARE(Run({"--base", base, "conf", "add", "1", "One"}, nobody).exitCode, 0);


    // A base closed cleanly keeps no -wal and -shm files; in a read-only
    // folder they cannot be made again.
    QVERIFY(!QFile::exists(base + "-wal"));
    QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0555) == 0);
    Result r = Run({"--base", base, "list", "--conf", "1"}, nobody);
    QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0777) == 0);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("is read-only, and the base needs to keep its -wal and -shm files there"),
             qPrintable(r.err));

    QVERIFY(::chmod(base.toLocal8Bit().constData(), 0444) == 0);
    r = Run({"--base", base, "post", "--conf", "1", "--from", "A", "--to", "B", "--subject", "S"}, nobody);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("cannot store the message: the message base or its folder is read-only"),
             qPrintable(r.err));
    QCOMPARE(Run({"--base", base, "list", "--conf", "1"}, nobody).exitCode, 0);  // reading still works
}

// A role that may read the base but not change it: the sysop is told the
// base is read-only, and reading still works.
void TestCliOutcomes::readOnlyRole() {
    if (!wren::test::OnPostgres()) QSKIP("Roles belong to a PostgreSQL base (readOnlyBaseAndFolder is the file's case)");
    const std::string uri = qEnvironmentVariable("WREN_TEST_PG_PASSWORD_URI").toStdString();
    if (uri.empty()) QSKIP("No second role given (WREN_TEST_PG_PASSWORD_URI)");
    const std::string schema = wren::test::SchemaName(base_.toStdString());
    QVERIFY(wren::test::RunSql(base_.toStdString(), "GRANT USAGE ON SCHEMA " + schema + " TO wren_pw; "
                                                    "GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO wren_pw"));
    const QString reader = QString::fromStdString(wren::test::InSchemaOf(uri, base_.toStdString()));
    const int before = count(11);
    for (const QStringList& args : {QStringList{"post", "--conf", "11", "--from", "A", "--to", "B", "--subject", "S"},
                                    QStringList{"conf", "set", "11", "--name", "Talk"}}) {
        const Result r = Run(QStringList{"--base", reader} + args, QByteArray("text\n"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("read-only"), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
    }
    const Result listed = Run({"--base", reader, "list", "--conf", "11"});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(listed.out.count('\n'), before);
    QVERIFY(wc({"conf", "list"}).out.contains("11\tChat\t"));
}

void TestCliOutcomes::longFieldsAreCutWithAWarning() {
    const QString subject = QString(80, 'S');
    const Result r = wc({"post", "--conf", "11", "--from", "A", "--to", "B", "--subject", subject}, QByteArray("x\n"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("warning: the subject is longer than its 72 characters and was cut"), qPrintable(r.err));
    QVERIFY(wc({"list", "--conf", "11"}).out.contains("\t" + QString(72, 'S') + "\n"));
}

// A copy killed while it writes: no base where it was going (a file there,
// or tables in the schema), and the next copy goes through.
void TestCliOutcomes::interruptedCopyLeavesNothing() {
    const std::string source = dir_.filePath("copy-source.wcdb").toStdString();
    QVERIFY(wcadmintest::MakeLargeFileBase(source, 300));
    const QString folder = dir_.filePath("copies");
    QVERIFY(QDir().mkpath(folder));
    const std::string target = wcadmintest::BaseName(folder + "/copy.wcdb");
    const bool onPostgres = wren::test::OnPostgres();
    const std::string tag = "wt_copy_" + std::to_string(QCoreApplication::applicationPid());
    const std::string tagged = onPostgres ? target + " application_name=" + tag : target;

    // Writing has begun: the copy's log has grown past what making a new
    // base writes, or its server session is storing file chunks.
    std::unique_ptr<wcsrv::pg::Connection> watch;
    if (onPostgres) watch = std::make_unique<wcsrv::pg::Connection>(target);
    auto writing = [&] {
        if (watch) {
            wcsrv::pg::Result r = watch->exec("SELECT count(*) FROM pg_stat_activity WHERE application_name = '" + tag +
                                         "' AND query LIKE 'INSERT INTO file_chunks%'");
            return r.ok() && r.rows() == 1 && r.i64(0, 0) > 0;
        }
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            if (it.fileName().endsWith("-wal") && it.fileInfo().size() > 2 * 1024 * 1024) return true;
        }
        return false;
    };
    QProcess copy;
    copy.start(QStringLiteral(WCADMIN_PATH), {"copy", QString::fromStdString(source), QString::fromStdString(tagged)});
    QVERIFY(copy.waitForStarted());
    QDeadlineTimer deadline(120000);
    while (!writing() && copy.state() == QProcess::Running && !deadline.hasExpired()) QTest::qWait(5);
    QVERIFY2(copy.state() == QProcess::Running, "the copy ended before it could be interrupted");
    copy.kill();
    QVERIFY(copy.waitForFinished());

    if (onPostgres) {
        // The server ends the dead client's session, and with it its transaction.
        QTRY_COMPARE_WITH_TIMEOUT(wren::test::SchemaTables(target), std::string(), 10000);
    } else {
        QVERIFY(!QFile::exists(QString::fromStdString(target)));
    }
    QVERIFY(!wcsrv::WildcatServerConnect(target.c_str()));
    const Result again = Run({"copy", QString::fromStdString(source), QString::fromStdString(target)});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QCOMPARE(Run({"verify", QString::fromStdString(source), QString::fromStdString(target)}).exitCode, 0);
}

QTEST_GUILESS_MAIN(TestCliOutcomes)
#include "tst_cli_outcomes.moc"
