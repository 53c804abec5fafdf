// The header filter and the receipt scanner over hand-made header blocks and
// real messages.
#include <QFile>
#include <QtTest>

#include "client/browser/headerfilter.h"
#include "tests/support/fixtures.h"

using namespace wren;

// Compares the whole HeaderCut of StripHeaderBlock and the result of FindReceiptAddress with
// hand-written expectations, then checks both against stored Internet and FidoNet messages.
class TestHeaderFilter : public QObject {
    Q_OBJECT

private slots:
    void strip_data();
    void strip();
    void findReceipt_data();
    void findReceipt();
    void realInternetMessages_data();
    void realInternetMessages();
    void realFidoNetMessage();
};

void TestHeaderFilter::strip_data()
{
    // Input text, then the expected body, header block and receipt address of its HeaderCut.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("receipt");

    // The header block expected whenever nothing is cut from the text.
    const QString none = QString::fromLatin1(NoHeaderAvailable);
    // Both control lines go to the block, and the body starts at the first line that is not
    // recognised.
    QTest::newRow("control lines are cut")
        << "\x01MSGID: 2:5020/1 abc\n\x01PID: Edit 1\nHello\nWorld\n"
        << "Hello\nWorld\n" << "\x01MSGID: 2:5020/1 abc\n\x01PID: Edit 1\n" << "";
    // The LF-only line goes with the block, and the "Sender:" line after it stays in the body
    // although it looks like a header.
    QTest::newRow("internet block ends at the LF-only line")
        << "Received: from a\nMessage-Id: <x@y>\nContent-Type: text/plain\n\nBody line\nSender: not a header\n"
        << "Body line\nSender: not a header\n" << "Received: from a\nMessage-Id: <x@y>\nContent-Type: text/plain\n\n"
        << "";
    // Lines are only classified once an LF ends them, so a text with none keeps all of itself as
    // body.
    QTest::newRow("no LF at all") << "Just one line \x01MSGID: x" << "Just one line \x01MSGID: x" << none << "";
    // The address drops the blank after the colon and the CR LF, and the LF-only line that follows
    // ends the block.
    QTest::newRow("receipt line sets the address without its line end")
        << "Return-receipt-to: John Doe <jd@example.org>\r\n\nBody" << "Body"
        << "Return-receipt-to: John Doe <jd@example.org>\r\n\n" << "John Doe <jd@example.org>";
    // Only blanks go from the address's ends: a no-break space (0xFF in code
    // page 437) or a tab is a character of it.
    QTest::newRow("receipt address keeps other white space")
        << "Return-receipt-to:  J\u00F6rg\u00A0M\u00FCller\u00A0 \r\n\nBody" << "Body"
        << "Return-receipt-to:  J\u00F6rg\u00A0M\u00FCller\u00A0 \r\n\n" << "J\u00F6rg\u00A0M\u00FCller\u00A0";
    // A tab right after the colon is kept as the address's first character.
    QTest::newRow("receipt address keeps a tab")
        << "Return-receipt-to:\tbob@example.org\n\nBody" << "Body" << "Return-receipt-to:\tbob@example.org\n\n"
        << "\tbob@example.org";
    // The receipt name is found inside a line that starts with another name, and the address is
    // all that follows the line's first colon.
    QTest::newRow("receipt address is what follows the first colon")
        << "X-Note: Return-receipt-to: bob\nBody\n" << "Body\n" << "X-Note: Return-receipt-to: bob\n"
        << "Return-receipt-to: bob";
    // A plain line is cut only because a recognised line follows it.
    QTest::newRow("plain line between control lines is cut")
        << "\x01MSGID: a\nplain\n\x01PID: b\nBody\n" << "Body\n" << "\x01MSGID: a\nplain\n\x01PID: b\n" << "";
    QTest::newRow("plain line after the last recognised line stays")
        << "\x01MSGID: a\nplain\nmore\n" << "plain\nmore\n" << "\x01MSGID: a\n" << "";
    // The block takes the character after the mailer line's LF, so the body loses its leading "X".
    QTest::newRow("mailer line takes one more character")
        << "X-Mailer: Foo 1.0\nXBody\n" << "Body\n" << "X-Mailer: Foo 1.0\nX" << "";
    // A MSGID line holding "->" is taken as a path line, not a kludge, so nothing is cut.
    QTest::newRow("path line is skipped before other classes")
        << "MSGID: -> 1:2/3\nBody\n" << "MSGID: -> 1:2/3\nBody\n" << none << "";
    QTest::newRow("EOT control line is no control line") << "\x01" "EOT\nBody\n" << "\x01" "EOT\nBody\n" << none << "";
    // The blank line stops the walk, so the MSGID line below it stays body.
    QTest::newRow("lines past the first blank line are not looked at")
        << "plain\n\nMSGID: x\nBody\n" << "plain\n\nMSGID: x\nBody\n" << none << "";
    // Outside an Internet block, the blank line is not an end line, so it stays at the start of
    // the body.
    QTest::newRow("blank line ends nothing outside an internet block")
        << "\x01PID: a\n\nBody\n" << "\nBody\n" << "\x01PID: a\n" << "";
    // Every kludge name is recognised without the control character too.
    for (const char* kludge : {"MSGID:", "CHRS:", "TZUTC:", "EID:", "REPLY:", "TID:", "PID:"}) {
        const QString line = QLatin1String(kludge) + QStringLiteral(" 1\n");
        // Each kludge name alone, with no control character in front, is cut as a header line.
        QTest::addRow("kludge %s", kludge) << line + "Body\n" << "Body\n" << line << "";
    }
    // After SPLIT closes the block, the blank line is no longer an end line and stays in the body.
    QTest::newRow("split line closes the internet block")
        << "Received: a\nSPLIT: 1/2\n\nBody\n" << "\nBody\n" << "Received: a\nSPLIT: 1/2\n" << "";
    QTest::newRow("last line without LF is not classified")
        << "Text\n\x01MSGID: x" << "Text\n\x01MSGID: x" << none << "";
    // Lower-case header names are not recognised, so nothing is cut.
    QTest::newRow("tests are case-sensitive")
        << "message-id: <a>\nmsgid: b\nBody\n" << "message-id: <a>\nmsgid: b\nBody\n" << none << "";
    // CR LF blank lines end nothing, so the block runs on to the last recognised line,
    // MIME-Version, and cuts the plain lines before it.
    QTest::newRow("CR LF blank line does not end the block")
        << "Received: a\r\n\r\nBody\r\nMIME-Version: 1.0\r\nrest\r\n" << "rest\r\n"
        << "Received: a\r\n\r\nBody\r\nMIME-Version: 1.0\r\n" << "";
}

