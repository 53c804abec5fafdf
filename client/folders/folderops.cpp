/*
 * Carries out folder operations on the folder index and on each folder's fixed-length message
 * file. A copy gathers records, and StoreInFolder finds the live target through TargetFolder and
 * rewrites each record's folder fields. StoreRecords then appends each record, fsyncs the file and
 * reads every record back. KeepStored turns the resulting flags into the list of copied items, and
 * a move marks deleted only those items. Failures collect in a FolderCopyFailure that keeps the
 * first reason; packing walks the index, then the message files, then the address files supplied
 * by the caller.
 */
#include "client/folders/folderops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <limits>

#include <unistd.h>

#include "common/server/servertext.h"
#include "common/text/textutil.h"

namespace wren {

namespace {

// Both of these count against MessageFilePathWidth in NewFolderMessagePath, so the folder name
// gets only the room they leave.
const QString MessagePathPrefix = QStringLiteral("Folders\\");
const QString MessageFileExtension = QStringLiteral(".dat");

// Characters that would make a file name point elsewhere, or that Windows
// refuses in one.
bool UnfitForFileName(QChar c)
{
    // Characters below 32, DEL and the nine separator or wildcard characters in the list are
    // unfit.
    return c.unicode() < 32 || c.unicode() == 127 || QStringView(u"/\\:*?\"<>|").contains(c);
}

// The live target folder and its message file, with the folder directory
// made; nothing (and why, in *reason) when there is none.
struct Target {
    // The index record as read; its FolderId and FolderName are copied into every record stored in
    // the folder.
    FolderIndexRecord Record;
    // The resolved message file path, which is never empty when a Target is returned.
    QString File;
};
// The checks run in order: live record, non-empty file name, then the folder directory. `reason`
// must be non-null and is set on every nullopt return. mkpath also succeeds when the directory
// already exists.
std::optional<Target> TargetFolder(const QString& programDir, qint64 folderId, QString* reason)
{
    const auto record = ReadFolderIndex(programDir, folderId);
    // A record marked Deleted is treated the same as one that cannot be read.
    if (!record || record->Deleted) {
        *reason = FolderIndexPath(programDir) + QStringLiteral(": the folder is no longer there");
        return std::nullopt;
    }
    const QString file = ResolveFolderFile(programDir, record->MessageFilePath);
    if (file.isEmpty()) {
        *reason = record->MessageFilePath + QStringLiteral(": no file name");
        return std::nullopt;
    }
    if (!QDir().mkpath(FoldersDir(programDir))) {
        *reason = FoldersDir(programDir) + QStringLiteral(": the folder directory could not be made");
        return std::nullopt;
    }
    return Target{*record, file};
}

// Only the first failure's reason is kept. For example, Fail(f, 3, "a") followed by Fail(f, 1,
// "b") leaves Count 4 and Reason "a".
void Fail(FolderCopyFailure& failed, int count, const QString& reason)
{
    if (failed.Count == 0)
        failed.Reason = reason;
    failed.Count += count;
}

// Forces a file's written data to the disk.
bool SyncToDisk(const QString& path, QString* why)
{
    // fsync flushes the file itself, not just this descriptor, so a read-only open is enough to
    // push out data appended through other handles.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// Appends the records to a folder's message file and tells which of them are
// stored: on the disk, and read back as the live records written.
std::vector<bool> StoreRecords(const QString& file, const std::vector<FolderMessageRecord>& records,
                               FolderCopyFailure& failed)
{
    // All flags start false, so a record that fails at any stage stays unstored without any
    // further bookkeeping.
    std::vector<bool> stored(records.size(), false);
    std::vector<std::pair<std::size_t, QByteArray>> appended;
    for (std::size_t i = 0; i < records.size(); ++i) {
        QByteArray bytes = FolderMessageRecordBytes(records[i]);
        QString why;
        const qint64 n = AppendRecord(file, FolderMessageRecordLength, bytes, MessageNumberOffset, &why);
        // A return of 0 is taken as a failed append. Any other value is the new record's number.
        if (n == 0) {
            Fail(failed, 1, file + QStringLiteral(": ") + why);
            continue;
        }
        // The local copy is stamped with its number, so it can be compared byte for byte with the
        // read-back record and its number can be recovered at the read-back step.
        WriteInt32LE(bytes, MessageNumberOffset, qint32(n));
        appended.emplace_back(i, std::move(bytes));
    }
    if (appended.empty())
        return stored;
    QString why;
    // A failed sync fails every appended record, because none of them is known to be on disk. None
    // is flagged stored.
    if (!SyncToDisk(file, &why)) {
        Fail(failed, int(appended.size()), file + QStringLiteral(": ") + why);
        return stored;
    }
    for (const auto& [i, bytes] : appended) {
        const qint64 n = ReadInt32LE(bytes, MessageNumberOffset);
        const auto back = ReadRecord(file, FolderMessageRecordLength, n);
        // A record counts as stored only if it reads back identical to what was written and is
        // still live.
        if (back && *back == bytes && FolderMessageStateOf(*back) == FolderMessageState::Live)
            stored[i] = true;
        else
            Fail(failed, 1, file + QStringLiteral(": record %1 does not read back as written").arg(n));
    }
    return stored;
}

// Stores the records in folder folderId (their folder fields become the
// folder's); tells which of them are stored.
std::vector<bool> StoreInFolder(const QString& programDir, qint64 folderId, std::vector<FolderMessageRecord> records,
                                FolderCopyFailure& failed)
{
    // Empty input returns at once, without touching the index or the folder directory.
    if (records.empty())
        return {};
    QString reason;
    const auto target = TargetFolder(programDir, folderId, &reason);
    if (!target) {
        // When there is no target, every record fails with the same reason and every flag is
        // false.
        Fail(failed, int(records.size()), reason);
        return std::vector<bool>(records.size(), false);
    }
    // The records are taken by value, so their folder fields can be overwritten without changing
    // the caller's data.
    for (FolderMessageRecord& record : records) {
        record.FolderId = target->Record.FolderId;
        record.FolderName = target->Record.FolderName;
    }
    return StoreRecords(target->File, records, failed);
}

// The items whose records were stored.
template <typename Item>
std::vector<Item> KeepStored(const std::vector<bool>& stored, const std::vector<Item>& items)
{
    std::vector<Item> kept;
    // Flags and items are paired by index and the loop stops at the shorter list, so an empty flag
    // vector keeps nothing.
    for (std::size_t i = 0; i < stored.size() && i < items.size(); ++i)
        if (stored[i])
            kept.push_back(items[i]);
    return kept;
}

}  // namespace

QString NewFolderMessagePath(const QString& trimmedName)
{
    QString name = trimmedName;
    // Each character is checked on its own, so only the offending characters become "_" and the
    // length is unchanged.
    for (QChar& c : name) {
        // Characters outside the local code page would be stored as "?".
        if (UnfitForFileName(c) || !UnstorableCharacters(QStringView(&c, 1)).isEmpty())
            c = u'_';
    }
    // room is MessageFilePathWidth less 12 (8 for "Folders\" and 4 for ".dat"). A longer name is
    // cut to room, so the extension always survives.
    const qsizetype room = MessageFilePathWidth - MessagePathPrefix.size() - MessageFileExtension.size();
    if (name.size() > room)
        name.truncate(room);
    return MessagePathPrefix + name + MessageFileExtension;
}

std::optional<PersonalFolder> AddFolder(const QString& programDir, const QString& answer)
{
    if (answer.isEmpty() || !UnstorableCharacters(answer).isEmpty())
        return std::nullopt;
    FolderIndexRecord record;
    record.FolderName = TrimAtNul(answer);
    record.MessageFilePath = NewFolderMessagePath(record.FolderName);
    // A return of 0 means the index could not be appended to; any other value is the new folder's
    // number.
    const qint64 n = AppendFolderIndex(programDir, record);
    if (n == 0)
        return std::nullopt;
    // The node shows the name as stored (cut at its width).
    const auto stored = ReadFolderIndex(programDir, n);
    if (!stored)
        return std::nullopt;
    return PersonalFolder{n, FolderKey(n), stored->FolderName, ResolveFolderFile(programDir, stored->MessageFilePath)};
}

DeleteFolderOutcome DeleteFolder(const QString& programDir, qint64 folderId)
{
    // Folder numbers start at 1, so 0 and negative numbers are refused before any file is read.
    if (folderId <= 0)
        return DeleteFolderOutcome::BadNumber;
    const QString indexPath = FolderIndexPath(programDir);
    // The raw bytes are kept so only the name field changes; the number and path are written back
    // untouched.
    auto bytes = ReadRecord(indexPath, FolderIndexRecordLength, folderId);
    if (!bytes)
        return DeleteFolderOutcome::NoSuchFolder;
    const FolderIndexRecord record = FolderIndexRecordFromBytes(*bytes);

    // Two folders of one name share a file; the other one keeps its messages.
    const QString file = ResolveFolderFile(programDir, record.MessageFilePath);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        bool shared = false;
        // A file counts as shared only when another folder's resolved MessageFile equals this one
        // exactly, as a string.
        for (const PersonalFolder& other : LoadPersonalFolders(programDir)) {
            if (other.FolderId != folderId && other.MessageFile == file)
                shared = true;
        }
        // The result of the removal is not checked. The file is removed before the index record is
        // rewritten.
        if (!shared)
            QFile::remove(file);
    }

