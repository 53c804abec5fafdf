// A message's attached file: whether there is one, the local copy that opens
// it, the copy the user saves, and its deletion on the server. The name comes
// from the server and always goes through SafeAttachmentName before it names
// a local file. Plain routines; the boxes are in attachmentactions.h.
#pragma once

#include <QString>

#include "wcsrv/wcsrv.h"

namespace wren {

// No attachment: the "Attach:" text, trimmed, is empty or reads "NONE".
bool AttachmentAbsent(const QString& attachName);

// What the save dialog offers for an attachment's (safe) name: with a "." the text
// after the first one is the extension ("Mail Attachment (*.ext)" first and
// the default), else "All Files (*.*)" alone.
struct AttachmentSaveTypes {
    QString filter;         // Qt dialog filter, types separated by ";;"
    QString defaultSuffix;  // empty without an extension
};
AttachmentSaveTypes AttachmentSaveChoice(const QString& attachName);

// The file the save dialog proposes: the safe name in the download folder
// (the desktop's download folder while none is set).
QString ProposedAttachmentFile(const QString& downloadDir, const QString& attachName);

enum class AttachmentOutcome {
    Done,     // copied, saved or deleted
    Missing,  // the server has no such attachment (any more)
    Failed,   // it is there but the copy or deletion failed
};

// The server still holds message id's attachment.
bool AttachmentExists(wcsrv::Server& server, int conference, int id);

// Copies message id's attachment of conference into workDir under its safe
// name. localPath is the copy (also set when the copy failed).
struct AttachmentCopy {
    AttachmentOutcome outcome = AttachmentOutcome::Missing;
    QString localPath;
};
AttachmentCopy CopyAttachmentToWork(wcsrv::Server& server, int conference, int id, const QString& attachName,
                                    const QString& workDir);

// Copies the attachment to the file the user chose.
AttachmentOutcome SaveAttachmentTo(wcsrv::Server& server, int conference, int id, const QString& destination);

// Deletes the attachment on the server.
AttachmentOutcome DeleteAttachmentFile(wcsrv::Server& server, int conference, int id);

}  // namespace wren
