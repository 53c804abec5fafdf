// Local record files: random-access files of fixed-length records numbered
// from 1, with no header and nothing between records, and their single-byte
// text fields in the local code page, blank-padded. Shared by the personal
// folders and the address book.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QString>
#include <functional>
#include <optional>

namespace wren {

// The local code page: the single-byte code page of the text fields of every
// local file (the personal folders, the address book groups and the old
// address book). One for the whole program, set when it connects to its base
// (ChooseLocalCodePage); 1252 until then.
int LocalCodePage();
void SetLocalCodePage(int codePage);

// The code pages a user can choose for the local files, and how they are
// named to the user ("Western European (1252)").
inline constexpr int LocalCodePageChoices[] = {1252, 1251};
QString LocalCodePageName(int codePage);
// The local code page of a stored choice: "1252" or "1251"; for no choice
// (or one naming no code page offered) the windows' code page that goes with
// the base's OEM code page (437 -> 1252, 866 -> 1251).
int ChooseLocalCodePage(const QString& choice, int baseOemCodePage);

// The characters of text the local code page has no byte for, each once, in
// order; empty when the text can be stored as it is. Such text is refused,
// never stored with "?" in their place.
QString UnstorableCharacters(QStringView text);
// The box text refusing to store a value: what names it ("The name \"Иван\"").
QString UnstorableTextMessage(const QString& what, const QString& characters);
inline constexpr char UnstorableTextTitle[] = "Code Page";

// Bytes in the local code page as text: written to a text field, the text
// gives back the same bytes.
QString LocalCodePageText(QByteArrayView bytes);

// Text fields. Reading takes the bytes up to the first NUL with the blanks at
// both ends removed; writing stores the text with its end blanks removed, cut
// at the width and padded with blanks, both in the local code page. Every
// byte maps to one character and back, so text read and written again keeps
// its bytes.
QString ReadTextField(QByteArrayView record, int offset, int width);
void WriteTextField(QByteArray& record, int offset, int width, const QString& value);
// The field's bytes with the blanks at both ends removed (NULs kept), for the
// tests that look at a field as it lies in the file.
QByteArray TrimmedFieldBytes(QByteArrayView record, int offset, int width);

// The path of the entry name of dir. Unlike QDir::filePath, a name that
// starts with ":" stays a file of dir (Qt would take it for a resource).
QString PathInDir(const QString& dir, const QString& name);

// The entry of dir named name in any letter case (an exact match first), as an
// absolute path; empty when there is none. kind is QDir::Files or QDir::Dirs.
QString FindEntryNoCase(const QString& dir, const QString& name, QDir::Filters kind);

// The number of whole records of a file (its length / recordLength); 0 when
// it does not exist. A shorter piece at the end is not a record.
qint64 RecordCount(const QString& path, int recordLength);

// Record n; nothing when the file cannot be read or n is not a whole record.
std::optional<QByteArray> ReadRecord(const QString& path, int recordLength, qint64 n);

// Calls visit(n, record) for the whole records from 1 on, in file order, until
// it returns false. With a prefix length, only the first prefix bytes of each
// record are read and handed on (a list of large records reads little); with
// a suffix length as well, the last suffix bytes are read too and a whole
// record is handed on, NUL between the two parts. False when the file could
// not be opened or read.
bool ForEachRecord(const QString& path, int recordLength,
                   const std::function<bool(qint64 n, QByteArrayView record)>& visit, int prefix = 0,
                   int suffix = 0);

// Overwrites record n, which must exist (1 <= n <= RecordCount).
bool WriteRecord(const QString& path, int recordLength, qint64 n, QByteArrayView record);

// Writes record after the last one, creating the file when missing, and
// returns its number (0 on failure). When numberOffset >= 0 the number is
// stored there first as a 4-byte integer. A short piece at the end of the
// file is kept: it is padded with NULs to a whole record before the new one.
// On failure *error (when given) says why.
qint64 AppendRecord(const QString& path, int recordLength, QByteArray record, int numberOffset = -1,
                    QString* error = nullptr);

// Packing drops records and renumbers the rest; the file is replaced at once
// through a new temporary file in its folder, so it is never half-written
// and a temporary file left by an earlier, interrupted pack plays no part.
enum class PackOutcome {
    Packed,           // rewritten without the dropped records
    Unchanged,        // nothing to drop or renumber; the file was not written
    AllDropped,       // every record was to be dropped; left as it was
    NotWholeRecords,  // its length is not a whole number of records; left as it was
    Missing,          // no such file
    Failed,           // could not be read or replaced; left as it was
};
struct PackFileResult {
    QString Path;
    PackOutcome Outcome = PackOutcome::Missing;
    qint64 Kept = 0;
    qint64 Dropped = 0;
};
// Packs one file: records for which drop() is true go; when numberOffset >= 0
// each kept record's 4-byte number there becomes its new record number.
PackFileResult PackRecordFile(const QString& path, int recordLength,
                              const std::function<bool(QByteArrayView record)>& drop, int numberOffset = -1);

}  // namespace wren
