#include <QTest>

#include <ctime>

#include "common/text/textutil.h"

using namespace wren;

class TextUtilTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void trimAtNul_data();
    void trimAtNul();
    void fixedFieldsCutPadAndReadBack();
    void littleEndianNumbersAtOffsets();
    void readingPastTheEndGivesZeros();
    void fileTimeEmptyDate();
    void fileTimeKnownDateBothWays();
    void fileTimeKeepsFieldsWithoutZoneShift();
    void oleDates_data();
    void oleDates();
    void oleDateOfInvalidInput();
    void rewrap_data();
    void rewrap();
    void rewrapLongLineBreaksRepeatedly();
};

void TextUtilTest::initTestCase()
{
    // A zone with daylight saving, so a conversion through local time would show.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TextUtilTest::trimAtNul_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("blanks both ends") << QStringLiteral("  ab c  ") << QStringLiteral("ab c");
    QTest::newRow("cut at nul") << QStringLiteral("ab\0cd").left(5) << QStringLiteral("ab");
    QTest::newRow("blanks before nul, junk after") << QString::fromLatin1("  ab  \0  xy", 11) << QStringLiteral("ab");
    QTest::newRow("nul first") << QString::fromLatin1("\0abc", 4) << QString();
    QTest::newRow("all blanks") << QStringLiteral("     ") << QString();
    QTest::newRow("tabs are not blanks") << QStringLiteral("\tab\t") << QStringLiteral("\tab\t");
    QTest::newRow("no-break spaces are not blanks") << QStringLiteral(" \u00A0ab\u00A0 ") << QStringLiteral("\u00A0ab\u00A0");
    QTest::newRow("line ends stay") << QStringLiteral(" ab\r\n ") << QStringLiteral("ab\r\n");
}

void TextUtilTest::trimAtNul()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TrimAtNul(input), expected);
    // The byte form behaves the same on the same (Latin-1) data.
    QCOMPARE(TrimAtNul(input.toLatin1()), expected.toLatin1());
    if (!input.contains(QChar(0))) {
        QCOMPARE(TrimBlanks(input), expected);
        QCOMPARE(TrimBlanks(QByteArrayView(input.toLatin1())).toByteArray(), expected.toLatin1());
    }
}

void TextUtilTest::fixedFieldsCutPadAndReadBack()
{
    QByteArray record(20, '\0');
    WriteFixedField(record, 2, 5, "HELLO WORLD");
    WriteFixedField(record, 10, 6, "AB");
    QCOMPARE(record.size(), 20);
    QCOMPARE(ReadFixedField(record, 2, 5), QByteArray("HELLO"));
    QCOMPARE(ReadFixedField(record, 10, 6), QByteArray("AB    "));
    // Neighbouring bytes stay untouched.
    QCOMPARE(record[1], '\0');
    QCOMPARE(record[7], '\0');
    QCOMPARE(record[16], '\0');
    QCOMPARE(TrimAtNul(ReadFixedField(record, 10, 6)), QByteArray("AB"));
    // A never-written field reads as NULs, which trim to nothing.
    QCOMPARE(TrimAtNul(ReadFixedField(record, 16, 4)), QByteArray());

    // Writing past the end grows the record with NULs up to the field's end.
    QByteArray shortRecord;
    WriteFixedField(shortRecord, 3, 4, "XY");
    QCOMPARE(shortRecord, QByteArray("\0\0\0XY  ", 7));
}

void TextUtilTest::littleEndianNumbersAtOffsets()
{
    QByteArray record(16, '\0');
    WriteInt32LE(record, 3, -2);
    QCOMPARE(record.mid(3, 4), QByteArray("\xFE\xFF\xFF\xFF", 4));
    QCOMPARE(ReadInt32LE(record, 3), -2);
    WriteInt32LE(record, 0, 0x12345678);
    QCOMPARE(record.left(4), QByteArray("\x78\x56\x34\x12", 4));
    QCOMPARE(ReadInt32LE(record, 0), 0x12345678);

    WriteDoubleLE(record, 7, 1.5);
    QCOMPARE(record.mid(7, 8), QByteArray("\0\0\0\0\0\0\xF8\x3F", 8));
    QCOMPARE(ReadDoubleLE(record, 7), 1.5);
    WriteDoubleLE(record, 8, 45366.572916666664);
    QCOMPARE(ReadDoubleLE(record, 8), 45366.572916666664);
    QCOMPARE(record.size(), 16);
}

