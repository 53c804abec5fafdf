/*
 * Implements the shared text and record helpers: blank trimming, fixed-width fields and
 * little-endian numbers in byte records, file-time and OLE-date conversion, decoding of user text
 * files, and line re-wrapping. Reads and writes go through ReadBytes and WriteBytes, so a read
 * past a record's end sees zero bytes and a write past it first grows the record with NULs. Every
 * date built here goes through FieldsAsUtc, so the date and time fields are kept exactly as
 * computed and no time-zone rule shifts them.
 */
#include "common/text/textutil.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace wren {

namespace {

constexpr qint64 MsecsPerDay = 86400000;
constexpr quint64 FileTicksPerMsec = 10000;
// 86,400,000 ms × 10,000 ticks = 864,000,000,000 file-time ticks per day.
constexpr quint64 FileTicksPerDay = quint64(MsecsPerDay) * FileTicksPerMsec;

QDate FileTimeEpoch() { return QDate(1601, 1, 1); }
QDate OleEpoch() { return QDate(1899, 12, 30); }

QDateTime FieldsAsUtc(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

// Makes sure record holds at least end bytes; new bytes are NUL, as in a
// record that was never written.
void EnsureSize(QByteArray& record, qsizetype end)
{
    if (record.size() < end)
        record.append(end - record.size(), '\0');
}

// Copies up to n bytes from offset into out; bytes past the end read as 0.
void ReadBytes(QByteArrayView record, int offset, int n, unsigned char* out)
{
    // Zeroing first leaves out fully defined even when the offset is negative or the record is
    // shorter than n.
    std::memset(out, 0, n);
    if (offset < 0)
        return;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = qsizetype(offset) + i;
        if (at >= record.size())
            break;
        out[i] = static_cast<unsigned char>(record[at]);
    }
}

void WriteBytes(QByteArray& record, int offset, int n, const unsigned char* in)
{
    if (offset < 0)
        return;
    // The record grows to offset + n; any gap between its old end and offset is NUL.
    EnsureSize(record, qsizetype(offset) + n);
    for (int i = 0; i < n; ++i)
        record[offset + i] = static_cast<char>(in[i]);
}

}  // namespace

QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}

QByteArrayView TrimBlanks(QByteArrayView bytes)
{
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    return bytes.sliced(begin, end - begin);
}

QString TrimAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    // The text is cut at the NUL before blanks are trimmed, so "ab \0cd" gives "ab".
    return TrimBlanks(QStringView(text).first(nul < 0 ? text.size() : nul));
}

QByteArray TrimAtNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return TrimBlanks(bytes.first(nul < 0 ? bytes.size() : nul)).toByteArray();
}

QByteArray ReadFixedField(QByteArrayView record, int offset, int width)
{
    if (width <= 0)
        return {};
    // Exactly width bytes come back; a short record pads the field with NULs, not blanks, and
    // nothing is trimmed.
    QByteArray field(width, '\0');
    ReadBytes(record, offset, width, reinterpret_cast<unsigned char*>(field.data()));
    return field;
}

void WriteFixedField(QByteArray& record, int offset, int width, QByteArrayView value)
{
    if (offset < 0 || width <= 0)
        return;
    EnsureSize(record, qsizetype(offset) + width);
    // A longer value is cut to width; a shorter one is blank-padded, so "ab" in width 5 gives "ab
    // ".
    const qsizetype n = std::min<qsizetype>(value.size(), width);
    std::memcpy(record.data() + offset, value.data(), n);
    std::memset(record.data() + offset + n, ' ', width - n);
}

qint32 ReadInt32LE(QByteArrayView record, int offset)
{
    unsigned char b[4];
    ReadBytes(record, offset, 4, b);
    // Byte 0 is the lowest: 01 00 00 00 reads as 1, and FF FF FF FF becomes -1 through the signed
    // cast.
    const quint32 v = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    return static_cast<qint32>(v);
}

void WriteInt32LE(QByteArray& record, int offset, qint32 value)
{
    const quint32 v = static_cast<quint32>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    WriteBytes(record, offset, 4, b);
}