    // A single NUL is written as the name, which is how the header describes a deleted folder's
    // record.
    WriteFixedField(*bytes, FolderNameOffset, FolderNameWidth, QByteArrayView("\0", 1));
    return WriteRecord(indexPath, FolderIndexRecordLength, folderId, *bytes) ? DeleteFolderOutcome::Deleted
                                                                            : DeleteFolderOutcome::Failed;
}

std::optional<FolderIndexRecord> SetFolderProperties(const QString& programDir, qint64 folderId,
                                                     const QString& name, const QString& messagePath)
{
    // FolderId is stored as 32 bits, so larger numbers are refused. The name and path are checked
    // together against the local code page.
    if (folderId <= 0 || folderId > std::numeric_limits<qint32>::max() ||
        !UnstorableCharacters(name + messagePath).isEmpty())
        return std::nullopt;
    FolderIndexRecord record;
    record.FolderId = qint32(folderId);
    record.FolderName = name;
    record.MessageFilePath = messagePath;
    if (!WriteFolderIndex(programDir, folderId, record))
        return std::nullopt;
    // The record is re-read so the caller gets the name and path as cut to their widths.
    return ReadFolderIndex(programDir, folderId);
}

QString FolderCopyRefusal(const std::vector<ServerDropItem>& selected)
{
    for (const ServerDropItem& item : selected) {
        // The three column texts are tested together, and the first offending item decides the
        // message shown.
        const QString missing = UnstorableCharacters(item.ToName + item.FromName + item.Subject);
        if (!missing.isEmpty())
            return UnstorableTextMessage(
                QStringLiteral("The message \"%1\" from %2 to %3").arg(item.Subject, item.FromName, item.ToName),
                missing);
    }
    return {};
}

ServerCopyResult CopyServerMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                            const std::vector<ServerDropItem>& selected,
                                            const std::vector<DraggedServerMessage>& captured)
{
    ServerCopyResult result;
    // A refused drop returns an empty result with Failed.Count at 0.
    if (!FolderCopyRefusal(selected).isEmpty())
        return result;
    std::vector<int> positions;
    std::vector<FolderMessageRecord> records;
    for (const ServerDropItem& item : selected) {
        const DraggedServerMessage* entry = nullptr;
        for (const DraggedServerMessage& c : captured) {
            // Captured entries are matched by list position, taking the first match.
            if (c.ListPosition == item.ListPosition) {
                entry = &c;
                break;
            }
        }
        // Items with no captured text, or whose text starts with a NUL, are skipped without
        // counting as failed.
        if (!entry || entry->Text.isEmpty() || entry->Text.front() == '\0')
            continue;
        FolderMessageRecord record;
        record.MessageDate = OleDateFromListText(item.DateTime);
        record.FromName = item.FromName;
        record.ToName = item.ToName;
        record.Subject = item.Subject;
        record.MessageText = LocalCodePageText(entry->Text);
        // positions and records grow together, so index i in one matches index i in the other, as
        // KeepStored relies on.
        positions.push_back(item.ListPosition);
        records.push_back(std::move(record));
    }
    result.Copied = KeepStored(StoreInFolder(programDir, targetFolderId, std::move(records), result.Failed), positions);
    return result;
}

