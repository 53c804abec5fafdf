#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "client/startup/singleinstance.h"

using namespace wren;

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondProcessSeesTheFirst();
    void cleanupTestCase();

private:
    QString RunHelper(QProcess& helper);
    QTemporaryDir runtime_;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(runtime_.isValid());
    // The guard and the helper both take their folder from here.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    QVERIFY(SingleInstanceLockPath().startsWith(runtime_.path()));
}

// Starts the helper and returns the first line it prints.
QString TestSingleInstance::RunHelper(QProcess& helper)
{
    helper.start(QStringLiteral(INSTANCE_HELPER), {});
    if (!helper.waitForStarted(10000))
        return QStringLiteral("not started");
    for (int i = 0; i < 100 && !helper.canReadLine(); ++i)
        helper.waitForReadyRead(100);
    return QString::fromLatin1(helper.readLine()).trimmed();
}

void TestSingleInstance::secondProcessSeesTheFirst()
{
    // Another WrenMSG holds the lock: this one must see it.
    QProcess first;
    QCOMPARE(RunHelper(first), "first");
    QVERIFY(AnotherInstanceRunning());

    // It crashes: its lock is stale and this process takes over.
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(QFile::exists(SingleInstanceLockPath()));
    QVERIFY(!AnotherInstanceRunning());
    QVERIFY(!AnotherInstanceRunning());  // asking again while holding it

    // Now a later start is refused.
    QProcess second;
    QCOMPARE(RunHelper(second), "running");
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
}

void TestSingleInstance::cleanupTestCase()
{
    ReleaseSingleInstanceLock();
    QVERIFY(!QFile::exists(SingleInstanceLockPath()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