void TextUtilTest::readingPastTheEndGivesZeros()
{
    const QByteArray record("\x01\x02", 2);
    QCOMPARE(ReadInt32LE(record, 0), 0x0201);
    QCOMPARE(ReadInt32LE(record, 10), 0);
    QCOMPARE(ReadDoubleLE(record, 10), 0.0);
    QCOMPARE(ReadFixedField(record, 1, 3), QByteArray("\x02\0\0", 3));
}

void TextUtilTest::fileTimeEmptyDate()
{
    const QDateTime empty = FileTimeToDateTime(0);
    QCOMPARE(empty.date(), QDate(1601, 1, 1));
    QCOMPARE(empty.time(), QTime(0, 0));
    QCOMPARE(empty.timeSpec(), Qt::UTC);
    QCOMPARE(DateTimeToFileTime(empty), quint64(0));
    QCOMPARE(DateTimeToFileTime(QDateTime()), quint64(0));
}

void TextUtilTest::fileTimeKnownDateBothWays()
{
    const quint64 known = 133549839302500000ULL;  // 2024-03-15 13:45:30.250
    const QDateTime dt = FileTimeToDateTime(known);
    QCOMPARE(dt.date(), QDate(2024, 3, 15));
    QCOMPARE(dt.time(), QTime(13, 45, 30, 250));
    QCOMPARE(DateTimeToFileTime(dt), known);
    // Sub-millisecond ticks are dropped, nothing else.
    QCOMPARE(DateTimeToFileTime(FileTimeToDateTime(known + 9999)), known);
}

void TextUtilTest::fileTimeKeepsFieldsWithoutZoneShift()
{
    // 02:30 on the spring-forward night does not exist in local time; the
    // fields must come through unchanged anyway.
    const QDateTime night(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC);
    const quint64 ft = DateTimeToFileTime(night);
    const QDateTime back = FileTimeToDateTime(ft);
    QCOMPARE(back.date(), QDate(2024, 3, 31));
    QCOMPARE(back.time(), QTime(2, 30));
    QCOMPARE(back.toString(QStringLiteral("yyyy-MM-dd hh:mm")), QStringLiteral("2024-03-31 02:30"));

    // A local date and time is taken by its fields, not converted to UTC.
    const QDateTime localNoon(QDate(2024, 7, 1), QTime(12, 0), Qt::LocalTime);
    QCOMPARE(FileTimeToDateTime(DateTimeToFileTime(localNoon)).time(), QTime(12, 0));

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime stamped = LocalNowAsUtcFields();
    QCOMPARE(stamped.timeSpec(), Qt::UTC);
    QCOMPARE(stamped.date(), now.date());
    QVERIFY(qAbs(stamped.time().secsTo(now.time())) < 5);
}

void TextUtilTest::oleDates_data()
{
    QTest::addColumn<double>("ole");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("zero") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    QTest::newRow("one and a half") << 1.5 << QDateTime(QDate(1899, 12, 31), QTime(12, 0), Qt::UTC);
    // Before the epoch the whole part counts back, the fraction still forward.
    QTest::newRow("minus one and a quarter") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC);
    QTest::newRow("minus two") << -2.0 << QDateTime(QDate(1899, 12, 28), QTime(0, 0), Qt::UTC);
    QTest::newRow("2024 afternoon") << 45366.0 + 49500.0 / 86400.0
                                    << QDateTime(QDate(2024, 3, 15), QTime(13, 45), Qt::UTC);
}

