// Why a message base cannot be opened, from what the file system shows.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "client/startup/basecheck.h"
#include "tests/support/fixturebase.h"

using namespace wren;

// Checks the reason text UnreachableBaseReason gives for each way a path can fail to open as a
// message base. Each slot builds its files in its own temporary folder, so no case sees another's
// files.
class TestBaseCheck : public QObject {
    Q_OBJECT
private slots:
    void reasons();
    void lockedByAnotherProcess();
    void noPermission();
};

void TestBaseCheck::reasons()
{
    QTemporaryDir dir;
    const QString base = dir.filePath("base.wcdb");
    test::FixtureBase fixture(base);
    QVERIFY(fixture.isValid());
    const QString text = dir.filePath("notes.txt");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just some text\n");
    f.close();

    // The four comparisons cover a missing path, a folder, a plain text file and a real base,
    // pinning one reason text to each case.
    QCOMPARE(UnreachableBaseReason(dir.filePath("missing.wcdb")), QStringLiteral("the file does not exist"));
    QCOMPARE(UnreachableBaseReason(dir.path()), QStringLiteral("it is a folder, not a message base"));
    QCOMPARE(UnreachableBaseReason(text), QStringLiteral("it is not a message base"));
    // A database nobody locks, that still did not open.
    QCOMPARE(UnreachableBaseReason(base), QStringLiteral("it could not be opened as a message base (it may be damaged)"));
}

void TestBaseCheck::lockedByAnotherProcess()
{
    QTemporaryDir dir;
    const QString base = dir.filePath("base.wcdb");
    test::FixtureBase fixture(base);
    QVERIFY(fixture.isValid());
    fixture.close();

    // Another process takes the exclusive lock a database's writer takes.
    int ready[2];
    // Through the pipe, the parent waits until the child reports whether its lock took, and the
    // child then blocks in pause until it is killed.
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(base).constData(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000000;
        lock.l_len = 512;
        // F_SETLK does not wait, so a lock that cannot be taken at once makes the child report '0'
        // instead of hanging.
        const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = '0';
    // The read blocks until the child has written its one byte, so the check below never runs
    // before the lock is settled.
    QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
    const QString reason = UnreachableBaseReason(base);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // ok is compared only after the child is killed and reaped, so a failed lock still leaves no
    // stray process behind.
    QCOMPARE(ok, '1');
    QCOMPARE(reason, QStringLiteral("another program holds it locked"));
}

void TestBaseCheck::noPermission()
{
    QTemporaryDir dir;
    const QString base = dir.filePath("base.wcdb");
    QFile f(base);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("SQLite format 3");
    f.close();
    // root ignores permission bits; the immutable attribute stops it too.
    QFile::setPermissions(base, QFileDevice::ReadOwner);
    const bool immutable = ::geteuid() == 0 && QProcess::execute("chattr", {"+i", base}) == 0;
    if (::geteuid() == 0 && !immutable)
        QSKIP("running as root on a file system without the immutable attribute");
    const QString reason = UnreachableBaseReason(base);
    // The attribute is cleared before QCOMPARE, which returns on failure, so the temporary folder
    // can still delete the file.
    if (immutable)
        QProcess::execute("chattr", {"-i", base});
    QCOMPARE(reason, QStringLiteral("no permission to read and write it"));
}

QTEST_GUILESS_MAIN(TestBaseCheck)
#include "tst_basecheck.moc"