FolderCopyResult CopyFolderMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                            const std::vector<DraggedFolderMessage>& dragged)
{
    FolderCopyResult result;
    std::vector<DraggedFolderMessage> sources;
    std::vector<FolderMessageRecord> records;
    for (const DraggedFolderMessage& entry : dragged) {
        // Each message is re-read at the drop, and any that is unreadable or no longer live is
        // skipped without counting as failed.
        const auto bytes = ReadRecord(entry.FolderFile, FolderMessageRecordLength, entry.MessageNumber);
        if (!bytes || FolderMessageStateOf(*bytes) != FolderMessageState::Live)
            continue;
        sources.push_back(entry);
        // The whole source record is copied; StoreInFolder later replaces its folder id and name.
        records.push_back(FolderMessageRecordFromBytes(*bytes));
    }
    result.Copied = KeepStored(StoreInFolder(programDir, targetFolderId, std::move(records), result.Failed), sources);
    return result;
}

FolderCopyResult MoveFolderMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                            const std::vector<DraggedFolderMessage>& dragged)
{
    FolderCopyResult result = CopyFolderMessagesToFolder(programDir, targetFolderId, dragged);
    // Only entries listed in Copied are marked deleted, and the result of MarkFolderMessageDeleted
    // is not checked.
    for (const DraggedFolderMessage& entry : result.Copied)
        MarkFolderMessageDeleted(entry.FolderFile, entry.MessageNumber);
    return result;
}

