// A message's attachment against a fixture base: the local copies that open
// and save it hold exactly the stored bytes, a hostile name never leaves its
// folder, and deletion and its absence are told apart from failures.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "client/reader/attachments.h"
#include "tests/support/fixturebase.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// The length 34 is given explicitly so the embedded NUL does not end the literal. The bytes mix CR
// LF, a lone LF, NUL, 0x01 and 0xff, so any line-end translation, text decoding or stop at NUL
// while copying would change them.
const QByteArray kBytes("line one\r\nline two\n\0\x01\xff binary tail", 34);

// Returns an empty array when the file cannot be opened, so a missing file never compares equal to
// the non-empty kBytes.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// env is declared before base, and members are initialised in declaration order, so env.basePath()
// is ready when base is built from it.
struct Base {
    TestEnvironment env;
    FixtureBase base{env.basePath()};
    int id = 0;

    // Posts one message to the General area carrying kBytes under the given attachment name, and
    // returns the new message's Id as an int.
    int post(const QString& attachName)
    {
        PostOptions o;
        o.attachmentName = attachName;
        o.attachmentData = kBytes;
        return static_cast<int>(base.post(FixtureBase::General, "A", "B", "files", "x", o).Id);
    }
};

}  // namespace

// Each slot is one Qt Test case, and each _data slot supplies the rows that its same-named test
// fetches.
class TestAttachments : public QObject {
    Q_OBJECT
private slots:
    void absentNames_data();
    void absentNames();
    void saveDialogTypes_data();
    void saveDialogTypes();
    void openAndSaveCopyTheStoredBytes();
    void hostileNameStaysInItsFolder();
    void deletedAttachmentIsMissingNotFailed();
    void firstSaveStartsInTheDownloadFolder();
};

// A name counts as absent only as a whole: it may be empty, blank, or "None" in any case with
// blanks around it. "NONE.TXT" merely starts with it, so it is a real file.
void TestAttachments::absentNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("absent");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("None") << "None" << true;
    QTest::newRow("none with blanks") << " none  " << true;
    QTest::newRow("a file") << "NONE.TXT" << false;
}

void TestAttachments::absentNames()
{
    QFETCH(QString, name);
    QFETCH(bool, absent);
    QCOMPARE(AttachmentAbsent(name), absent);
}

// The suffix runs from the first dot to the end, so "archive.tar.gz" gives "tar.gz" and not "gz".
// A name without a dot gets only the All Files filter and an empty default suffix.
void TestAttachments::saveDialogTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("one dot") << "REPORT.TXT" << "Mail Attachment (*.TXT);;All Files (*.*)" << "TXT";
    QTest::newRow("first dot counts") << "archive.tar.gz" << "Mail Attachment (*.tar.gz);;All Files (*.*)"
                                      << "tar.gz";
    QTest::newRow("no dot") << "README" << "All Files (*.*)" << "";
}

void TestAttachments::saveDialogTypes()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    const AttachmentSaveTypes types = AttachmentSaveChoice(name);
    QCOMPARE(types.filter, filter);
    QCOMPARE(types.defaultSuffix, suffix);
}

void TestAttachments::openAndSaveCopyTheStoredBytes()
{
    Base b;
    // If the fixture could not be set up, its error text is shown instead of a bare failure.
    QVERIFY2(b.base.isValid(), qPrintable(b.base.error()));
    const int id = b.post(QStringLiteral("REPORT.TXT"));
    QVERIFY(id > 0);
    wcsrv::Server& server = b.base.server();
    QVERIFY(AttachmentExists(server, FixtureBase::General, id));

    const QString work = b.env.path(QStringLiteral("Work"));
    QVERIFY(QDir().mkpath(work));
    // The name is passed with blanks around it. The expected local path holds the trimmed
    // "REPORT.TXT" directly inside work.
    const AttachmentCopy copy = CopyAttachmentToWork(server, FixtureBase::General, id, QStringLiteral(" REPORT.TXT "), work);
    QCOMPARE(copy.outcome, AttachmentOutcome::Done);
    QCOMPARE(copy.localPath, QDir(work).filePath(QStringLiteral("REPORT.TXT")));
    // Comparing every byte catches line-end conversion and truncation at the embedded NUL.
    QCOMPARE(FileBytes(copy.localPath), kBytes);

    const QString saved = b.env.path(QStringLiteral("saved.txt"));
    // Unlike the work copy, SaveAttachmentTo writes to exactly the path it is given.
    QCOMPARE(SaveAttachmentTo(server, FixtureBase::General, id, saved), AttachmentOutcome::Done);
    QCOMPARE(FileBytes(saved), kBytes);

    // A destination that cannot be created fails while the attachment stays.
    QCOMPARE(SaveAttachmentTo(server, FixtureBase::General, id, b.env.path(QStringLiteral("no/such/dir/x"))),
             AttachmentOutcome::Failed);
}