void TestHeaderFilter::strip()
{
    QFETCH(QString, text);
    QFETCH(QString, body);
    QFETCH(QString, block);
    QFETCH(QString, receipt);

    const HeaderCut cut = StripHeaderBlock(text);
    QCOMPARE(cut.body, body);
    QCOMPARE(cut.headerBlock, block);
    QCOMPARE(cut.receiptAddress, receipt);
}

void TestHeaderFilter::findReceipt_data()
{
    QTest::addColumn<QString>("text");
    // Input text and the address FindReceiptAddress is expected to return.
    QTest::addColumn<QString>("receipt");

    // Unlike the strip rows, the scanner trims blanks from both ends of the address.
    QTest::newRow("in an internet block") << "Received: a\nReturn-receipt-to:  x@y.org  \n\nBody\n" << "x@y.org";
    QTest::newRow("after a control line") << "\x01" "FLAGS DIR\nReturn-receipt-to: z@y.org\nBody\n" << "z@y.org";
    // The blank line ends the block and with it the walk, so the receipt line after it is not
    // read.
    QTest::newRow("after the end of the internet block")
        << "Received: a\n\nReturn-receipt-to: x@y.org\n" << "";
    QTest::newRow("kludge closes the block so the blank line does not end the walk")
        << "Received: a\n\x01MSGID: 1\n\nReturn-receipt-to: x@y.org\n" << "x@y.org";
    // The scanner's kludge list is shorter: TZUTC and EID lines leave the
    // internet block open, so its blank line ends the walk.
    QTest::newRow("TZUTC does not close the block for the scanner")
        << "Received: a\nTZUTC: 0100\n\nReturn-receipt-to: x@y.org\n" << "";
    QTest::newRow("EID does not close the block for the scanner")
        << "Received: a\nEID: 1\n\nReturn-receipt-to: x@y.org\n" << "";
    QTest::newRow("TID closes the block for the scanner")
        << "Received: a\nTID: 1\n\nReturn-receipt-to: x@y.org\n" << "x@y.org";
    // Unlike StripHeaderBlock, the scanner reads a last line that has no LF.
    QTest::newRow("on the last line without LF") << "Subject line\nReturn-receipt-to: q@y.org" << "q@y.org";
    // No address is found when the receipt line follows a mailer line.
    QTest::newRow("after a mailer line at the end") << "X-Mailer: M\nReturn-receipt-to: m@y.org\n" << "";
    // With no LF in the text, the scanner finds nothing.
    QTest::newRow("no LF in the text") << "Return-receipt-to: x@y.org" << "";
}

