// Failures the base meets under load and on a bad disk: another process
// holding the write lock, a full disk. The outcome a call reports must be
// what the base holds.
#include "faultyvfs.h"
#include "tests/support/writelock.h"
#include "wcsrv_testbase.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

using namespace wcsrv;

using wren::test::WriteLock;

class TestWcsrvFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void batchThatCannotBeginWritesNothing();
    void fullDiskIsSaidSo();
    void creatorKilledAnywhereLeavesNoHalfBase();
};

void TestWcsrvFailures::initTestCase() {
    // Waiting the default ten seconds for a lock that will not go away
    // proves nothing more than waiting a tenth of one.
    qputenv("WCSRV_BUSY_TIMEOUT_MS", "100");
    faultyvfs::Install();
}

void TestWcsrvFailures::batchThatCannotBeginWritesNothing() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    WriteLock lock(b.path);
    QVERIFY(lock.held());
    {
        Server::Batch batch(s);
        QVERIFY(!batch.ok());
        QCOMPARE(s.GetLastError(), uint32_t(WC_BASE_LOCKED));
        // The other writer finishes after the batch gave up waiting: what
        // follows must not be stored one by one outside the batch.
        lock.release();
        QCOMPARE(Post(s, 1, "A", "B", "first").Id, 0);
        QCOMPARE(Post(s, 1, "A", "B", "second").Id, 0);
        QCOMPARE(s.GetLastError(), uint32_t(WC_BASE_LOCKED));
        QVERIFY(!batch.commit());
    }
    QVERIFY(ListIds(*b.connect(), 1, MsgSearchBase, "").empty());
    // Once the batch is gone the context works again.
    QVERIFY(Post(s, 1, "A", "B", "later").Id);
}

void TestWcsrvFailures::fullDiskIsSaidSo() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    faultyvfs::failWrites = SQLITE_FULL;
    const TMsgHeader refused = Post(s, 1, "A", "B", "no room");
    const uint32_t error = s.GetLastError();
    faultyvfs::failWrites = 0;
    QCOMPARE(refused.Id, 0);
    QCOMPARE(error, uint32_t(WC_DISK_FULL));
    QCOMPARE(ErrorText(error), std::string("the disk is full"));
    // With room again the same context goes on, and nothing of the refused
    // message was kept.
    QVERIFY(Post(s, 1, "A", "B", "room again").Id);
    QCOMPARE(ListIds(*b.connect(), 1, MsgSearchBase, "").size(), std::size_t(1));
}

// Creation is killed at each of its writes in turn: the path then holds no
// file at all, never a file that is no base or a base without its sysop.
void TestWcsrvFailures::creatorKilledAnywhereLeavesNoHalfBase() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("new.wcdb").toStdString();
    int completedAt = 0;
    for (int n = 1; n < 500 && completedAt == 0; ++n) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            faultyvfs::writesSeen = 0;  // the creation's writes, not those of the tests before
            faultyvfs::exitAtWrite = n;
            ::_exit(Server::CreateBase(path, "The Sysop", "Test BBS", 437, nullptr, true) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) {
            completedAt = n;
            break;
        }
        QCOMPARE(WEXITSTATUS(status), 9);
        QVERIFY2(!QFile::exists(QString::fromStdString(path)), qPrintable(QString("killed at write %1").arg(n)));
    }
    QVERIFY2(completedAt > 3, "creation finished without writing");
    auto server = WildcatServerConnect(path.c_str());
    QVERIFY(server);
    TUser sysop;
    QVERIFY(server->vbGetUserByName("THE SYSOP", sysop));
    QCOMPARE(sysop.RealName.str(), std::string("The Sysop"));
}

QTEST_GUILESS_MAIN(TestWcsrvFailures)
#include "tst_wcsrv_failures.moc"
