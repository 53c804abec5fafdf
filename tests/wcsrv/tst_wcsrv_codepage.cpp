// Code page tables and conversions.
#include "wcsrv/codepage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace wcsrv;

// Checks the code page tables against themselves, against the iconv tool, against known
// characters, and through string conversions.
class TestWcsrvCodePage : public QObject {
    Q_OBJECT

private slots:
    void allBytesRoundTrip_data();
    void allBytesRoundTrip();
    void tablesMatchIconv_data();
    void tablesMatchIconv();
    void knownCharacters();
    void conversions();
    void chrsNames();
};

void TestWcsrvCodePage::allBytesRoundTrip_data() {
    QTest::addColumn<int>("codePage");
    // One row per supported page, named by its number.
    for (int cp : {437, 866, 1251, 1252, 28591}) QTest::newRow(QByteArray::number(cp).constData()) << cp;
}

void TestWcsrvCodePage::allBytesRoundTrip() {
    QFETCH(int, codePage);
    QVERIFY(IsSupportedCodePage(codePage));
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[std::size_t(b)] = static_cast<char>(b);
    // Set to a nonzero value first, so comparing it with 0 proves that the call wrote it.
    std::size_t unmapped = 99;
    const std::string utf8 = CodePageToUtf8(all, codePage);
    QCOMPARE(Utf8ToCodePage(utf8, codePage, &unmapped), all);
    QCOMPARE(unmapped, std::size_t(0));
    // One character per byte, each different.
    QSet<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = CodePageToUnicode(codePage, static_cast<unsigned char>(b));
        QVERIFY(!seen.contains(c));
        seen.insert(c);
        QCOMPARE(UnicodeToCodePage(codePage, c), b);
        if (b < 128) QCOMPARE(c, char32_t(b));  // ASCII, controls and 0x7F included
    }
    // Converting a page to itself returns the bytes unchanged.
    QCOMPARE(ConvertCodePage(all, codePage, codePage), all);
}

void TestWcsrvCodePage::tablesMatchIconv_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("iconvName");
    // These bytes are taken out of iconv's input so that it converts the rest instead of failing.
    QTest::addColumn<QByteArray>("undefined");  // bytes iconv refuses
    QTest::newRow("437") << 437 << "CP437" << QByteArray();
    QTest::newRow("866") << 866 << "CP866" << QByteArray();
    QTest::newRow("1251") << 1251 << "CP1251" << QByteArray("\x98");
    QTest::newRow("1252") << 1252 << "CP1252" << QByteArray("\x81\x8D\x8F\x90\x9D");
    QTest::newRow("28591") << 28591 << "ISO-8859-1" << QByteArray();
}

void TestWcsrvCodePage::tablesMatchIconv() {
    QFETCH(int, codePage);
    QFETCH(QString, iconvName);
    QFETCH(QByteArray, undefined);
    const QString iconv = QStandardPaths::findExecutable("iconv");
    // Without iconv on the system the row is skipped, not failed.
    if (iconv.isEmpty()) QSKIP("iconv is not installed");
    QByteArray upper;
    for (int b = 128; b < 256; ++b)
        if (!undefined.contains(char(b))) upper += char(b);
    QProcess p;
    p.start(iconv, {"-f", iconvName, "-t", "UTF-8"});
    QVERIFY(p.waitForStarted());
    p.write(upper);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished());
    // A nonzero exit is taken to mean that iconv does not know this page, and the row is skipped.
    if (p.exitCode() != 0) QSKIP("iconv lacks this code page");
    // Only bytes 128 to 255 are compared here; the lower half was already checked against ASCII in
    // allBytesRoundTrip.
    const std::string ours = CodePageToUtf8(std::string_view(upper.constData(), std::size_t(upper.size())), codePage);
    QCOMPARE(QString::fromStdString(ours), QString::fromUtf8(p.readAllStandardOutput()));
    // The bytes iconv leaves undefined are the same-numbered C1 controls here.
    for (char b : undefined)
        QCOMPARE(CodePageToUnicode(codePage, static_cast<unsigned char>(b)), char32_t(static_cast<unsigned char>(b)));
}

