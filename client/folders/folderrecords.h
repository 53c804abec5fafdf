// The two record kinds of the personal folders, read and written field by
// field: the folder index (Trees.dat, 108 bytes a record) and the folder
// message file (32,471 bytes a record). Text fields are single-byte text in
// the local code page (see recordfile.h), blank-padded; integers 4-byte
// little-endian; dates 8-byte OLE Automation dates.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace wren {

// Folder index record.
//   offset 0   width 4   FolderId         the record's own number
//   offset 4   width 50  FolderName       first byte NUL: a deleted folder
//   offset 54  width 54  MessageFilePath  the folder's message file
inline constexpr int FolderIndexRecordLength = 108;
inline constexpr int FolderIdOffset = 0;
inline constexpr int FolderNameOffset = 4;
inline constexpr int FolderNameWidth = 50;
inline constexpr int MessageFilePathOffset = 54;
inline constexpr int MessageFilePathWidth = 54;

struct FolderIndexRecord {
    qint32 FolderId = 0;
    QString FolderName;
    QString MessageFilePath;
    // Written as a NUL followed by 49 blanks in place of the name.
    bool Deleted = false;
};

QByteArray FolderIndexRecordBytes(const FolderIndexRecord& record);
FolderIndexRecord FolderIndexRecordFromBytes(QByteArrayView bytes);
bool IsDeletedFolderBytes(QByteArrayView bytes);

// Folder message record.
//   offset 0      width 4      FolderId       folder copied into (written, never read)
//   offset 4      width 50     FolderName     its name then (written, never read)
//   offset 54     width 75     ToName         "<Deleted>" marks a deleted message
//   offset 129    width 75     FromName
//   offset 204    width 255    Subject
//   offset 459    width 8      MessageDate    OLE date
//   offset 467    width 32000  MessageText
//   offset 32467  width 4      MessageNumber  the record's own number
inline constexpr int FolderMessageRecordLength = 32471;
inline constexpr int FolderMessageFolderIdOffset = 0;
inline constexpr int FolderMessageFolderNameOffset = 4;
inline constexpr int ToNameOffset = 54;
inline constexpr int ToNameWidth = 75;
inline constexpr int FromNameOffset = 129;
inline constexpr int FromNameWidth = 75;
inline constexpr int SubjectOffset = 204;
inline constexpr int SubjectWidth = 255;
inline constexpr int MessageDateOffset = 459;
inline constexpr int MessageTextOffset = 467;
inline constexpr int MessageTextWidth = 32000;
inline constexpr int MessageNumberOffset = 32467;

struct FolderMessageRecord {
    qint32 FolderId = 0;
    QString FolderName;
    QString ToName;
    QString FromName;
    QString Subject;
    double MessageDate = 0.0;
    // Stored one byte per character; a server text kept byte for byte is
    // carried here as its local code page reading (see LocalCodePageText).
    QString MessageText;
    qint32 MessageNumber = 0;
};

inline constexpr char DeletedMessageMark[] = "<Deleted>";

// A record built from its fields is a live one: a To name that would read as
// "<Deleted>" is stored with single angle quotation marks ("\u2039Deleted\u203a"),
// so that no sender can name a message into the deleted state.
QByteArray FolderMessageRecordBytes(const FolderMessageRecord& record);
FolderMessageRecord FolderMessageRecordFromBytes(QByteArrayView bytes);
// The record a deleted message is overwritten with: ToName "<Deleted>" and
// the number, every other byte zero.
QByteArray DeletedFolderMessageBytes(qint32 number);

enum class FolderMessageState {
    Live,     // listed and readable
    Deleted,  // ToName reads "<Deleted>" (up to a NUL, blanks trimmed); dropped by the pack
    Empty,    // first byte of ToName is NUL (never written)
};
FolderMessageState FolderMessageStateOf(QByteArrayView bytes);

// Whether a live record could have been written by a writer of this format:
// its date is a finite OLE date of the years 100 to 9999 (or 0, no date) and
// its number, the record's own number when written, lies between 1 and the
// number of records of its file. Deleted and empty records carry no meaning
// beyond their state and always pass.
bool IsWholeFolderMessage(QByteArrayView bytes, qint64 recordCount);

}  // namespace wren
