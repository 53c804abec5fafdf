#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "common/server/servertext.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"
#include "wcsrv/codepage.h"

using namespace wren;
using namespace wren::test;

namespace {

// Gives the same pseudo-random bytes for the same size and seed, spread over all 256 byte values,
// so zero and high bytes are copied too.
QByteArray Pattern(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(gen.bounded(256));
    return data;
}

// True only when the file opened and every byte was written; Truncate makes shorter data fully
// replace a longer old file.
bool WriteLocal(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray ReadLocal(const QString& path)
{
    QFile f(path);
    // Returns a marker instead of an empty array, so a missing file cannot pass a comparison with
    // the empty data of the zero-byte row.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Reads a file of the server's store on its own, so the check does not rely
// on the routine under test.
QByteArray ReadServer(wcsrv::Server& server, const QString& path)
{
    // With OPEN_EXISTING, a missing file gives INVALID_HANDLE and the "<missing>" marker instead
    // of a newly created empty file.
    const int32_t h = server.WcCreateFile(path.toStdString(), wcsrv::GENERIC_READ, wcsrv::FILE_SHARE_READ,
                                          wcsrv::OPEN_EXISTING);
    if (h == wcsrv::INVALID_HANDLE)
        return "<missing>";
    QByteArray out;
    char buf[4096];
    uint32_t got = 0;
    // Reads in 4096-byte chunks until a read fails or returns zero bytes.
    while (server.WcReadFile(h, buf, sizeof buf, got) && got > 0)
        out.append(buf, got);
    server.WcCloseHandle(h);
    return out;
}

}  // namespace

class ServerTextTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pathForms();
    void copyAllDirections_data();
    void copyAllDirections();
    void missingSourceCreatesNothing();
    void existingDestinationIsReplaced();
    void upperCaseWcIsLocal();
    void localPathsAreTrimmed();
    void copyOntoItselfKeepsTheFile();
    void failedWritesReturnFalse();
    void closeErrorTexts();
    void readMessageText();
    void codePagesRoundTrip_data();
    void codePagesRoundTrip();
    void codePageCharacters();
    void safeAttachmentName_data();
    void safeAttachmentName();

private:
    // Both are rebuilt for each test function in init(), and the base lives inside the
    // environment's temporary folder.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<FixtureBase> base_;
    // Headers of the messages posted in init(), one in General and one in Main Board; their
    // Conference and Id build the attachment and text paths.
    wcsrv::TMsgHeader first_, second_;
};

void ServerTextTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    base_ = std::make_unique<FixtureBase>(env_->basePath());
    QVERIFY2(base_->isValid(), qPrintable(base_->error()));
    first_ = base_->post(FixtureBase::General, "SYSOP", "JOHN DOE", "first", "text one");
    second_ = base_->post(FixtureBase::MainBoard, "JOHN DOE", "SYSOP", "second", "text two");
    // An Id of 0 means the post did not happen.
    QVERIFY(first_.Id != 0 && second_.Id != 0);
}

void ServerTextTest::cleanup()
{
    base_.reset();
    env_.reset();
}

void ServerTextTest::pathForms()
{
    QCOMPARE(MessageTextPath(3, 42), QStringLiteral("wc:\\conf(3)\\message(42)"));
    QCOMPARE(AttachmentPath(3, 42), QStringLiteral("wc:\\conf(3)\\message(42)\\attach"));
    // The delete form differs from the attachment path only in the capital A of Attach.
    QCOMPARE(AttachmentDeletePath(3, 42), QStringLiteral("wc:\\conf(3)\\message(42)\\Attach"));
    // The server library names the same files.
    QCOMPARE(MessageTextPath(10, 1234), QString::fromStdString(wcsrv::MessageTextPath(10, 1234)));
    QCOMPARE(AttachmentPath(10, 1234), QString::fromStdString(wcsrv::AttachmentPath(10, 1234)));

    QVERIFY(IsServerPath("wc:\\conf(1)\\message(2)"));
    QVERIFY(!IsServerPath("WC:\\conf(1)\\message(2)"));
    QVERIFY(!IsServerPath("Wc:\\x"));
    QVERIFY(!IsServerPath(" wc:\\x"));
    QVERIFY(!IsServerPath("wc:/x"));
    QVERIFY(!IsServerPath("wc:"));
    QVERIFY(!IsServerPath("/tmp/wc:\\x"));

    // The text of a posted message copies out byte for byte.
    const QString local = env_->path("text.tmp");
    QVERIFY(CopyServerFile(base_->server(), MessageTextPath(first_.Conference, first_.Id), local));
    QCOMPARE(ReadLocal(local), QByteArray("text one"));
}

