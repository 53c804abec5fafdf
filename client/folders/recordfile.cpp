/*
 * Implements the local record files and their text fields. Text conversions all read one
 * file-local code page, so SetLocalCodePage must run before fields are read or written in the new
 * page. Records are numbered from 1, and record n starts at byte (n-1)*recordLength. Each record
 * routine first rejects a non-positive record length. PackRecordFile streams the file once and
 * writes through a QSaveFile that is created only when a record changes, so the original stays
 * untouched until commit.
 */
#include "client/folders/recordfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

#include "common/server/servertext.h"
#include "common/text/textutil.h"
#include "wcsrv/codepage.h"

namespace wren {

namespace {

// Shared by every text routine here; stays 1252 until SetLocalCodePage changes it.
int localCodePage = 1252;

// Wraps the current local code page as the ANSI page for the text conversions.
CodePages LocalPages()
{
    CodePages pages;
    pages.ansi = localCodePage;
    return pages;
}

}  // namespace

int LocalCodePage()
{
    return localCodePage;
}

void SetLocalCodePage(int codePage)
{
    localCodePage = codePage;
}

QString LocalCodePageName(int codePage)
{
    switch (codePage) {
    case 1252:
        return QStringLiteral("Western European (1252)");
    case 1251:
        return QStringLiteral("Cyrillic (1251)");
    }
    return QStringLiteral("Code page %1").arg(codePage);
}

int ChooseLocalCodePage(const QString& choice, int baseOemCodePage)
{
    // A non-numeric choice gives 0, which is never offered, so it falls back. For example, " 1251"
    // gives 1251, while "" or "850" gives the ANSI page that goes with the OEM page.
    const int chosen = choice.trimmed().toInt();
    for (int offered : LocalCodePageChoices)
        if (chosen == offered)
            return chosen;
    return CodePages::forOem(baseOemCodePage).ansi;
}

QString UnstorableCharacters(QStringView text)
{
    QString missing;
    // Each code point is converted on its own, and a negative result means the code page has no
    // byte for it. The contains check keeps each missing character once, in first-seen order.
    for (char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (wcsrv::UnicodeToCodePage(localCodePage, c) < 0 && !missing.contains(character))
            missing += character;
    }
    return missing;
}

QString UnstorableTextMessage(const QString& what, const QString& characters)
{
    QStringList listed;
    // Splitting by code point keeps surrogate pairs whole, so "жЖ" is listed as "ж Ж".
    for (char32_t c : characters.toUcs4())
        listed << QString::fromUcs4(&c, 1);
    return QStringLiteral("%1 cannot be stored: the code page of your local files, %2, has no %3.\n\n"
                          "Nothing was saved. The code page of your local files is chosen in Preferences "
                          "(General Settings).")
        .arg(what, LocalCodePageName(localCodePage), listed.join(QStringLiteral(" ")));
}

QString LocalCodePageText(QByteArrayView bytes)
{
    return AnsiBytesToText(bytes, LocalPages());
}

QString ReadTextField(QByteArrayView record, int offset, int width)
{
    return AnsiBytesToText(TrimAtNul(ReadFixedField(record, offset, width)), LocalPages());
}

void WriteTextField(QByteArray& record, int offset, int width, const QString& value)
{
    WriteFixedField(record, offset, width, TrimAtNul(TextToAnsiBytes(value, LocalPages())));
}

QByteArray TrimmedFieldBytes(QByteArrayView record, int offset, int width)
{
    // Only spaces are stripped; NULs and other bytes stay. For example, the bytes "  ab\0 " give
    // "ab\0", since the NUL stops the scan from the right.
    const QByteArray field = ReadFixedField(record, offset, width);
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field[begin] == ' ')
        ++begin;
    while (end > begin && field[end - 1] == ' ')
        --end;
    return field.sliced(begin, end - begin);
}

