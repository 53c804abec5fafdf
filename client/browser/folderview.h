// The browser's side of the personal folders: a folder's messages as rows of
// the message list, and one folder message as the preview shows it.
#pragma once

#include <QString>
#include <vector>

#include "client/messages/messagerows.h"
#include "client/core/mainstate.h"
#include "client/folders/folderstore.h"

namespace wren {

// What the list shows of a folder: its message file ("" when the key names no
// folder) and its live messages as rows, in file order.
struct FolderView {
    QString FolderFile;
    bool Listed = false;  // at least one message
    std::vector<MessageRow> Rows;
    FolderDamage Damage;  // said once, when records could not be read
};
// "Personal" and any key that names no live folder give no file and no rows,
// and touch no file.
FolderView ListFolderView(const QString& programDir, const QString& key);
std::vector<MessageRow> FolderMessageRows(const std::vector<FolderMessageRow>& rows);

struct ShownFolderMessage {
    bool Found = false;  // the record was there and live
    // "Current Conference (" + the folder node's text + ")".
    QString CaptionBar;
    // PreviewTo, PreviewFrom and PreviewSubject of the record, attachment
    // "None", flags "Recv"; the server message fields are emptied, so no
    // command acts on a server message that is no longer shown.
    PreviewFields Fields;
    // "Subject: " + subject + CR LF, then CR LF and the body: cut by the
    // header filter when headers are hidden, else whole with CR LF after it.
    QString PreviewText;
    QString HeaderBlock;
    QString ReceiptAddress;
};
// Message number n of a folder's message file, as the preview shows it. The
// body is the stored text without the one line end it may close with.
ShownFolderMessage LoadShownFolderMessage(const QString& folderFile, qint64 n, const QString& folderText,
                                          const SettingsValues& settings);

}  // namespace wren
