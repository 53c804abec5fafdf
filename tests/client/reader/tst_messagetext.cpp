// A message saved as a text file (line ends, long texts, files that cannot be
// written) and printed (to a PDF file whose text is read back).
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

#include "client/reader/messagetext.h"

using namespace wren;

// Each slot is one Qt Test case, and each _data slot supplies the rows for its same-named test.
class TestMessageText : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void savedFileHoldsHeaderAndText();
    void longTextIsSavedWhole();
    void unwritableFileIsReported();
    void printedPageHoldsHeaderThenText();
};

// Only a line feed without a carriage return before it becomes CR LF. Existing pairs stay as they
// are, and a lone CR stays, so "\r\r\n" is unchanged.
void TestMessageText::lineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("line feeds") << "a\nb\n" << "a\r\nb\r\n";
    QTest::newRow("pairs unchanged") << "a\r\nb\r\n" << "a\r\nb\r\n";
    QTest::newRow("line feed first") << "\nb" << "\r\nb";
    QTest::newRow("lone carriage return stays") << "a\rb" << "a\rb";
    QTest::newRow("mixed") << "a\r\n\nb\r\r\n" << "a\r\n\r\nb\r\r\n";
    QTest::newRow("empty") << "" << "";
}

void TestMessageText::lineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, normalised);
    QCOMPARE(NormaliseLineEnds(text), normalised);
}

void TestMessageText::savedFileHoldsHeaderAndText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("msg.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(500, 'z'));  // an existing, longer file is replaced
    old.close();
    QString error;
    QVERIFY(WriteMessageFile(path, QStringLiteral("  JOHN SMITH "), QStringLiteral("SYSOP "),
                             QStringLiteral("Hello\nCaf\u00e9 line"), &error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The recipient and sender are trimmed, é is written as the single byte 0xE9, and CR LF is
    // added after the last body line even though the body has no final line end.
    QCOMPARE(f.readAll(), QByteArray("To: JOHN SMITH\r\nFrom: SYSOP\r\nHello\r\nCaf\xe9 line\r\n"));
}

void TestMessageText::longTextIsSavedWhole()
{
    QString body;
    for (int i = 0; i < 5000; ++i)
        body += QStringLiteral("line %1 of the long message\n").arg(i, 4, 10, QLatin1Char('0'));
    // Each of the 5000 lines has 30 characters, so the body is 150000 characters long.
    QVERIFY(body.size() > 100000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QVERIFY(WriteMessageFile(path, QStringLiteral("A"), QStringLiteral("B"), body, nullptr));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 16 is "To: A\r\n" (7) plus "From: B\r\n" (9). Each of the 5000 line feeds gains a CR, and
    // the writer adds a final CR LF (2).
    QCOMPARE(bytes.size(), qsizetype(16 + body.size() + 5000 + 2));
    QVERIFY(bytes.endsWith("line 4999 of the long message\r\n\r\n"));
}

void TestMessageText::unwritableFileIsReported()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!WriteMessageFile(dir.filePath(QStringLiteral("missing/msg.txt")), QStringLiteral("A"),
                              QStringLiteral("B"), QStringLiteral("x"), &error));
    QVERIFY(!error.isEmpty());

    // A disk that fills up part-way: this process may write files of 4 KiB
    // at most, so the write itself fails.
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, going past the size limit makes the write return an error instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The 70000-character text is far beyond 4096 bytes.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool written = WriteMessageFile(dir.filePath(QStringLiteral("big.txt")), QStringLiteral("A"),
                                          QStringLiteral("B"), QString(70000, u'x'), &error);
    // The old limit is restored before any check, because a failing QVERIFY returns early and
    // would leave later writes limited.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
}

void TestMessageText::printedPageHoldsHeaderThenText()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("msg.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        RenderMessage(printer, {QStringLiteral("JOHN SMITH"), QStringLiteral(" SYSOP "), QStringLiteral("Meeting"),
                                QStringLiteral("03/07/99 14:05"),
                                QStringLiteral("First body line\r\nSecond body line")});
    }
    QProcess p;
    // "-layout" keeps the page's line arrangement, and "-" sends the extracted text to standard
    // output.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    // Blanks are not kept exactly by the extraction: compare with runs of
    // blanks made one.
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(blanks, QStringLiteral(" "));
    // Header lines come first: the recipient, a rule of 34 underscores, From, Subject and Date,
    // followed by the body lines.
    const QStringList expected = {QStringLiteral("JOHN SMITH"), QString(34, u'_'), QStringLiteral("From:     SYSOP"),
                                  QStringLiteral("Subject: Meeting"), QStringLiteral("Date:      03/07/99 14:05"),
                                  QStringLiteral("First body line"), QStringLiteral("Second body line")};
    // "at" moves past each match, so the lines must appear in exactly this order and not merely
    // somewhere in the text.
    qsizetype at = 0;
    for (const QString& line : expected) {
        // The expected line gets the same blank collapsing as the extracted text, so its runs of
        // spaces match.
        const QString wanted = QString(line).replace(blanks, QStringLiteral(" "));
        const qsizetype found = text.indexOf(wanted, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing in order: ") + line + QStringLiteral("\n") + text));
        at = found + wanted.size();
    }
}

QTEST_MAIN(TestMessageText)
#include "tst_messagetext.moc"
