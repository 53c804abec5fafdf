// The user's operations on personal folders, without their windows: adding,
// deleting and renaming a folder, copying and moving messages into one, and
// packing the local files (folders and address books).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "client/folders/folderstore.h"
#include "client/folders/recordfile.h"

namespace wren {

// The message file a new folder gets, as stored in the index: "Folders\",
// the name and ".dat", at most 54 characters. Characters no file name may
// hold (on Linux or on Windows) become "_", and a long name is cut before
// ".dat" so the file keeps its extension and is packed with the others.
QString NewFolderMessagePath(const QString& trimmedName);

// Adds a folder named by the answer of the "Add new Folder" box, trimmed (an
// answer of blanks gives a folder with an empty name). Nothing is added for
// an empty answer, a name the local code page cannot hold, or when the index
// cannot be written.
std::optional<PersonalFolder> AddFolder(const QString& programDir, const QString& answer);

enum class DeleteFolderOutcome {
    Deleted,
    BadNumber,     // "Error accessing the Folder's Item Number"
    NoSuchFolder,  // the index holds no such record; nothing is written
    Failed,        // the index record could not be written
};
// Deletes folder n: its message file is removed (unless another live folder
// uses the same file) and its index record keeps its number and path with a
// NUL in place of its name.
DeleteFolderOutcome DeleteFolder(const QString& programDir, qint64 folderId);

// Writes the properties dialog's values into record n (which must exist):
// FolderId n, the trimmed name and path cut at their widths. Returns the
// record as stored (its FolderName is the node's new text); nothing when the
// local code page cannot hold the name or path.
std::optional<FolderIndexRecord> SetFolderProperties(const QString& programDir, qint64 folderId,
                                                     const QString& name, const QString& messagePath);

// A server message captured when a drag starts: its list position (1-based),
// number and text as the server returned it (trimmed, cut at 32,000 bytes).
struct DraggedServerMessage {
    int ListPosition = 0;
    int MessageNumber = 0;
    QByteArray Text;
};
// A selected list item at the drop, with its column texts.
struct ServerDropItem {
    int ListPosition = 0;
    QString DateTime;  // "MM/DD/YY HH:MM"
    QString ToName;
    QString FromName;
    QString Subject;
};
// The box text refusing a copy of the selected items when a name or subject
// of one holds characters the local code page lacks; empty when all fit.
QString FolderCopyRefusal(const std::vector<ServerDropItem>& selected);
// Messages that could not be stored in the target folder, and why the first
// of them could not ("<file>: <reason>").
struct FolderCopyFailure {
    int Count = 0;
    QString Reason;
};
// A copy stores a message only when its record, once the file is on disk,
// reads back as the live record written; only such messages are listed as
// copied, and a move kills or marks deleted nothing else.
struct ServerCopyResult {
    std::vector<int> Copied;  // list positions
    FolderCopyFailure Failed;
};
// Appends one record per selected item whose text was captured, in list
// order, to the target folder's message file; the text is kept byte for
// byte. Items without a captured text are left out (they were reported when
// the drag started) and do not count as failed. Nothing is copied, and
// nothing counts as failed, when FolderCopyRefusal refuses the items.
ServerCopyResult CopyServerMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                            const std::vector<ServerDropItem>& selected,
                                            const std::vector<DraggedServerMessage>& captured);

// A folder message captured when a drag starts from a folder's list.
struct DraggedFolderMessage {
    qint64 MessageNumber = 0;
    QString FolderFile;
};
struct FolderCopyResult {
    std::vector<DraggedFolderMessage> Copied;
    FolderCopyFailure Failed;
};
// Copies the live records among the dragged ones, in order, into the target
// folder (records no longer live are left out and do not count as failed).
FolderCopyResult CopyFolderMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                            const std::vector<DraggedFolderMessage>& dragged);
// As the copy, then marks deleted in their source folders the messages that
// were copied, and only those.
FolderCopyResult MoveFolderMessagesToFolder(const QString& programDir, qint64 targetFolderId,
                                            const std::vector<DraggedFolderMessage>& dragged);

// The box a drop shows when messages could not be stored: "1 message could
// not be copied into the folder "NAME"; it was left where it was." (or "N
// messages ...; they were left where they were.").
QString FolderCopyFailureText(int count, const QString& folderName);

// Packs the folder index, every message file of the folder directory and every
// address book group file, reporting progress before each pass (0 "Packing
// Folders...", 33 "Packing Messages...", 66 "Packing Addresses...") and at
// the end (100). Returns one result per file considered.
using PackProgress = std::function<void(int percent, const QString& caption)>;
// What else is packed under "Packing Addresses..." (the address books, which
// the folders know nothing of).
using PackMore = std::function<std::vector<PackFileResult>()>;
std::vector<PackFileResult> PackPersonalFolders(const QString& programDir, const PackProgress& progress = {},
                                                const PackMore& addresses = {});

// The message files a pack covers: every *.dat of the folder directory (any
// letter case) except the index, sorted by name.
QStringList FolderMessageFiles(const QString& programDir);

}  // namespace wren
