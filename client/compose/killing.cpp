/*
 * Deletes the messages chosen in the main list. Server messages are found by conference and
 * number; when a deleted-mail conference is set, each one is first copied there by
 * KeepDeletedCopy, which removes its own added copy again if the attachment cannot follow. Folder
 * entries are marked deleted in the folder's message file, and the file is removed once no live
 * entry is left. Both deleters return the positions of the items they handled, so the caller can
 * drop only those rows. A server failure gets one box for that item, and the loop goes on.
 */
#include "client/compose/killing.h"

#include <QFile>

#include "client/browser/readmarks.h"
#include "client/folders/folderstore.h"
#include "common/server/servertext.h"
#include "common/ui/prompts.h"
#include "wcsrv/wcsrv.h"

namespace wren {

namespace {

// Keeps a copy of a message, with its attachment, in the deleted-mail
// conference. False (and nothing left behind) when it cannot be made whole.
bool KeepDeletedCopy(wcsrv::Server& server, const wcsrv::TMsgHeader& header, int killConf)
{
    // The text is read before anything is added, so a failure here leaves nothing on the server.
    std::string text;
    if (!server.vbGetText(MessageTextPath(header.Conference, header.Id).toStdString(), text))
        return false;
    wcsrv::TMsgHeader copy = header;
    copy.Conference = killConf;
    if (!server.vbAddMessage(copy, text))
        return false;
    const QString attachment = AttachmentPath(header.Conference, header.Id);
    // The attachment is copied only when the header names one and the file exists on the server; a
    // named but absent file does not stop the copy.
    if (!header.AttachedFile.empty() && server.WcExistFile(attachment.toStdString()) &&
        !CopyServerFile(server, attachment, AttachmentPath(copy.Conference, copy.Id))) {
        // Takes the just-added copy back out, so no copy is left without its attachment.
        server.vbDeleteMessage(copy);
        return false;
    }
    MarkMessageRead(server, copy);
    return true;
}

}  // namespace

std::vector<std::size_t> KillServerMessages(wcsrv::Server& server, const std::vector<KillItem>& items, int killConf,
                                            QWidget* parent)
{
    std::vector<std::size_t> deleted;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const KillItem& item = items[i];
        wcsrv::TMsgHeader header;
        // An id of zero or below is taken as "no such message", and the header is never asked for.
        const int id = server.GetMsgIdFromNumber(item.Conference, item.Number);
        if (id <= 0 || !server.vbGetMessageById(item.Conference, id, header)) {
            InfoBox(QStringLiteral("Error occurred getting message: ") + item.NumberText, QStringLiteral("Error"), parent);
            continue;
        }
        // A message is deleted only once its copy is kept: losing both would
        // lose what the deleted-mail conference is there to keep.
        if (killConf > 0 && killConf != header.Conference && !KeepDeletedCopy(server, header, killConf)) {
            InfoBox(QStringLiteral("Error occurred copying message: ") + item.NumberText +
                        QStringLiteral(" to the deleted mail conference; it was not deleted."),
                    QStringLiteral("Error"), parent);
            continue;
        }
        if (!server.vbDeleteMessage(header)) {
            InfoBox(QStringLiteral("Error occurred deleting message: ") + item.NumberText, QStringLiteral("Error"), parent);
            continue;
        }
        // The position in items is stored, not the message number, so the caller can match it to
        // its own rows.
        deleted.push_back(i);
    }
    return deleted;
}

std::vector<std::size_t> KillFolderMessages(const QString& messageFile, const std::vector<qint64>& numbers)
{
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (MarkFolderMessageDeleted(messageFile, numbers[i]))
            marked.push_back(i);
    // The file is removed only when this call marked at least one record and none stay live; an
    // empty numbers list never removes a file.
    if (!marked.empty() && !HasLiveFolderMessages(messageFile))
        QFile::remove(messageFile);
    return marked;
}

// The listed file wins. Otherwise the key's number must be above 0 and its index record present
// and not deleted, or the result is "".
QString FolderFileOfKey(const QString& programDir, const QString& key, const QString& listedFile)
{
    if (!listedFile.isEmpty())
        return listedFile;
    const qint64 n = FolderNumberFromKey(key);
    if (n <= 0)
        return {};
    const auto record = ReadFolderIndex(programDir, n);
    if (!record || record->Deleted)
        return {};
    return ResolveFolderFile(programDir, record->MessageFilePath);
}

}  // namespace wren