void ServerTextTest::copyAllDirections_data()
{
    QTest::addColumn<int>("size");
    // Sizes around the copy buffer: empty, one byte, one short of a buffer, exactly one, one past
    // it, three buffers plus five, and just over a mebibyte. Together they exercise the chunk
    // edges.
    for (int size : {0, 1, CopyBufferSize - 1, CopyBufferSize, CopyBufferSize + 1, 3 * CopyBufferSize + 5,
                     1024 * 1024 + 17})
        QTest::addRow("%d bytes", size) << size;
}

void ServerTextTest::copyAllDirections()
{
    QFETCH(int, size);
    wcsrv::Server& server = base_->server();
    // Seeding with size + 1 gives each row its own data.
    const QByteArray data = Pattern(size, quint32(size) + 1);
    const QString localSource = env_->path("source.bin");
    QVERIFY(WriteLocal(localSource, data));
    const QString firstAttach = AttachmentPath(first_.Conference, first_.Id);
    const QString secondAttach = AttachmentPath(second_.Conference, second_.Id);

    // One copy in each of the four directions, each checked against the original bytes. The
    // server-to-server step reads the attachment written just before it.
    QVERIFY(CopyServerFile(server, localSource, firstAttach));  // local to server
    QCOMPARE(ReadServer(server, firstAttach), data);
    QVERIFY(CopyServerFile(server, firstAttach, secondAttach));  // server to server
    QCOMPARE(ReadServer(server, secondAttach), data);
    const QString back = env_->path("back.bin");
    QVERIFY(CopyServerFile(server, secondAttach, back));  // server to local
    QCOMPARE(ReadLocal(back), data);
    const QString copy = env_->path("copy.bin");
    QVERIFY(CopyServerFile(server, localSource, copy));  // local to local
    QCOMPARE(ReadLocal(copy), data);
}

void ServerTextTest::missingSourceCreatesNothing()
{
    wcsrv::Server& server = base_->server();
    const QString localDest = env_->path("never.bin");
    const QString serverDest = AttachmentPath(second_.Conference, second_.Id);

    // The failure names the step and the file as the caller gave it.
    const CopyResult missing = CopyServerFile(server, env_->path("missing.bin"), localDest);
    QCOMPARE(missing.failedStep, CopyStep::OpenSource);
    QCOMPARE(missing.file, env_->path("missing.bin"));
    // onServer tells which side the named file is on; a missing local source gives no close-error
    // text.
    QVERIFY(!missing.onServer);
    QVERIFY(CopyCloseErrorText(missing).isEmpty());
    QVERIFY(!CopyServerFile(server, env_->path("missing.bin"), serverDest));
    // The first message has no attachment file.
    QVERIFY(!CopyServerFile(server, AttachmentPath(first_.Conference, first_.Id), localDest));
    // The source fails to open on the server side, and the server destination is never created, as
    // the last check confirms.
    const CopyResult noAttachment = CopyServerFile(server, AttachmentPath(first_.Conference, first_.Id), serverDest);
    QCOMPARE(noAttachment.failedStep, CopyStep::OpenSource);
    QVERIFY(noAttachment.onServer);
    // A folder path and an empty path also fail, and the local destination stays absent.
    QVERIFY(!CopyServerFile(server, env_->root(), localDest));  // a folder is not a file
    QVERIFY(!CopyServerFile(server, QString(), localDest));
    QVERIFY(!QFile::exists(localDest));
    QVERIFY(!server.WcExistFile(serverDest.toStdString()));
}