QString PathInDir(const QString& dir, const QString& name)
{
    // Avoids a doubled slash: "/" and "x" give "/x", and "a" and "x" give "a/x".
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

QString FindEntryNoCase(const QString& dir, const QString& name, QDir::Filters kind)
{
    // Only a plain name of this folder is looked up, never a path.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(u'\0')))
        return {};
    const QDir d(dir);
    // The Dirs bit selects the directory test; without it the exact match must be a file.
    const bool wantDir = kind & QDir::Dirs;
    const QFileInfo exact(PathInDir(dir, name));
    if (wantDir ? exact.isDir() : exact.isFile())
        return exact.absoluteFilePath();
    // Hidden and System are added so that the scan sees the same entries as the exact test. When
    // several names differ only in case, the first in entryList's order wins.
    const QStringList entries = d.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QFileInfo(PathInDir(dir, entry)).absoluteFilePath();
    }
    return {};
}

qint64 RecordCount(const QString& path, int recordLength)
{
    const QFileInfo info(path);
    // A missing path or a directory counts as no records. Integer division drops a short piece: a
    // size of 250 with a length of 100 gives 2.
    if (recordLength <= 0 || !info.isFile())
        return 0;
    return info.size() / recordLength;
}

std::optional<QByteArray> ReadRecord(const QString& path, int recordLength, qint64 n)
{
    if (recordLength <= 0 || n < 1)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // With a length of 100 and a size of 250, n = 3 is refused because only 2 whole records exist.
    if (n > file.size() / recordLength || !file.seek((n - 1) * recordLength))
        return std::nullopt;
    QByteArray record = file.read(recordLength);
    if (record.size() != recordLength)
        return std::nullopt;
    return record;
}

bool ForEachRecord(const QString& path, int recordLength,
                   const std::function<bool(qint64 n, QByteArrayView record)>& visit, int prefix, int suffix)
{
    if (recordLength <= 0)
        return false;
    // A prefix of recordLength or more reads whole records. The tail is clamped to the bytes after
    // the head: with a length of 100, a prefix of 30 and a suffix of 90, the tail is 70.
    const bool partial = prefix > 0 && prefix < recordLength;
    const int head = partial ? prefix : recordLength;
    const int tail = partial && suffix > 0 ? std::min(suffix, recordLength - head) : 0;
    QFile file(path);
    // Reading ahead past a prefix would fetch the parts skipped.
    if (!file.open(partial ? QIODevice::ReadOnly | QIODevice::Unbuffered : QIODevice::ReadOnly))
        return false;
    const qint64 count = file.size() / recordLength;
    // Sized to the whole record when there is a tail; the bytes between head and tail are never
    // written and stay NUL.
    QByteArray buffer(tail > 0 ? recordLength : head, '\0');
    for (qint64 n = 1; n <= count; ++n) {
        const qint64 start = (n - 1) * recordLength;
        // In partial mode the previous record's read stops mid-record, so each record needs a
        // seek; whole records are read back to back.
        if ((partial && !file.seek(start)) || file.read(buffer.data(), head) != head)
            return false;
        if (tail > 0 && (!file.seek(start + recordLength - tail) ||
                         file.read(buffer.data() + recordLength - tail, tail) != tail))
            return false;
        // Stopping early through visit still counts as success.
        if (!visit(n, buffer))
            break;
    }
    return true;
}

bool WriteRecord(const QString& path, int recordLength, qint64 n, QByteArrayView record)
{
    if (recordLength <= 0 || n < 1 || record.size() != recordLength)
        return false;
    QFile file(path);
    // ExistingOnly keeps a missing file from being created.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    if (n > file.size() / recordLength || !file.seek((n - 1) * recordLength))
        return false;
    // The flush result is included so that a buffered write error is reported.
    return file.write(record.data(), recordLength) == recordLength && file.flush();
}