void TestAttachments::hostileNameStaysInItsFolder()
{
    Base b;
    QVERIFY2(b.base.isValid(), qPrintable(b.base.error()));
    // The stored name climbs two folders. From env/home/Work, "../../.profile" would reach
    // env/.profile.
    const int id = b.post(QStringLiteral("../../.profile"));
    QVERIFY(id > 0);
    const QString work = b.env.path(QStringLiteral("home/Work"));
    QVERIFY(QDir().mkpath(work));

    const AttachmentCopy copy = CopyAttachmentToWork(b.base.server(), FixtureBase::General, id,
                                                     QStringLiteral("../../.profile"), work);
    QCOMPARE(copy.outcome, AttachmentOutcome::Done);
    // The copy's parent folder must be work itself, so no ".." step survived in the local name.
    QCOMPARE(QFileInfo(copy.localPath).absolutePath(), QFileInfo(work).absoluteFilePath());
    // A leading dot is refused as well, so the copy never becomes a hidden file such as
    // ".profile".
    QVERIFY(!QFileInfo(copy.localPath).fileName().startsWith(u'.'));
    QCOMPARE(FileBytes(copy.localPath), kBytes);
    // Both folders the climbing name could reach from home/Work are checked for a stray file.
    QVERIFY(!QFile::exists(b.env.path(QStringLiteral(".profile"))));
    QVERIFY(!QFile::exists(b.env.path(QStringLiteral("home/.profile"))));

    const QString downloads = b.env.path(QStringLiteral("Downloads"));
    // Relative Unix steps, Windows backslash steps and an absolute path must all be kept inside
    // the downloads folder. Only paths are compared, so Downloads need not exist.
    for (const QString& name : {QStringLiteral("../../.profile"), QStringLiteral("..\\..\\x.exe"), QStringLiteral("/etc/passwd")}) {
        const QFileInfo proposed(ProposedAttachmentFile(downloads, name));
        QCOMPARE(proposed.absolutePath(), QFileInfo(downloads).absoluteFilePath());
    }
}

void TestAttachments::deletedAttachmentIsMissingNotFailed()
{
    Base b;
    QVERIFY2(b.base.isValid(), qPrintable(b.base.error()));
    const int id = b.post(QStringLiteral("A.ZIP"));
    wcsrv::Server& server = b.base.server();
    // The first delete removes the file and the second finds nothing, so repeating a delete
    // reports Missing rather than Failed.
    QCOMPARE(DeleteAttachmentFile(server, FixtureBase::General, id), AttachmentOutcome::Done);
    QVERIFY(!AttachmentExists(server, FixtureBase::General, id));
    QCOMPARE(DeleteAttachmentFile(server, FixtureBase::General, id), AttachmentOutcome::Missing);

    const QString work = b.env.path(QStringLiteral("Work"));
    QVERIFY(QDir().mkpath(work));
    const AttachmentCopy copy = CopyAttachmentToWork(server, FixtureBase::General, id, QStringLiteral("A.ZIP"), work);
    QCOMPARE(copy.outcome, AttachmentOutcome::Missing);
    // A Missing copy must not leave an empty or partial file in work.
    QVERIFY(QDir(work).isEmpty());
    QCOMPARE(SaveAttachmentTo(server, FixtureBase::General, id, b.env.path(QStringLiteral("a.zip"))),
             AttachmentOutcome::Missing);
    QVERIFY(!QFile::exists(b.env.path(QStringLiteral("a.zip"))));
}

void TestAttachments::firstSaveStartsInTheDownloadFolder()
{
    TestEnvironment env;
    const QString downloads = env.path(QStringLiteral("Télécharg"));
    QVERIFY(QDir().mkpath(downloads));
    QFile dirs(QDir(env.configHome()).filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // The folder name is written as UTF-8 so the accented path is read back unchanged from the
    // user-dirs file in the config home.
    dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads.toUtf8() + "\"\n");
    dirs.close();

    // No download folder chosen yet: the desktop's; a chosen one wins.
    QCOMPARE(ProposedAttachmentFile(QString(), QStringLiteral("REPORT.TXT")),
             downloads + QStringLiteral("/REPORT.TXT"));
    QCOMPARE(ProposedAttachmentFile(env.path(QStringLiteral("mine")), QStringLiteral("REPORT.TXT")),
             env.path(QStringLiteral("mine/REPORT.TXT")));
}

QTEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
