// Text helpers shared by WrenMSG and WSTools: fixed-width record fields,
// little-endian numbers, file-time and OLE-date conversion, line re-wrapping.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace wren {

// The text without its leading and trailing blanks. Only the blank (space)
// counts: tabs, line ends and the no-break space are real characters of
// stored texts and names in these code pages.
QString TrimBlanks(QStringView text);
QByteArrayView TrimBlanks(QByteArrayView bytes);

// The text up to (not including) its first NUL, or the whole text when it
// holds none, with leading and trailing blanks (spaces only) removed.
QString TrimAtNul(const QString& text);
QByteArray TrimAtNul(QByteArrayView bytes);
// A QByteArray converts to both of the above; this picks the byte form.
inline QByteArray TrimAtNul(const QByteArray& bytes) { return TrimAtNul(QByteArrayView(bytes)); }

// Fixed-width fields of local record files: single-byte text, blank-padded.
QByteArray ReadFixedField(QByteArrayView record, int offset, int width);   // raw width bytes
void WriteFixedField(QByteArray& record, int offset, int width, QByteArrayView value);  // cut, blank-padded
qint32 ReadInt32LE(QByteArrayView record, int offset);
void WriteInt32LE(QByteArray& record, int offset, qint32 value);
double ReadDoubleLE(QByteArrayView record, int offset);
void WriteDoubleLE(QByteArray& record, int offset, double value);

// File times (100-ns units since 1601-01-01) to and from date and time, field
// by field, with no time-zone adjustment: the result is marked Qt::UTC so
// no daylight-saving rule can shift it. 0 is the empty date (1601-01-01 00:00).
QDateTime FileTimeToDateTime(quint64 fileTime);
quint64 DateTimeToFileTime(const QDateTime& dateTime);  // its date and time fields as they stand
// The wall-clock time of now, its fields in a Qt::UTC date and time (what the
// server stamps; DateTimeToFileTime of it gives the file time).
QDateTime LocalNowAsUtcFields();

// OLE Automation dates: days since 1899-12-30, the fraction the time of day
// (for dates before 1899-12-30 the fraction counts forward from the day).
QDateTime OleDateToDateTime(double oleDate);
double DateTimeToOleDate(const QDateTime& dateTime);

// The text of a local text file the user made (tag lines, name lists,
// imported texts): UTF-8, or Latin-1 when the bytes are not valid UTF-8,
// without a leading byte-order mark.
QString LocalFileText(QByteArrayView bytes);

// Breaks lines longer than 75 characters at their last blank by turning that
// blank into a line feed; lines starting with a "->" quote prefix within their
// first four characters and lines without a blank stay whole. The length of
// the text never changes.
QString RewrapText(const QString& text);

}  // namespace wren