void ServerTextTest::existingDestinationIsReplaced()
{
    wcsrv::Server& server = base_->server();
    const QString source = env_->path("short.bin");
    QVERIFY(WriteLocal(source, "new"));
    const QString localDest = env_->path("old.bin");
    // The old file is much longer than the new data, so a copy that overwrote without truncating
    // would leave old bytes at the end.
    QVERIFY(WriteLocal(localDest, QByteArray(20000, 'o')));
    QVERIFY(CopyServerFile(server, source, localDest));
    QCOMPARE(ReadLocal(localDest), QByteArray("new"));

    const QString serverDest = AttachmentPath(first_.Conference, first_.Id);
    QVERIFY(WriteLocal(env_->path("long.bin"), QByteArray(20000, 'o')));
    // The server attachment is first filled with 20000 bytes, for the same check on the server
    // side.
    QVERIFY(CopyServerFile(server, env_->path("long.bin"), serverDest));
    QVERIFY(CopyServerFile(server, source, serverDest));
    QCOMPARE(ReadServer(server, serverDest), QByteArray("new"));
}

void ServerTextTest::upperCaseWcIsLocal()
{
    // The relative path below resolves against the current folder. The folder is therefore
    // switched to the root and restored before any check can end the function early.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(env_->root()));
    const QString source = env_->path("up.bin");
    QVERIFY(WriteLocal(source, "upper"));
    // Upper-case WC: is not the server prefix, so this is a relative local file name that contains
    // backslashes.
    const QString upper = QStringLiteral("WC:\\conf(1)\\message(%1)\\attach").arg(first_.Id);
    const bool copied = CopyServerFile(base_->server(), source, upper).ok();
    const QByteArray local = ReadLocal(QDir(env_->root()).filePath(upper));
    QDir::setCurrent(previous);

    QVERIFY(copied);
    QCOMPARE(local, QByteArray("upper"));
    // Nothing appears in the message's server attachment.
    QVERIFY(!base_->server().WcExistFile(AttachmentPath(1, first_.Id).toStdString()));
}

void ServerTextTest::localPathsAreTrimmed()
{
    const QString source = env_->path("trim.bin");
    QVERIFY(WriteLocal(source, "trimmed"));
    // Blanks around both local paths are removed before they are used.
    QVERIFY(CopyServerFile(base_->server(), "  " + source + " ", " " + env_->path("trim-copy.bin") + "  "));
    QCOMPARE(ReadLocal(env_->path("trim-copy.bin")), QByteArray("trimmed"));
}

void ServerTextTest::copyOntoItselfKeepsTheFile()
{
    wcsrv::Server& server = base_->server();
    const QString local = env_->path("self.bin");
    QVERIFY(WriteLocal(local, "keep me"));
    // A file copied onto itself fails with the SameFile step, and a path spelled with /./ counts
    // as the same file; the content survives.
    QCOMPARE(CopyServerFile(server, local, local).failedStep, CopyStep::SameFile);
    QVERIFY(!CopyServerFile(server, local, env_->root() + "/./self.bin"));
    QCOMPARE(ReadLocal(local), QByteArray("keep me"));

    const QString attach = AttachmentPath(first_.Conference, first_.Id);
    QVERIFY(CopyServerFile(server, local, attach));
    // On the server, a path differing only in letter case after the prefix is treated as the same
    // file and refused as well.
    QVERIFY(!CopyServerFile(server, attach, attach.toUpper().replace("WC:", "wc:")));
    QCOMPARE(ReadServer(server, attach), QByteArray("keep me"));
}

void ServerTextTest::failedWritesReturnFalse()
{
    const QString source = env_->path("data.bin");
    // Three buffers of data, so the failure comes from writing rather than from opening.
    QVERIFY(WriteLocal(source, Pattern(3 * CopyBufferSize, 7)));
    // No such folder: the destination cannot be opened.
    const CopyResult noFolder = CopyServerFile(base_->server(), source, env_->path("no/such/folder/x.bin"));
    QCOMPARE(noFolder.failedStep, CopyStep::OpenDestination);
    QCOMPARE(noFolder.file, env_->path("no/such/folder/x.bin"));
    // Every write to this device fails (no space left).
    if (QFile::exists("/dev/full")) {
        const CopyResult full = CopyServerFile(base_->server(), source, "/dev/full");
        QCOMPARE(full.failedStep, CopyStep::Write);
        QCOMPARE(full.file, QStringLiteral("/dev/full"));
        QVERIFY(QFile::exists("/dev/full"));
    }
}