void TextUtilTest::oleDates()
{
    QFETCH(double, ole);
    QFETCH(QDateTime, expected);
    const QDateTime dt = OleDateToDateTime(ole);
    QCOMPARE(dt.date(), expected.date());
    QCOMPARE(dt.time(), expected.time());
    QVERIFY2(qAbs(DateTimeToOleDate(expected) - ole) < 1e-9, qPrintable(QString::number(DateTimeToOleDate(expected), 'f', 12)));
}

void TextUtilTest::oleDateOfInvalidInput()
{
    QVERIFY(!OleDateToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!OleDateToDateTime(std::numeric_limits<double>::infinity()).isValid());
    // A fraction a hair under a whole day rounds up to the next midnight.
    const QDateTime almost = OleDateToDateTime(1.0 - 1e-10);
    QCOMPARE(almost.date(), QDate(1899, 12, 31));
    QCOMPARE(almost.time(), QTime(0, 0));
}

void TextUtilTest::rewrap_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const QString a69 = QString(69, u'a');
    const QString b10 = QString(10, u'b');
    // 80 characters, blank at position 70: the blank becomes the break.
    QTest::newRow("break at last blank") << a69 + u' ' + b10 << a69 + u'\n' + b10;
    QTest::newRow("no blank stays whole") << QString(80, u'x') << QString(80, u'x');
    const QString line75 = QString(40, u'a') + u' ' + QString(34, u'b');
    QTest::newRow("75 characters untouched") << line75 << line75;
    QTest::newRow("76 characters broken") << line75 + u'c' << QString(40, u'a') + u'\n' + QString(34, u'b') + u'c';

    QString quoted = QStringLiteral("->");
    for (int i = 0; i < 30; ++i)
        quoted += QStringLiteral("word ");
    QTest::newRow("quote line stays whole") << quoted << quoted;
    QTest::newRow("quote prefix within four") << QStringLiteral("  ") + quoted << QStringLiteral("  ") + quoted;
    // With the ">" as the fifth character the line is an ordinary one.
    const QString late = QStringLiteral("   ") + quoted;
    QString lateBroken = late;
    lateBroken[74] = u'\n';
    lateBroken[149] = u'\n';
    QTest::newRow("prefix too late") << late << lateBroken;

    // A line break starts counting again; so does any control character.
    const QString half = QString(50, u'a') + u' ' + QString(19, u'b');
    QTest::newRow("line feed resets") << half + u'\n' + half << half + u'\n' + half;
    QTest::newRow("carriage return resets") << half + u'\r' + half << half + u'\r' + half;
    QTest::newRow("tab resets") << half + u'\t' + half << half + u'\t' + half;
    // A quote line does not stop the next line from being broken.
    QTest::newRow("quote line then long line")
        << quoted + u'\n' + a69 + u' ' + b10 << quoted + u'\n' + a69 + u'\n' + b10;
    QTest::newRow("empty") << QString() << QString();
}

void TextUtilTest::rewrap()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString result = RewrapText(input);
    QCOMPARE(result, expected);
    QCOMPARE(result.size(), input.size());
}

void TextUtilTest::rewrapLongLineBreaksRepeatedly()
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("word%1 ").arg(i, 2, 10, QChar(u'0'));
    text += QStringLiteral("\nshort tail");
    const QString result = RewrapText(text);

    QCOMPARE(result.size(), text.size());
    // Only blanks were turned into line feeds.
    QString restored = result;
    const QStringList lines = result.split(u'\n');
    for (qsizetype i = 0; i < restored.size(); ++i)
        if (restored[i] == u'\n' && text[i] == u' ')
            restored[i] = u' ';
    QCOMPARE(restored, text);
    QVERIFY(lines.size() >= 6);
    for (const QString& line : lines)
        QVERIFY2(line.size() <= 75, qPrintable(line));
    // Each break is at the last blank that still fits, so a line plus the next
    // word would not have fitted.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i)
        QVERIFY(lines[i].size() + 1 + lines[i + 1].section(u' ', 0, 0).size() > 75);
    QCOMPARE(lines.last(), QStringLiteral("short tail"));
}

QTEST_GUILESS_MAIN(TextUtilTest)
#include "tst_textutil.moc"