void TestHeaderFilter::findReceipt()
{
    QFETCH(QString, text);
    QFETCH(QString, receipt);

    QCOMPARE(FindReceiptAddress(text), receipt);
}

// Real Internet messages as the server would hold them (LF line ends): the
// body starts right after the blank line that ends the header block.
void TestHeaderFilter::realInternetMessages_data()
{
    QTest::addColumn<QString>("file");
    // An empty bodyStart means only the cut at the first blank line is checked.
    QTest::addColumn<QString>("bodyStart");

    QTest::newRow("imailserver, mailer as last line") << "rfc822/lhost-imailserver-01.eml"
                                                      << "Unknown user: kijitora@example.com\n";
    QTest::newRow("domino, priority and mailer lines") << "rfc822/lhost-domino-02.eml" << "";
    QTest::newRow("sendgrid, mailer in the middle") << "rfc822/lhost-sendgrid-02.eml" << "";
    QTest::newRow("powermta") << "rfc822/lhost-powermta-03.eml" << "";
    QTest::newRow("cpython msg_16") << "rfc822/msg_16.txt" << "";
}

void TestHeaderFilter::realInternetMessages()
{
    WREN_REQUIRE_FIXTURES();
    QFETCH(QString, file);
    QFETCH(QString, bodyStart);

    QFile f(test::fixturePath(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    // CR LF pairs become LF so the end of the header block is an LF-only line, the only blank line
    // that ends a block.
    const QString text = QString::fromLatin1(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype blank = text.indexOf(QStringLiteral("\n\n"));
    // The first blank line must come after at least one header line.
    QVERIFY(blank > 0);

    const HeaderCut cut = StripHeaderBlock(text);
    // The block runs through both LFs of the blank line, so the +2 puts them in the block and not
    // in the body.
    QCOMPARE(cut.headerBlock, text.left(blank + 2));
    QCOMPARE(cut.body, text.mid(blank + 2));
    if (!bodyStart.isEmpty())
        QVERIFY(cut.body.startsWith(bodyStart));
    // No receipt address is expected from any of these messages.
    QVERIFY(cut.receiptAddress.isEmpty());
}

// A stored FidoNet netmail: INTL, PID and MSGID control lines, then the body.
void TestHeaderFilter::realFidoNetMessage()
{
    WREN_REQUIRE_FIXTURES();
    QFile f(test::fixturePath(QStringLiteral("ftn/sample.msg")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // The control lines start at the first INTL line, and start > 0 means the file holds bytes
    // before it.
    const qsizetype start = raw.indexOf("\x01INTL");
    QVERIFY(start > 0);
    QByteArray bytes = raw.mid(start);
    bytes.truncate(bytes.indexOf('\0'));
    // The text is cut at the first NUL, and each CR becomes the LF that the filter splits lines
    // on.
    const QString text = QString::fromLatin1(bytes.replace('\r', '\n'));

    const HeaderCut cut = StripHeaderBlock(text);
    const QString& block = cut.headerBlock;
    QCOMPARE(cut.body, QStringLiteral("This is a sample message.\n"));
    QVERIFY(block.startsWith(QStringLiteral("\x01INTL ")));
    QVERIFY(block.endsWith(QStringLiteral("\x01MSGID: 1:322/761 ea6ec1dd\n")));
    // Three control characters in the block: one each for the INTL, PID and MSGID lines.
    QCOMPARE(block.count(QChar(1)), 3);
}

QTEST_GUILESS_MAIN(TestHeaderFilter)
#include "tst_headerfilter.moc"
