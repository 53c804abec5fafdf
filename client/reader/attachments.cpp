/*
 * Checks, copies and deletes a message's attachment through the wcsrv::Server file calls, locating
 * it with AttachmentPath. Local names come from the trimmed "Attach:" text passed through
 * SafeAttachmentName. When a copy or save fails, CopyFailure asks the server again whether the
 * source exists, which tells Missing apart from Failed.
 */
#include "client/reader/attachments.h"

#include <QDir>

#include "client/core/programdirs.h"
#include "common/server/servertext.h"
#include "common/text/textutil.h"

namespace wren {

namespace {

bool Exists(wcsrv::Server& server, const QString& path)
{
    // The server takes std::string, and toStdString converts the path as UTF-8.
    return server.WcExistFile(path.toStdString());
}

// After a failed copy: is the attachment gone, or did the copy itself fail?
AttachmentOutcome CopyFailure(wcsrv::Server& server, const QString& source)
{
    // If the source is still there the copy itself failed, otherwise the attachment was removed.
    return Exists(server, source) ? AttachmentOutcome::Failed : AttachmentOutcome::Missing;
}

}  // namespace

bool AttachmentAbsent(const QString& attachName)
{
    const QString name = TrimBlanks(attachName);
    // The comparison is case-insensitive through toUpper, so " none " counts as absent.
    return name.isEmpty() || name.toUpper() == QLatin1String("NONE");
}

AttachmentSaveTypes AttachmentSaveChoice(const QString& attachName)
{
    const QString name = SafeAttachmentName(TrimBlanks(attachName));
    // The first dot starts the extension, e.g. "report.tar.gz" gives "tar.gz" and the filter "Mail
    // Attachment (*.tar.gz);;All Files (*.*)".
    const qsizetype dot = name.indexOf(u'.');
    const QString all = QStringLiteral("All Files (*.*)");
    if (dot < 0)
        return {all, QString()};
    const QString extension = name.mid(dot + 1);
    return {QStringLiteral("Mail Attachment (*.%1);;").arg(extension) + all, extension};
}

QString ProposedAttachmentFile(const QString& downloadDir, const QString& attachName)
{
    const QString name = SafeAttachmentName(TrimBlanks(attachName));
    // An empty download directory falls back to DownloadFolder().
    return QDir(downloadDir.isEmpty() ? DownloadFolder() : downloadDir).filePath(name);
}

bool AttachmentExists(wcsrv::Server& server, int conference, int id)
{
    return Exists(server, AttachmentPath(conference, id));
}

AttachmentCopy CopyAttachmentToWork(wcsrv::Server& server, int conference, int id, const QString& attachName,
                                    const QString& workDir)
{
    const QString source = AttachmentPath(conference, id);
    AttachmentCopy copy;
    const QString name = SafeAttachmentName(TrimBlanks(attachName));
    // localPath is set before the existence check so the caller has the path even when the outcome
    // is Missing.
    copy.localPath = QDir(workDir).filePath(name);
    // The outcome stays at its Missing default, and the work folder is neither made nor noted.
    if (!Exists(server, source))
        return copy;
    MakeWorkDir(workDir);
    NoteWorkFile(workDir, name);
    // CopyFailure runs only after a failed copy, to decide between Failed and Missing.
    copy.outcome = CopyServerFile(server, source, copy.localPath) ? AttachmentOutcome::Done
                                                                  : CopyFailure(server, source);
    return copy;
}

AttachmentOutcome SaveAttachmentTo(wcsrv::Server& server, int conference, int id, const QString& destination)
{
    const QString source = AttachmentPath(conference, id);
    if (CopyServerFile(server, source, destination))
        return AttachmentOutcome::Done;
    return CopyFailure(server, source);
}

AttachmentOutcome DeleteAttachmentFile(wcsrv::Server& server, int conference, int id)
{
    // Existence is checked on AttachmentPath, while the deletion itself goes to
    // AttachmentDeletePath.
    if (!Exists(server, AttachmentPath(conference, id)))
        return AttachmentOutcome::Missing;
    return server.WcDeleteFile(AttachmentDeletePath(conference, id).toStdString()) ? AttachmentOutcome::Done
                                                                                   : AttachmentOutcome::Failed;
}

}  // namespace wren
