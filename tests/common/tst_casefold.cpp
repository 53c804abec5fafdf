// Comparing without regard to letter case: Unicode's full case folding in the
// client's routine, and the server library's folding of code page text, which
// must fold every character of every supported code page the same way.
#include <QtTest>

#include "common/text/casefold.h"
#include "wcsrv/codepage.h"

using namespace wren;

class TestCaseFold : public QObject {
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void serverFoldsCodePagesAsTheClientDoes();
};

void TestCaseFold::compare_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("contains");

    QTest::newRow("cyrillic, capital and small") << "ВИДЕО" << "видео" << true << true;
    QTest::newRow("cyrillic, in a subject") << "Re: Видео о Линуксе" << "ВИДЕО" << false << true;
    QTest::newRow("cyrillic yo") << "Ёлка" << "ёЛКА" << true << true;
    QTest::newRow("ukrainian letters of 1251") << "ЇЖАК Є" << "їжак є" << true << true;
    QTest::newRow("latin-1 accents") << "CAFÉ" << "café" << true << true;
    QTest::newRow("an accent is not dropped") << "Cafe" << "café" << false << false;
    QTest::newRow("sharp s folds to ss") << "Straße" << "STRASSE" << true << true;
    QTest::newRow("part of ss") << "Weiß" << "weis" << false << true;
    QTest::newRow("greek capital sigma of 437") << "Σ" << "σ" << true << true;
    QTest::newRow("micro sign is mu") << "µm" << "Μm" << true << true;
    QTest::newRow("1252 extras") << "ŠŒŽŸ" << "šœžÿ" << true << true;
    QTest::newRow("different letters") << "видео" << "виден" << false << false;
    QTest::newRow("empty part") << "Anything" << "" << false << true;
}

void TestCaseFold::compare()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(bool, same);
    QFETCH(bool, contains);
    QCOMPARE(SameFolded(text, part), same);
    QCOMPARE(SameFolded(part, text), same);
    QCOMPARE(ContainsFolded(text, part), contains);
}

// A subject search runs in the server library; the search window's own tests
// and "is me" run in the client. Both must agree on every character a base or
// a local file can hold.
void TestCaseFold::serverFoldsCodePagesAsTheClientDoes()
{
    for (int codePage : {437, 866, 1251, 1252, 28591}) {
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            const char32_t c = wcsrv::CodePageToUnicode(codePage, static_cast<unsigned char>(b));
            const QByteArray client = CaseFolded(QString::fromUcs4(&c, 1)).toUtf8();
            const std::string server = wcsrv::CaseFoldedUtf8(std::string_view(&byte, 1), codePage);
            QVERIFY2(client == QByteArray::fromStdString(server),
                     qPrintable(QStringLiteral("code page %1, byte %2").arg(codePage).arg(b, 2, 16)));
        }
    }
    // Whole texts: bytes of code page 866 for "Видео" and "ВИДЕО".
    QCOMPARE(wcsrv::CaseFoldedUtf8("\x82\xa8\xa4\xa5\xae", 866), wcsrv::CaseFoldedUtf8("\x82\x88\x84\x85\x8e", 866));
    QCOMPARE(QByteArray::fromStdString(wcsrv::CaseFoldedUtf8("\x82\x88\x84\x85\x8e", 866)),
             QStringLiteral("видео").toUtf8());
}

QTEST_GUILESS_MAIN(TestCaseFold)
#include "tst_casefold.moc"
