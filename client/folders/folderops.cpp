#include "client/folders/folderops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "client/addressbook/addressbookstore.h"
#include "common/server/servertext.h"
#include "common/text/textutil.h"

namespace wren {

namespace {

const QString MessagePathPrefix = QStringLiteral("Folders\\");
const QString MessageFileExtension = QStringLiteral(".dat");

// Characters that would make a file name point elsewhere, or that Windows
// refuses in one.
bool UnfitForFileName(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 127 || QStringView(u"/\\:*?\"<>|").contains(c);
}

// The live target folder and its message file, with the folder directory made.
struct Target {
    FolderIndexRecord Record;
    QString File;
};
std::optional<Target> TargetFolder(const QString& programDir, qint64 folderId)
{
    const auto record = ReadFolderIndex(programDir, folderId);
    if (!record || record->Deleted)
        return std::nullopt;
    const QString file = ResolveFolderFile(programDir, record->MessageFilePath);
    if (file.isEmpty() || !QDir().mkpath(FoldersDir(programDir)))
        return std::nullopt;
    return Target{*record, file};
}

}  // namespace

QString NewFolderMessagePath(const QString& trimmedName)
{
    QString name = trimmedName;
    for (QChar& c : name) {
        // Characters outside the local code page would be stored as "?".
        if (UnfitForFileName(c) || !UnstorableCharacters(QStringView(&c, 1)).isEmpty())
            c = u'_';
    }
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
    if (folderId <= 0)
        return DeleteFolderOutcome::BadNumber;
    const QString indexPath = FolderIndexPath(programDir);
    auto bytes = ReadRecord(indexPath, FolderIndexRecordLength, folderId);
    if (!bytes)
        return DeleteFolderOutcome::NoSuchFolder;
    const FolderIndexRecord record = FolderIndexRecordFromBytes(*bytes);

    // Two folders of one name share a file; the other one keeps its messages.
    const QString file = ResolveFolderFile(programDir, record.MessageFilePath);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        bool shared = false;
        for (const PersonalFolder& other : LoadPersonalFolders(programDir)) {
            if (other.FolderId != folderId && other.MessageFile == file)
                shared = true;
        }
        if (!shared)
            QFile::remove(file);
    }

    WriteFixedField(*bytes, FolderNameOffset, FolderNameWidth, QByteArrayView("\0", 1));
    return WriteRecord(indexPath, FolderIndexRecordLength, folderId, *bytes) ? DeleteFolderOutcome::Deleted
                                                                            : DeleteFolderOutcome::Failed;
}

std::optional<FolderIndexRecord> SetFolderProperties(const QString& programDir, qint64 folderId,
                                                     const QString& name, const QString& messagePath)
{
    if (folderId <= 0 || folderId > std::numeric_limits<qint32>::max() ||
        !UnstorableCharacters(name + messagePath).isEmpty())
        return std::nullopt;
    FolderIndexRecord record;
    record.FolderId = qint32(folderId);
    record.FolderName = name;
    record.MessageFilePath = messagePath;
    if (!WriteFolderIndex(programDir, folderId, record))
        return std::nullopt;
    return ReadFolderIndex(programDir, folderId);
}

QString FolderCopyRefusal(const std::vector<ServerDropItem>& selected)
{
    for (const ServerDropItem& item : selected) {
        const QString missing = UnstorableCharacters(item.ToName + item.FromName + item.Subject);
        if (!missing.isEmpty())
            return UnstorableTextMessage(
                QStringLiteral("The message \"%1\" from %2 to %3").arg(item.Subject, item.FromName, item.ToName),
                missing);
    }
    return {};
}

std::vector<int> CopyServerMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                            const std::vector<ServerDropItem>& selected,
                                            const std::vector<DraggedServerMessage>& captured)
{
    std::vector<int> copied;
    const auto target = TargetFolder(programDir, targetFolderId);
    if (!target || !FolderCopyRefusal(selected).isEmpty())
        return copied;
    for (const ServerDropItem& item : selected) {
        const DraggedServerMessage* entry = nullptr;
        for (const DraggedServerMessage& c : captured) {
            if (c.ListPosition == item.ListPosition) {
                entry = &c;
                break;
            }
        }
        if (!entry || entry->Text.isEmpty() || entry->Text.front() == '\0')
            continue;
        FolderMessageRecord record;
        record.FolderId = target->Record.FolderId;
        record.FolderName = target->Record.FolderName;
        record.MessageDate = OleDateFromListText(item.DateTime);
        record.FromName = item.FromName;
        record.ToName = item.ToName;
        record.Subject = item.Subject;
        record.MessageText = LocalCodePageText(entry->Text);
        if (AppendFolderMessage(target->File, record) != 0)
            copied.push_back(item.ListPosition);
    }
    return copied;
}

std::vector<DraggedFolderMessage> CopyFolderMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                                             const std::vector<DraggedFolderMessage>& dragged)
{
    std::vector<DraggedFolderMessage> copied;
    const auto target = TargetFolder(programDir, targetFolderId);
    if (!target)
        return copied;
    for (const DraggedFolderMessage& entry : dragged) {
        const auto bytes = ReadRecord(entry.FolderFile, FolderMessageRecordLength, entry.MessageNumber);
        if (!bytes || FolderMessageStateOf(*bytes) != FolderMessageState::Live)
            continue;
        FolderMessageRecord record = FolderMessageRecordFromBytes(*bytes);
        record.FolderId = target->Record.FolderId;
        record.FolderName = target->Record.FolderName;
        if (AppendFolderMessage(target->File, record) != 0)
            copied.push_back(entry);
    }
    return copied;
}

std::vector<DraggedFolderMessage> MoveFolderMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                                             const std::vector<DraggedFolderMessage>& dragged)
{
    const std::vector<DraggedFolderMessage> copied = CopyFolderMessagesToFolder(programDir, targetFolderId, dragged);
    for (const DraggedFolderMessage& entry : copied)
        MarkFolderMessageDeleted(entry.FolderFile, entry.MessageNumber);
    return copied;
}

QStringList FolderMessageFiles(const QString& programDir)
{
    const QDir dir(FoldersDir(programDir));
    QStringList files;
    const QStringList names =
        dir.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(QStringLiteral("Trees.dat"), Qt::CaseInsensitive) != 0)
            files << PathInDir(dir.path(), name);
    }
    return files;
}

std::vector<PackFileResult> PackPersonalFolders(const QString& programDir, const PackProgress& progress)
{
    auto report = [&](int percent, const QString& caption) {
        if (progress)
            progress(percent, caption);
    };
    std::vector<PackFileResult> results;

    report(0, QStringLiteral("Packing Folders..."));
    const QString index = FolderIndexPath(programDir);
    if (QFileInfo(index).isFile())
        results.push_back(PackRecordFile(index, FolderIndexRecordLength, IsDeletedFolderBytes, FolderIdOffset));

    const QString messagesCaption = QStringLiteral("Packing Messages...");
    report(33, messagesCaption);
    const auto deleted = [](QByteArrayView bytes) {
        return FolderMessageStateOf(bytes) == FolderMessageState::Deleted;
    };
    for (const QString& file : FolderMessageFiles(programDir))
        results.push_back(PackRecordFile(file, FolderMessageRecordLength, deleted, MessageNumberOffset));

    const QString addressesCaption = QStringLiteral("Packing Addresses...");
    report(66, addressesCaption);
    for (PackFileResult& r : PackAddressBooks(programDir))
        results.push_back(std::move(r));

    report(100, addressesCaption);
    return results;
}

}  // namespace wren
