// The user's attachment operations with their boxes: open with the viewer,
// save to a chosen file, delete on the server. Both the main window and the
// read window call them with the message they show.
#pragma once

#include <QString>

#include "wcsrv/wcsrv.h"

class QWidget;

namespace wren {

// The message an operation works on and its "Attach:" text.
struct ShownAttachment {
    int conference = 0;
    int id = 0;
    QString name;
};

// "Open Attachment": copies it into the work folder and hands the copy to
// the system's viewer.
void OpenAttachment(QWidget* owner, wcsrv::Server& server, const ShownAttachment& shown, const QString& workDir);

// Which window saves: the main window's tool reports "or doesn't exist" and
// checks for an attachment name only in its menu; the read window says
// "already been deleted" alone.
enum class SaveFrom { MainWindow, ReadWindow };

// "Save Attachment": asks for the destination (dialog owned by owner) and
// copies the attachment there.
void SaveAttachment(QWidget* owner, wcsrv::Server& server, const ShownAttachment& shown, const QString& downloadDir,
                    SaveFrom from);

// "Kill this attachment": asks, then deletes it on the server. True when it
// was deleted (the caller shows "None" as its name).
bool DeleteAttachment(QWidget* owner, wcsrv::Server& server, const ShownAttachment& shown);

}  // namespace wren