qint64 AppendRecord(const QString& path, int recordLength, QByteArray record, int numberOffset, QString* error)
{
    auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        // 0 is the failure result, since record numbers start at 1.
        return qint64(0);
    };
    if (recordLength <= 0 || record.size() != recordLength)
        return failed(QStringLiteral("not a whole record"));
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return failed(file.errorString());
    const qint64 size = file.size();
    qint64 whole = size / recordLength;
    const qint64 rest = size % recordLength;
    qint64 end = size;
    // With a length of 100 and a size of 250, whole becomes 3 and end becomes 300. The piece is
    // zero-padded by resize, and the new record is number 4.
    if (rest != 0) {
        // The short piece becomes a record of its own rather than being overwritten.
        ++whole;
        end = whole * recordLength;
    }
    const qint64 n = whole + 1;
    if (numberOffset >= 0) {
        // The number is stored as a 4-byte integer, so larger record numbers cannot be written.
        if (n > std::numeric_limits<qint32>::max())
            return failed(QStringLiteral("the file holds too many records"));
        WriteInt32LE(record, numberOffset, qint32(n));
    }
    const bool ok = file.resize(end) && file.seek(end) && file.write(record) == recordLength && file.flush();
    if (!ok) {
        const QString why = file.errorString();
        // Shrinking back to the old size also removes the padding added above.
        file.resize(size);  // no half record is left behind
        return failed(why);
    }
    return n;
}

namespace {

// Copies the first bytes of a file to out.
bool CopyPrefix(const QString& path, qint64 bytes, QSaveFile& out)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 Chunk = 1 << 20;
    while (bytes > 0) {
        const QByteArray data = in.read(std::min(bytes, Chunk));
        // An empty read before the count is reached means the file ended early, which counts as a
        // failure.
        if (data.isEmpty() || out.write(data) != data.size())
            return false;
        bytes -= data.size();
    }
    return true;
}

}  // namespace

PackFileResult PackRecordFile(const QString& path, int recordLength,
                              const std::function<bool(QByteArrayView record)>& drop, int numberOffset)
{
    PackFileResult result;
    result.Path = path;
    // Returns with the default Missing outcome, which a bad record length also gets.
    if (recordLength <= 0 || !QFileInfo(path).isFile())
        return result;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        result.Outcome = PackOutcome::Failed;
        return result;
    }
    const qint64 size = in.size();
    if (size % recordLength != 0) {
        result.Outcome = PackOutcome::NotWholeRecords;
        return result;
    }
    const qint64 count = size / recordLength;

    // The new file is started only at the first record that changes, so an
    // unchanged file is read once and never written.
    std::optional<QSaveFile> out;
    // Copies the first beforeRecord-1 records from the original as they are. They were all kept,
    // and their numbers already matched their positions.
    auto startWriting = [&](qint64 beforeRecord) {
        out.emplace(path);
        return out->open(QIODevice::WriteOnly) && CopyPrefix(path, (beforeRecord - 1) * recordLength, *out);
    };
    auto fail = [&] {
        if (out)
            out->cancelWriting();
        result.Outcome = PackOutcome::Failed;
        return result;
    };

    QByteArray record(recordLength, '\0');
    for (qint64 n = 1; n <= count; ++n) {
        if (in.read(record.data(), recordLength) != recordLength)
            return fail();
        if (drop(record)) {
            ++result.Dropped;
            if (!out && !startWriting(n))
                return fail();
            continue;
        }
        // This is the record's position after packing: with record 2 of 5 dropped, record 3
        // becomes number 2.
        const qint64 newNumber = result.Kept + 1;
        if (numberOffset >= 0) {
            if (newNumber > std::numeric_limits<qint32>::max())
                return fail();
            // The record is rewritten only when its stored number differs, so a file with nothing
            // dropped and correct numbers stays Unchanged.
            if (ReadInt32LE(record, numberOffset) != qint32(newNumber)) {
                if (!out && !startWriting(n))
                    return fail();
                WriteInt32LE(record, numberOffset, qint32(newNumber));
            }
        }
        // Until writing starts, kept records are only counted.
        if (out && out->write(record) != recordLength)
            return fail();
        ++result.Kept;
    }
    in.close();

    if (!out) {
        result.Outcome = PackOutcome::Unchanged;
    } else if (result.Kept == 0) {
        // The save file is discarded, so a file whose records were all dropped keeps its contents.
        out->cancelWriting();
        result.Outcome = PackOutcome::AllDropped;
    } else if (out->commit()) {
        result.Outcome = PackOutcome::Packed;
    } else {
        result.Outcome = PackOutcome::Failed;
    }
    return result;
}

}  // namespace wren