void ServerTextTest::closeErrorTexts()
{
    // Closes cannot be made to fail here; the texts a caller shows for them:
    QCOMPARE(CopyCloseErrorText({CopyStep::CloseSource, "wc:\\conf(1)\\message(2)", true, 7}),
             QStringLiteral("Error closing Source Handle on server, error 7"));
    QCOMPARE(CopyCloseErrorText({CopyStep::CloseDestination, "/tmp/x", false, 28}),
             QStringLiteral("Error closing Source Handle, error 28"));
    // A failure at a step other than a close, such as Write, gives an empty text.
    QVERIFY(CopyCloseErrorText({CopyStep::Write, "/tmp/x", false, 28}).isEmpty());
}

void ServerTextTest::readMessageText()
{
    // Blanks go at both ends, nothing else; CP437 bytes come out as the windows' text.
    const auto m = base_->postRaw(FixtureBase::General, "A", "B", "s", QByteArray("  \x8F" "berg\xFF\r\n  "));
    QVERIFY(m.Id != 0);
    QCOMPARE(ReadMessageText(base_->server(), m.Conference, m.Id, CodePages::forOem(437)),
             QStringLiteral("\u00C5berg\u00A0\r\n"));
    // An id with no message gives an empty string.
    QCOMPARE(ReadMessageText(base_->server(), m.Conference, m.Id + 1000, CodePages::forOem(437)), QString());
}

void ServerTextTest::codePagesRoundTrip_data()
{
    QTest::addColumn<int>("oem");
    QTest::addColumn<int>("ansi");
    QTest::newRow("437") << 437 << 1252;
    QTest::newRow("866") << 866 << 1251;
}

void ServerTextTest::codePagesRoundTrip()
{
    QFETCH(int, oem);
    QFETCH(int, ansi);
    // forOem pairs an OEM page with its ANSI page: 437 with 1252, 866 with 1251.
    const CodePages pages = CodePages::forOem(oem);
    QCOMPARE(pages.oem, oem);
    QCOMPARE(pages.ansi, ansi);

    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    // Each of the 256 bytes must become exactly one character and convert back unchanged, so the
    // conversion keeps both content and length.
    const QString text = OemToAnsiText(all, pages);
    QCOMPARE(text.size(), 256);
    QCOMPARE(AnsiToOemText(text, pages), all);
    // The same for the windows' own page.
    const QString ansiText = AnsiBytesToText(all, pages);
    QCOMPARE(ansiText.size(), 256);
    QCOMPARE(TextToAnsiBytes(ansiText, pages), all);
    // Line breaks and other control characters pass unchanged.
    QCOMPARE(OemToAnsiText("a\r\nb\tc", pages), QStringLiteral("a\r\nb\tc"));
}

void ServerTextTest::codePageCharacters()
{
    const CodePages us = CodePages::forOem(437);
    QCOMPARE(OemToAnsiText("caf\x82 \xC4", us), QStringLiteral(u"café ─"));
    QCOMPARE(AnsiToOemText(QStringLiteral(u"café"), us), QByteArray("caf\x82"));
    // A character the OEM page lacks becomes one '?', so the length holds.
    QCOMPARE(AnsiToOemText(QStringLiteral(u"5 €, 😀!"), us), QByteArray("5 ?, ?!"));
    // TextToAnsiBytes converts to the pair's ANSI page, where both characters have single bytes.
    QCOMPARE(TextToAnsiBytes(QStringLiteral(u"é€"), us), QByteArray("\xE9\x80"));

    const CodePages cyr = CodePages::forOem(866);
    QCOMPARE(OemToAnsiText("\x80\xA0", cyr), QStringLiteral(u"Аа"));
    QCOMPARE(TextToAnsiBytes(QStringLiteral(u"Ж"), cyr), QByteArray("\xC6"));

    // An unknown OEM page falls back to the 437/1252 pair, and a default-constructed CodePages
    // starts at 437 too.
    const CodePages unknown = CodePages::forOem(1234);
    QCOMPARE(unknown.oem, 437);
    QCOMPARE(unknown.ansi, 1252);
    QCOMPARE(CodePages{}.oem, 437);
}