void TestWcsrvCodePage::knownCharacters() {
    struct Case {
        int cp;
        unsigned char byte;
        char32_t ch;
    };
    const Case cases[] = {
        {437, 0x80, U'Ç'}, {437, 0xB0, U'░'}, {437, 0xC5, U'┼'}, {437, 0xCD, U'═'}, {437, 0xDB, U'█'},
        {437, 0xDF, U'▀'}, {437, 0xE1, U'ß'}, {437, 0xFF, 0x00A0}, {866, 0x80, U'А'}, {866, 0xAF, U'п'},
        {866, 0xB3, U'│'}, {866, 0xE0, U'р'}, {866, 0xF0, U'Ё'}, {866, 0xFC, U'№'}, {1252, 0x80, U'€'},
        {1252, 0x8D, 0x008D}, {1252, 0x9F, U'Ÿ'}, {1252, 0xE9, U'é'}, {1251, 0xC0, U'А'}, {1251, 0xFF, U'я'},
        {1251, 0xA8, U'Ё'}, {1251, 0x88, U'€'}, {28591, 0x80, 0x0080}, {28591, 0xE9, U'é'},
    };
    for (const Case& c : cases) {
        // Each case is checked in both directions, byte to character and back.
        QCOMPARE(CodePageToUnicode(c.cp, c.byte), c.ch);
        QCOMPARE(UnicodeToCodePage(c.cp, c.ch), int(c.byte));
    }
    // A character that a page has no byte for gives -1.
    QCOMPARE(UnicodeToCodePage(437, U'€'), -1);
    QCOMPARE(UnicodeToCodePage(866, U'é'), -1);
    QCOMPARE(UnicodeToCodePage(1252, U'\U0001F600'), -1);
    // Each OEM page maps to its ANSI counterpart: 437 to 1252 and 866 to 1251.
    QCOMPARE(AnsiCodePageFor(437), 1252);
    QCOMPARE(AnsiCodePageFor(866), 1251);
    QVERIFY(IsSupportedOemCodePage(866));
    QVERIFY(!IsSupportedOemCodePage(1252));
    QVERIFY(!IsSupportedCodePage(850));
}

void TestWcsrvCodePage::conversions() {
    std::size_t unmapped = 0;
    // "Привет, café €" into 866: the é and € have no byte there.
    const std::string cp866 = Utf8ToCodePage("Привет, café €", 866, &unmapped);
    // Two characters are unmapped, é and €, and each becomes '?' in the output.
    QCOMPARE(unmapped, std::size_t(2));
    QCOMPARE(cp866, std::string("\x8F\xE0\xA8\xA2\xA5\xE2, caf? ?"));
    // Malformed UTF-8 (a lone continuation byte, a cut sequence, an overlong '/') becomes '?'.
    QCOMPARE(Utf8ToCodePage("a\x80" "b\xC3", 437, &unmapped), std::string("a?b?"));
    // The two malformed sequences are counted as unmapped as well.
    QCOMPARE(unmapped, std::size_t(2));
    QCOMPARE(Utf8ToCodePage("\xC0\xAF", 437, &unmapped), std::string("?"));
    // 1 here right after 2 above, so each call sets the count rather than adding to it.
    QCOMPARE(unmapped, std::size_t(1));
    // 866 to 1251 keeps Cyrillic; box drawing has no place in 1251.
    QCOMPARE(ConvertCodePage("\x8F\xE0\xA8\xA2\xA5\xE2\xC4", 866, 1251, &unmapped),
             std::string("\xCF\xF0\xE8\xE2\xE5\xF2?"));
    QCOMPARE(unmapped, std::size_t(1));
    // 0x82 and 0x81 are é and ü in 437, which are 0xE9 and 0xFC in 1252.
    QCOMPARE(ConvertCodePage("\x82\x81", 437, 1252, &unmapped), std::string("\xE9\xFC"));  // é ü
}

void TestWcsrvCodePage::chrsNames() {
    const std::pair<const char*, int> cases[] = {
        {"CP866 2", 866}, {"IBMPC 2", 437},    {"LATIN-1 2", 28591}, {"CP1251 2", 1251},
        {"UTF-8 4", 65001}, {"cp437 2", 437},  {"  CP866 2", 866},   {"KOI8-R 2", 0},
        {"", 0},
    };
    // Leading spaces and letter case are ignored, as "  CP866 2" and "cp437 2" show; an unknown
    // name such as "KOI8-R 2", or an empty string, gives 0.
    for (const auto& [chrs, cp] : cases) QVERIFY2(CodePageFromChrs(chrs) == cp, chrs);
}

QTEST_GUILESS_MAIN(TestWcsrvCodePage)
#include "tst_wcsrv_codepage.moc"
