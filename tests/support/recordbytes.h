// Building the bytes of local record files by hand in tests, from offsets
// written out in the test: hex dumps, blank-padded text and little-endian
// numbers. Nothing here uses the program's own record writers.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>

namespace wren::test {

// Bytes from a hex dump of lines "0000: 01 02 ... |text|": the offset before
// ":" and the text between "|" are ignored.
inline QByteArray FromHexDump(const char* dump)
{
    QByteArray out;
    for (QByteArray line : QByteArray(dump).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0)
            line = line.mid(colon + 1);
        const qsizetype bar = line.indexOf('|');
        if (bar >= 0)
            line = line.left(bar);
        out += QByteArray::fromHex(line.simplified().replace(' ', ""));
    }
    return out;
}

// Text at offset, padded with blanks to width (the text must fit).
inline void PutText(QByteArray& record, int offset, int width, const QByteArray& text)
{
    Q_ASSERT(text.size() <= width);
    record.replace(offset, width, text + QByteArray(width - text.size(), ' '));
}

inline void PutInt32(QByteArray& record, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = char((value >> (8 * i)) & 0xff);
}

inline void PutDouble(QByteArray& record, int offset, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        record[offset + i] = char((bits >> (8 * i)) & 0xff);
}

inline quint32 Int32At(const QByteArray& record, int offset)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(record[offset + i]);
    return v;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace wren::test