void ServerTextTest::safeAttachmentName_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The rows keep only the last path part and drop control, direction and separator characters
    // and leading dots. When nothing usable is left, the name becomes attachment.
    QTest::newRow("plain") << "report.txt" << "report.txt";
    QTest::newRow("backslash traversal") << "..\\..\\etc\\passwd" << "passwd";
    QTest::newRow("slash traversal") << "../../etc/passwd" << "passwd";
    QTest::newRow("absolute") << "/etc/passwd" << "passwd";
    QTest::newRow("drive and folders") << "C:\\x\\y.txt" << "y.txt";
    QTest::newRow("drive relative") << "C:evil.txt" << "evil.txt";
    QTest::newRow("control character") << QString("a\x01" "b") << "ab";
    QTest::newRow("delete character") << QString("a\x7F" "b.txt") << "ab.txt";
    QTest::newRow("nul inside") << QString::fromLatin1("a\0b", 3) << "ab";
    QTest::newRow("dot dot") << ".." << "attachment";
    QTest::newRow("dot") << "." << "attachment";
    QTest::newRow("hidden") << ".bashrc" << "bashrc";
    QTest::newRow("dots then name") << "...txt" << "txt";
    QTest::newRow("empty") << "" << "attachment";
    QTest::newRow("blanks") << "   " << "attachment";
    QTest::newRow("only a folder") << "dir/" << "attachment";
    QTest::newRow("blanks around") << "  name.zip  " << "name.zip";
    QTest::newRow("dots inside kept") << "a..b.tar.gz" << "a..b.tar.gz";
    QTest::newRow("non-ascii kept") << QStringLiteral(u"résumé.doc") << QStringLiteral(u"résumé.doc");
    // Trimming must not expose another dot, however the blanks and dots mix.
    QTest::newRow("dot blank dot dot") << ". .." << "attachment";
    QTest::newRow("dot blank dot") << ". ." << "attachment";
    QTest::newRow("dot blank hidden") << ". .bashrc" << "bashrc";
    QTest::newRow("control then dot") << QString("\x01.\x02.profile") << "profile";
    QTest::newRow("right-to-left override") << (QString("invoice") + QChar(0x202E) + "txt.exe") << "invoicetxt.exe";
    QTest::newRow("other direction marks") << (QString("a") + QChar(0x200E) + "b" + QChar(0x2066) + "c" + QChar(0x2069) + ".txt")
                                           << "abc.txt";
    QTest::newRow("C1 control") << (QString("a") + QChar(0x85) + "b" + QChar(0x9B) + ".txt") << "ab.txt";
    QTest::newRow("line separator") << (QString("a") + QChar(0x2028) + "b") << "ab";
    QTest::newRow("lone surrogate") << (QString("a") + QChar(0xD800) + "b") << "ab";
    // 255 bytes of UTF-8 at most, cut between characters, the extension kept.
    QTest::newRow("long two-byte name") << QString(300, QChar(0xE9)) << QString(127, QChar(0xE9));
    // With the 4 bytes of .pdf kept, 125 characters give 250 + 4 = 254 bytes; 126 would give 256.
    QTest::newRow("long name, extension kept") << QString(300, QChar(0xE9)) + ".pdf" << QString(125, QChar(0xE9)) + ".pdf";
    // Each emoji takes 4 bytes in UTF-8, so 63 of them fill 252 bytes and a 64th would pass 255.
    QTest::newRow("long four-byte name") << QString(100, QChar(0x2603)).replace(QChar(0x2603), QStringLiteral(u"😀"))
                                         << QString(63, QChar(0x2603)).replace(QChar(0x2603), QStringLiteral(u"😀"));
    // A name exactly at the limit is not cut.
    QTest::newRow("exactly 255 bytes") << QString(255, 'a') << QString(255, 'a');
}

void ServerTextTest::safeAttachmentName()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString safe = SafeAttachmentName(input);
    QCOMPARE(safe, expected);
    // Cleaning an already cleaned name must change nothing.
    QCOMPARE(SafeAttachmentName(safe), safe);  // a fixed point
    QVERIFY(safe.toUtf8().size() <= 255);
}

QTEST_GUILESS_MAIN(ServerTextTest)
#include "tst_servertext.moc"
