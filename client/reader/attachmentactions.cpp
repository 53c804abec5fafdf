/*
 * Wraps the attachment routines with the user's message boxes for opening, saving and deleting a
 * message's attachment. Each function checks first, then acts, and reports each outcome with
 * InfoBox over owner. SaveFrom only changes the not-found wording and whether saving checks the
 * attachment name first. DeleteAttachment returns true only when the server deletion succeeded.
 */
#include "client/reader/attachmentactions.h"

#include "client/reader/attachments.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

const QString kNothingToDo = QStringLiteral("Nothing to do");
const QString kNotFound = QStringLiteral("File Not Found");
const QString kFailure = QStringLiteral("Failure");

QString GoneText(SaveFrom from)
{
    // The main window's wording adds "or doesn't exist"; the read window's says only that it was
    // deleted.
    return from == SaveFrom::MainWindow ? QStringLiteral("Attachment has already been deleted or doesn't exist")
                                        : QStringLiteral("Attachment has already been deleted");
}

}  // namespace

void OpenAttachment(QWidget* owner, wcsrv::Server& server, const ShownAttachment& shown, const QString& workDir)
{
    // The busy cursor covers the whole operation, including handing the copy to the viewer.
    BusyCursor busy;
    if (AttachmentAbsent(shown.name)) {
        InfoBox(QStringLiteral("There isn't an attachment to open"), kNothingToDo, owner);
        return;
    }
    // Opening uses this wording no matter which window asked.
    const QString gone = QStringLiteral("Attachment has already been deleted or does not exist");
    // Missing means the server had no attachment, and Failed means it is there but the copy did
    // not work.
    const AttachmentCopy copy = CopyAttachmentToWork(server, shown.conference, shown.id, shown.name, workDir);
    if (copy.outcome == AttachmentOutcome::Missing) {
        InfoBox(gone, kNotFound, owner);
        return;
    }
    if (copy.outcome == AttachmentOutcome::Failed) {
        InfoBox(QStringLiteral("Error opening attachment"), kFailure, owner);
        return;
    }
    // A false result from shellOpen means no viewer took the file, and the box quotes the name as
    // the message gives it.
    if (!prompts().shellOpen(copy.localPath))
        InfoBox(QStringLiteral("There was an error finding a default viewer for this file\nFilename: ") + shown.name,
                QStringLiteral("Association Error"), owner);
}

void SaveAttachment(QWidget* owner, wcsrv::Server& server, const ShownAttachment& shown, const QString& downloadDir,
                    SaveFrom from)
{
    // Only the read window checks the name, so the main window goes straight to the server check.
    if (from == SaveFrom::ReadWindow && AttachmentAbsent(shown.name)) {
        InfoBox(QStringLiteral("There isn't an attachment to download"), kNothingToDo, owner);
        return;
    }
    // The server is checked before the dialog so the user is not asked for a destination for a
    // file that is gone.
    if (!AttachmentExists(server, shown.conference, shown.id)) {
        InfoBox(GoneText(from), kNotFound, owner);
        return;
    }
    const AttachmentSaveTypes types = AttachmentSaveChoice(shown.name);
    QString file = prompts().saveFileName(QStringLiteral("Save Attachment"),
                                          ProposedAttachmentFile(downloadDir, shown.name), types.filter, owner);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // The suffix is added only when the last path component has no dot, e.g. "notes" with suffix
    // "pdf" becomes "notes.pdf" while "notes.txt" stays as it is.
    if (!types.defaultSuffix.isEmpty() && !file.section(u'/', -1).contains(u'.'))
        file += QLatin1Char('.') + types.defaultSuffix;
    // The busy cursor starts after the dialog closes so it does not show over the dialog.
    BusyCursor busy;
    switch (SaveAttachmentTo(server, shown.conference, shown.id, file)) {
    case AttachmentOutcome::Done:
        InfoBox(QStringLiteral("Attachment has been saved"), QStringLiteral("Success"), owner);
        break;
    case AttachmentOutcome::Failed:
        InfoBox(QStringLiteral("Error saving attachment"), kFailure, owner);
        break;
    // Missing here means the attachment disappeared between the check above and the copy.
    case AttachmentOutcome::Missing:
        InfoBox(GoneText(from), kNotFound, owner);
        break;
    }
}

bool DeleteAttachment(QWidget* owner, wcsrv::Server& server, const ShownAttachment& shown)
{
    BusyCursor busy;
    if (!AttachmentExists(server, shown.conference, shown.id)) {
        InfoBox(GoneText(SaveFrom::MainWindow), kNotFound, owner);
        return false;
    }
    // The user is asked only after the attachment is known to exist.
    if (!AskYesNo(QStringLiteral("Are you sure you wish to delete this attachment?"), QStringLiteral("Confirm Delete"),
                  owner))
        return false;
    // Any result other than Done, including Missing, is reported as a failure.
    if (DeleteAttachmentFile(server, shown.conference, shown.id) != AttachmentOutcome::Done) {
        InfoBox(QStringLiteral("Error deleteing message attachment"), kFailure, owner);
        return false;
    }
    InfoBox(QStringLiteral("Message attachment has been deleted"), QStringLiteral("Success"), owner);
    return true;
}

}  // namespace wren