double ReadDoubleLE(QByteArrayView record, int offset)
{
    unsigned char b[8];
    ReadBytes(record, offset, 8, b);
    quint64 bits = 0;
    // Shifting in from the last byte down leaves b[0] as the lowest byte, the same order
    // WriteDoubleLE writes.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteDoubleLE(QByteArray& record, int offset, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(bits >> (8 * i));
    WriteBytes(record, offset, 8, b);
}

QDateTime FileTimeToDateTime(quint64 fileTime)
{
    // For example, FileTicksPerDay + 10,000 gives one day and 1 ms, so 1601-01-02 00:00:00.001.
    const quint64 days = fileTime / FileTicksPerDay;
    const quint64 msecs = (fileTime % FileTicksPerDay) / FileTicksPerMsec;
    // The remainder is under one day, so msecs is below 86,400,000 and fits an int.
    return FieldsAsUtc(FileTimeEpoch().addDays(qint64(days)), QTime(0, 0).addMSecs(int(msecs)));
}

quint64 DateTimeToFileTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const qint64 days = FileTimeEpoch().daysTo(dateTime.date());
    if (days < 0)
        return 0;  // before the first representable moment: the empty date
    const qint64 msecs = dateTime.time().msecsSinceStartOfDay();
    return quint64(days) * FileTicksPerDay + quint64(msecs) * FileTicksPerMsec;
}

QDateTime LocalNowAsUtcFields()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The local fields are relabelled as UTC without conversion, so 14:30 local stays 14:30.
    return FieldsAsUtc(now.date(), now.time());
}

QDateTime OleDateToDateTime(double oleDate)
{
    // NaN, infinities and magnitudes beyond 1e8 days give an invalid date rather than an
    // out-of-range day count.
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 1e8)
        return {};
    double whole = std::trunc(oleDate);
    // The fraction is the time of day counted forward, also for negative dates.
    qint64 msecs = std::llround(std::fabs(oleDate - whole) * double(MsecsPerDay));
    qint64 days = qint64(whole);
    // Rounding can reach a whole day (0.9999999999 rounds to 86,400,000 ms); that carries into the
    // next day, keeping the time valid.
    if (msecs >= MsecsPerDay) {
        msecs -= MsecsPerDay;
        days += 1;
    }
    return FieldsAsUtc(OleEpoch().addDays(days), QTime(0, 0).addMSecs(int(msecs)));
}

double DateTimeToOleDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const qint64 days = OleEpoch().daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
    // The inverse of the reader: 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QString LocalFileText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    // On any invalid UTF-8 the whole input is decoded again as Latin-1, one character per byte.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // Only the UTF-8 decoding of a byte-order mark yields U+FEFF; under Latin-1 those bytes stay
    // three characters.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString RewrapText(const QString& text)
{
    constexpr int MaxLine = 75;
    QString out = text;
    bool wrapAllowed = true;
    qsizetype lastBlank = -1;  // index of the line's last blank, -1 for none
    int count = 0;

    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        // Any control character, tab included, ends the counted line: the count restarts and
        // wrapping is allowed again.
        if (c.unicode() < 32) {
            wrapAllowed = true;
            lastBlank = -1;
            count = 0;
            continue;
        }
        ++count;
        if (c == u' ') {
            lastBlank = i;
        } else if (c == u'>' && i > 0 && out[i - 1] == u'-' && count < 5) {
            // A "->" quote line is kept whole whatever its length.
            wrapAllowed = false;
        } else if (wrapAllowed && count > MaxLine && lastBlank >= 0) {
            // The first character past 75 triggers the break at the last blank seen, e.g. a
            // 90-character line whose last blank before that point is at 70 breaks there.
            out[lastBlank] = u'\n';
            // Count the characters after the new break again.
            i = lastBlank;
            // i now points at the new line feed, so the loop's ++i counts from the character after
            // it.
            lastBlank = -1;
            count = 0;
        }
    }
    return out;
}

}  // namespace wren