QString FolderCopyFailureText(int count, const QString& folderName)
{
    // For example, count 3 and "Inbox" give "3 messages could not be copied into the folder
    // "Inbox"; they were left where they were."
    const QString folder = QStringLiteral(" into the folder \"") + folderName + QStringLiteral("\"; ");
    if (count == 1)
        return QStringLiteral("1 message could not be copied") + folder + QStringLiteral("it was left where it was.");
    return QString::number(count) + QStringLiteral(" messages could not be copied") + folder +
           QStringLiteral("they were left where they were.");
}

QStringList FolderMessageFiles(const QString& programDir)
{
    const QDir dir(FoldersDir(programDir));
    QStringList files;
    // QDir matches the *.dat filter regardless of case unless CaseSensitive is passed. Hidden and
    // system files are included, and the list is sorted by name.
    const QStringList names =
        dir.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        // Trees.dat is skipped in any letter case, so it is never packed as a message file.
        if (name.compare(QStringLiteral("Trees.dat"), Qt::CaseInsensitive) != 0)
            files << PathInDir(dir.path(), name);
    }
    return files;
}

std::vector<PackFileResult> PackPersonalFolders(const QString& programDir, const PackProgress& progress,
                                                const PackMore& addresses)
{
    // Wraps the optional progress callback, so callers may pass none.
    auto report = [&](int percent, const QString& caption) {
        if (progress)
            progress(percent, caption);
    };
    std::vector<PackFileResult> results;

    report(0, QStringLiteral("Packing Folders..."));
    const QString index = FolderIndexPath(programDir);
    // A missing index adds no result.
    if (QFileInfo(index).isFile())
        results.push_back(PackRecordFile(index, FolderIndexRecordLength, IsDeletedFolderBytes, FolderIdOffset));

    const QString messagesCaption = QStringLiteral("Packing Messages...");
    report(33, messagesCaption);
    // A message record is dropped by the pack only when its state is Deleted.
    const auto deleted = [](QByteArrayView bytes) {
        return FolderMessageStateOf(bytes) == FolderMessageState::Deleted;
    };
    for (const QString& file : FolderMessageFiles(programDir))
        results.push_back(PackRecordFile(file, FolderMessageRecordLength, deleted, MessageNumberOffset));

    const QString addressesCaption = QStringLiteral("Packing Addresses...");
    report(66, addressesCaption);
    // The address results are moved in after the folder results, in the order the callback returns
    // them.
    if (addresses)
        for (PackFileResult& r : addresses())
            results.push_back(std::move(r));

    // The final report at 100 reuses the addresses caption.
    report(100, addressesCaption);
    return results;
}

}  // namespace wren
