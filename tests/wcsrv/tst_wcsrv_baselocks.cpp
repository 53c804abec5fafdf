// The file base's locks belong to the store alone: whatever else in the
// process opens and closes the base's files (a file dialog listing its
// folder, a MIME probe, a plain read) while another program writes, the
// other program never takes itself for the base's last user, and no message
// of either program is lost.
#include "wcsrv_testbase.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QProcess>
#include <QSignalSpy>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

using namespace wcsrv;

namespace {

// What a file dialog and its icon and type probes do to each file of a
// folder they show: open it, read a little, close it.
void ProbeBaseFiles(const std::string& base) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = base + suffix;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char head[64];
            if (::read(fd, head, sizeof head) < 0) qWarning("cannot read %s", file.c_str());
            ::close(fd);
        }
        QFile f(QString::fromStdString(file));
        if (f.open(QIODevice::ReadOnly)) f.read(64);
        f.close();
        QMimeDatabase().mimeTypeForFile(QString::fromStdString(file), QMimeDatabase::MatchContent);
    }
}

// The file dialog of Attach shown on the base's folder: it lists the files
// and probes each one's type by its content to pick an icon.
void ShowFileDialogOn(const std::string& base) {
    QFileDialog dialog(nullptr, QStringLiteral("Attach"), QFileInfo(QString::fromStdString(base)).path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    QVERIFY(loaded.count() > 0 || loaded.wait(10000));
    QTest::qWait(200);  // the listing painted, its icons asked for
    dialog.close();
}

int CountFrom(Server& s, const char* from) {
    int n = 0;
    TMsgHeader h;
    for (int32_t id = 0; s.vbMessageSearch(1, id, MsgSearchFrom, from, h); id = h.Id + 1) ++n;
    return n;
}

}  // namespace

class TestWcsrvBaseLocks : public QObject {
    Q_OBJECT

private slots:
    void probesOfTheBaseFilesDropNoLocks();
};

void TestWcsrvBaseLocks::probesOfTheBaseFilesDropNoLocks() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    Server& main = *b.server;
    QVERIFY(Post(main, 1, "Main", "All", "before").Id);
    // A second context of this process, as the user tools plugin holds one.
    auto plugin = b.connect();
    QVERIFY(plugin && Post(*plugin, 1, "Plugin", "All", "plugin").Id);

    // Two other programs post in turn while this process probes the base's
    // files, and this process posts between them.
    for (const char* tag : {"Writer", "Later"}) {
        ShowFileDialogOn(b.path);
        ProbeBaseFiles(b.path);
        QProcess writer;
        writer.start(WCSRV_POST_WORKER, {QString::fromStdString(b.path), "1", "200", tag});
        QVERIFY(writer.waitForStarted());
        while (!writer.waitForFinished(2)) ProbeBaseFiles(b.path);
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
                 writer.readAllStandardError().constData());
        QCOMPARE(writer.readAllStandardOutput().count('\n'), 200);
        // Leaving, the writer found this process still using the base: the
        // log this process reads and writes is where it was.
        QVERIFY(QFile::exists(QString::fromStdString(b.path + "-wal")));
        ProbeBaseFiles(b.path);
        QVERIFY(Post(main, 1, "Main", "All", tag).Id);
    }
    // The first context of the process closes and the other goes on: the
    // process's locks go on with it, taken through either one's files.
    b.server.reset();
    ProbeBaseFiles(b.path);
    QVERIFY(Post(*plugin, 1, "Plugin", "All", "last").Id);
    plugin.reset();
    // The last user of the base wrote the log back and removed it.
    QVERIFY(!QFile::exists(QString::fromStdString(b.path + "-wal")));

    auto check = b.connect();
    QVERIFY(check);
    QCOMPARE(CountFrom(*check, "Writer"), 200);
    QCOMPARE(CountFrom(*check, "Later"), 200);
    QCOMPARE(CountFrom(*check, "Main"), 3);
    QCOMPARE(CountFrom(*check, "Plugin"), 2);
    check.reset();
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(b.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), QByteArray("ok"));
    sqlite3_finalize(s);
    sqlite3_close(db);
}

QTEST_MAIN(TestWcsrvBaseLocks)
#include "tst_wcsrv_baselocks.moc"
