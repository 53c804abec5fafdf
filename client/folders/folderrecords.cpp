#include "client/folders/folderrecords.h"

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

}  // namespace wren
