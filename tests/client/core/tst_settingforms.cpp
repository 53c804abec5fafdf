/*
 * Checks the colour numbers kept in settings and the conversion between twips and pixels. A colour
 * number packs red in the low byte, green in the middle and blue in the high byte. For example,
 * 8421631 is 128·65536 + 128·256 + 255, which gives (255, 128, 128). Parsing must reject text
 * outside 0 to 16777215, fractions, words and empty text. Writing a parsed colour back must return
 * the trimmed input.
 */
#include <QtTest>

#include "client/core/settingforms.h"

using namespace wren;

class TestSettingForms : public QObject {
    Q_OBJECT
private slots:
    void storedForms_data();
    void storedForms();
    void twipsConversions();
};

void TestSettingForms::storedForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");  // invalid: not a colour
    QTest::newRow("green") << "65280" << QColor(0, 255, 0);
    QTest::newRow("white") << "16777215" << QColor(255, 255, 255);
    QTest::newRow("black") << "0" << QColor(0, 0, 0);
    QTest::newRow("red") << "255" << QColor(255, 0, 0);
    QTest::newRow("blue") << "16711680" << QColor(0, 0, 255);
    QTest::newRow("mixed") << " 8421631 " << QColor(255, 128, 128);
    QTest::newRow("system colour") << "-2147483643" << QColor();
    QTest::newRow("too large") << "16777216" << QColor();
    QTest::newRow("fraction") << "255.5" << QColor();
    QTest::newRow("word") << "green" << QColor();
    QTest::newRow("empty") << "" << QColor();
}

void TestSettingForms::storedForms()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const auto parsed = ParseVbColor(text);
    QCOMPARE(parsed.has_value(), color.isValid());
    if (parsed) {
        QCOMPARE(*parsed, color);
        QCOMPARE(VbColorText(*parsed), text.trimmed());
    }
}

void TestSettingForms::twipsConversions()
{
    QCOMPARE(DecimalText(6645), "6645");
    QCOMPARE(DecimalText(-1), "-1");
    // At most two decimals are kept, rounding, and -0.001 comes out as "0", not "-0".
    QCOMPARE(DecimalText(1234.5), "1234.5");
    QCOMPARE(DecimalText(1234.567), "1234.57");
    QCOMPARE(DecimalText(-0.001), "0");
    QCOMPARE(PixelsToTwips(96, 96), 1440.0);
    QCOMPARE(PixelsToTwips(1, 96), 15.0);
    QCOMPARE(PixelsToTwips(100, 120), 1200.0);
    // A DPI of 0 gives the same result as 96.
    QCOMPARE(PixelsToTwips(96, 0), 1440.0);
    QCOMPARE(TwipsToPixels(1440, 120), 120);
    // Twips times DPI over 1440: 6645·96/1440 = 443 exactly.
    QCOMPARE(TwipsToPixels(6645, 96), 443);
    QCOMPARE(TwipsToPixels(8955, 144), 896);  // 895.5 rounds up
    // Converting back and forth keeps a pixel size.
    for (int px : {0, 1, 17, 443, 1919})
        QCOMPARE(TwipsToPixels(PixelsToTwips(px, 120), 120), px);
}

QTEST_GUILESS_MAIN(TestSettingForms)
#include "tst_settingforms.moc"
