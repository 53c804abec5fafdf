#include "client/folders/folderrecords.h"

#include <cmath>

#include "client/folders/recordfile.h"
#include "common/text/textutil.h"

namespace wren {

QByteArray FolderIndexRecordBytes(const FolderIndexRecord& record)
{
    QByteArray bytes(FolderIndexRecordLength, '\0');
    WriteInt32LE(bytes, FolderIdOffset, record.FolderId);
    if (record.Deleted) {
        WriteFixedField(bytes, FolderNameOffset, FolderNameWidth, QByteArrayView("\0", 1));
    } else {
        WriteTextField(bytes, FolderNameOffset, FolderNameWidth, record.FolderName);
    }
    WriteTextField(bytes, MessageFilePathOffset, MessageFilePathWidth, record.MessageFilePath);
    return bytes;
}

bool IsDeletedFolderBytes(QByteArrayView bytes)
{
    return bytes.size() <= FolderNameOffset || bytes[FolderNameOffset] == '\0';
}

FolderIndexRecord FolderIndexRecordFromBytes(QByteArrayView bytes)
{
    FolderIndexRecord record;
    record.FolderId = ReadInt32LE(bytes, FolderIdOffset);
    record.Deleted = IsDeletedFolderBytes(bytes);
    record.FolderName = ReadTextField(bytes, FolderNameOffset, FolderNameWidth);
    record.MessageFilePath = ReadTextField(bytes, MessageFilePathOffset, MessageFilePathWidth);
    return record;
}

QByteArray FolderMessageRecordBytes(const FolderMessageRecord& record)
{
    QByteArray bytes(FolderMessageRecordLength, '\0');
    WriteInt32LE(bytes, FolderMessageFolderIdOffset, record.FolderId);
    WriteTextField(bytes, FolderMessageFolderNameOffset, FolderNameWidth, record.FolderName);
    WriteTextField(bytes, ToNameOffset, ToNameWidth, record.ToName);
    // A To name is the sender's choice, and the name that marks a deleted
    // record is a name anyone may write. Stored as it came, a message to
    // "<Deleted>" would vanish from the folder and be dropped by the pack;
    // stored with single angle quotation marks it reads the same to the eye
    // and stays a message for this and every other reader of the file.
    if (FolderMessageStateOf(bytes) == FolderMessageState::Deleted) {
        QString name = record.ToName;
        name.replace(u'<', QChar(0x2039)).replace(u'>', QChar(0x203A));
        WriteTextField(bytes, ToNameOffset, ToNameWidth, name);
    }
    WriteTextField(bytes, FromNameOffset, FromNameWidth, record.FromName);
    WriteTextField(bytes, SubjectOffset, SubjectWidth, record.Subject);
    WriteDoubleLE(bytes, MessageDateOffset, record.MessageDate);
    WriteTextField(bytes, MessageTextOffset, MessageTextWidth, record.MessageText);
    WriteInt32LE(bytes, MessageNumberOffset, record.MessageNumber);
    return bytes;
}

FolderMessageRecord FolderMessageRecordFromBytes(QByteArrayView bytes)
{
    FolderMessageRecord record;
    record.FolderId = ReadInt32LE(bytes, FolderMessageFolderIdOffset);
    record.FolderName = ReadTextField(bytes, FolderMessageFolderNameOffset, FolderNameWidth);
    record.ToName = ReadTextField(bytes, ToNameOffset, ToNameWidth);
    record.FromName = ReadTextField(bytes, FromNameOffset, FromNameWidth);
    record.Subject = ReadTextField(bytes, SubjectOffset, SubjectWidth);
    record.MessageDate = ReadDoubleLE(bytes, MessageDateOffset);
    record.MessageText = ReadTextField(bytes, MessageTextOffset, MessageTextWidth);
    record.MessageNumber = ReadInt32LE(bytes, MessageNumberOffset);
    return record;
}

QByteArray DeletedFolderMessageBytes(qint32 number)
{
    QByteArray bytes(FolderMessageRecordLength, '\0');
    WriteFixedField(bytes, ToNameOffset, ToNameWidth, DeletedMessageMark);
    WriteInt32LE(bytes, MessageNumberOffset, number);
    return bytes;
}

FolderMessageState FolderMessageStateOf(QByteArrayView bytes)
{
    if (bytes.size() <= ToNameOffset || bytes[ToNameOffset] == '\0')
        return FolderMessageState::Empty;
    // Compared as the name reads, so a record shows "<Deleted>" exactly when
    // it is deleted, and a copy of a listed record is never a deleted one.
    if (TrimAtNul(ReadFixedField(bytes, ToNameOffset, ToNameWidth)) == DeletedMessageMark)
        return FolderMessageState::Deleted;
    return FolderMessageState::Live;
}

bool IsWholeFolderMessage(QByteArrayView bytes, qint64 recordCount)
{
    if (FolderMessageStateOf(bytes) != FolderMessageState::Live)
        return true;
    if (bytes.size() < FolderMessageRecordLength)
        return false;
    // 1 January 100 and 31 December 9999, the bounds of an OLE date.
    const double date = ReadDoubleLE(bytes, MessageDateOffset);
    if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0)
        return false;
    const qint32 number = ReadInt32LE(bytes, MessageNumberOffset);
    return number >= 1 && number <= recordCount;
}

}  // namespace wren
