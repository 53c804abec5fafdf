// The personal folder store: the folder directory under the program folder,
// its index Trees.dat, the folders' message files, and the store operations
// the tree, the message list, the preview and the folder operations use.
// Every routine takes the program folder; nothing here shows a window.
//
// Message file paths. The index keeps each folder's message file as a path of
// at most 54 characters, which files made on another machine spell in their
// own way ("C:\...\Folders\Work.dat"). A stored path is resolved by its last
// part only (after the last "\" or "/"): the file of that name in this
// program's folder directory, found in any letter case. A folder's messages
// are thus always read and written inside the folder directory, whatever the
// index says. New folders are stored as "Folders\<name>.dat".
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "client/folders/folderrecords.h"

namespace wren {

// The folder directory ("Folders" in any letter case; <programDir>/Folders
// when there is none yet) and its index file.
QString FoldersDir(const QString& programDir);
QString FolderIndexPath(const QString& programDir);

// The local file a stored MessageFilePath stands for (see above); empty when
// its last part is no usable file name ("", "." or "..").
QString ResolveFolderFile(const QString& programDir, const QString& messageFilePath);

// Tree keys: "P" and the folder number. The fixed children of "Personal"
// ("Inbox", "InboxAll", "Search", "SelConf") and "Personal" itself are no
// folders. 0 when key names no folder.
QString FolderKey(qint64 folderId);
qint64 FolderNumberFromKey(const QString& key);

// One live folder as the tree shows it: key "P" + number, text the trimmed
// name. The number is the record's own number in the index, which is what
// every later look-up by key reads.
struct PersonalFolder {
    qint64 FolderId = 0;
    QString Key;
    QString Text;
    QString MessageFile;  // resolved, see ResolveFolderFile
};

// Creates the folder directory when missing and returns the live folders in
// index order (the tree sorts them). An unreadable or missing index gives none.
std::vector<PersonalFolder> LoadPersonalFolders(const QString& programDir);

// Index access: record n of Trees.dat (nothing when it is not there), writing
// an existing record n, and appending (returns the new number, 0 on failure;
// the record's FolderId is set to it).
qint64 FolderIndexCount(const QString& programDir);
std::optional<FolderIndexRecord> ReadFolderIndex(const QString& programDir, qint64 n);
bool WriteFolderIndex(const QString& programDir, qint64 n, const FolderIndexRecord& record);
qint64 AppendFolderIndex(const QString& programDir, FolderIndexRecord record);

// A message of a folder as the main list shows it. MessageNumber is the
// record's own number in the file (used to read, kill and drag it).
struct FolderMessageRow {
    qint64 MessageNumber = 0;
    double MessageDate = 0.0;
    QString ToName;
    QString FromName;
    QString Subject;
};
// Column texts of a folder message in the list's eight columns ("Msg #", "C ",
// "Date/Time", "Size", "To", "From", "Subject", "Sort Date"): the number
// without blanks, "*", "MM/DD/YY HH:MM", "*", the three names, "YYYY/MM/DD HH:MM".
QString FolderCellText(const FolderMessageRow& row, int column);
QString FolderDateTimeText(double oleDate);
QString FolderSortDateText(double oleDate);
// The "Date/Time" text of a list item ("MM/DD/YY HH:MM", two-digit years
// 30..99 are 1930..1999, 00..29 are 2000..2029) as an OLE date; 0 when it is
// no such text.
double OleDateFromListText(const QString& text);

// What listing a folder found.
struct FolderListing {
    bool IsFolder = false;    // the key named a folder of the index
    QString FolderName;       // its name in the index
    QString FolderFile;       // its resolved message file ("" when none)
    bool FileExists = false;  // false: the list is empty and the preview cleared
    std::vector<FolderMessageRow> Rows;  // live messages in file order
    // Records that cannot be what a writer of the format wrote: live records
    // that fail IsWholeFolderMessage, and a piece at the end shorter than a
    // record (counted as one). They are not listed.
    qint64 Unreadable = 0;
    bool ShortTail = false;  // the file's length is not a whole number of records
};
// Lists the live, whole messages of the folder with this tree key.
// "Personal" and any key that names no folder touch no file.
FolderListing ListFolderMessages(const QString& programDir, const QString& key);

// What the window says once about a listing with unreadable records: "The
// folder "NAME" looks damaged; N records could not be read." (or "1 record
// could not"), and the details: the file and what is wrong with it. Empty
// for a listing without unreadable records.
struct FolderDamage {
    QString Text;
    QString Details;
};
FolderDamage DescribeFolderDamage(const FolderListing& listing);

// Record n of a message file; nothing when the file or the record is not
// there or the record was never written. A deleted record is returned as it
// is (ToName "<Deleted>").
std::optional<FolderMessageRecord> ReadFolderMessage(const QString& file, qint64 n);
// Appends a record (creating the file) and returns its number, which is also
// stored as its MessageNumber; 0 on failure.
qint64 AppendFolderMessage(const QString& file, const FolderMessageRecord& record);
// Overwrites record n with the deleted-message record.
bool MarkFolderMessageDeleted(const QString& file, qint64 n);
// Whether a message file holds any live message (false when it is missing).
bool HasLiveFolderMessages(const QString& file);

}  // namespace wren
