// The personal address book store: one group file of contact records per
// group in the PABData folder of the program folder (the group's name and
// ".PAB"), the default group "Personal", and the one-time conversion of the
// old address book PAB.dat. Every routine takes the program folder; nothing
// here shows a window.
//
// A group name becomes a file name, so it must be a plain name: not empty, no
// "/" or "\", no control characters, not "." or "..". Other names are refused
// and never reach the file system.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "client/addressbook/contactrecords.h"
#include "client/folders/recordfile.h"

namespace wren {

inline const QString DefaultGroupName = QStringLiteral("Personal");

// The address book folder ("PABData" in any letter case; <programDir>/PABData
// when there is none yet).
QString PabDataDir(const QString& programDir);
bool IsValidGroupName(const QString& group);
// The group's file: an existing "<group>.PAB" in any letter case, else the
// path it would be created at; empty for a name that is not valid. The name
// is trimmed first.
QString GroupFilePath(const QString& programDir, const QString& group);
bool GroupExists(const QString& programDir, const QString& group);

// Creates PABData when missing and Personal.PAB (holding the group header)
// when missing. False when either could not be made.
bool EnsureDefaultGroup(const QString& programDir);

// The group names: the *.PAB files of PABData without their extension,
// sorted; files whose names are no valid group names are left out.
QStringList ListGroups(const QString& programDir);
// The group files a pack covers: every *.PAB of PABData, sorted by name.
QStringList GroupFiles(const QString& programDir);

enum class CreateGroupOutcome { Created, AlreadyExists, BadName, Failed };
// Writes a new group file holding the group header; an existing file is
// never overwritten.
CreateGroupOutcome CreateGroup(const QString& programDir, const QString& group);

// A live contact and its record number (the "ID" of the lists).
struct ContactEntry {
    qint64 Number = 0;
    ContactRecord Record;
};
// The live contacts of a group in file order; nothing when the group's file
// is missing or its name is not valid ("Unable to locate your address book").
std::optional<std::vector<ContactEntry>> ReadContacts(const QString& programDir, const QString& group);
// Record n of a group, whatever its kind; nothing when it is not there.
std::optional<ContactRecord> ReadContact(const QString& programDir, const QString& group, qint64 n);
// Appends a contact (a missing group file is created, without a header) and
// returns its record number; 0 on failure. A contact the local code page
// cannot hold (ContactUnstorableCharacters) is neither added nor written.
qint64 AddContact(const QString& programDir, const QString& group, const ContactRecord& record);
// Overwrites the existing record n with a contact, or with the deleted mark.
bool WriteContact(const QString& programDir, const QString& group, qint64 n, const ContactRecord& record);
bool DeleteContact(const QString& programDir, const QString& group, qint64 n);

// The old address book PAB.dat of the program folder (any letter case); empty
// when there is none.
QString OldAddressBookPath(const QString& programDir);

enum class ConvertOutcome {
    Converted,
    NoOldBook,    // "Error locating your OLD Personal Address Book"
    NoGroupFile,  // "Error locating your NEW Personal address bool"
    Failed,       // the old book could not be read or a contact not written
};
struct ConvertResult {
    ConvertOutcome Outcome = ConvertOutcome::Failed;
    int Added = 0;
};
// Appends one contact per live entry of PAB.dat to the group: Description the
// old name, Email the old address, Notes the old notes, First and Last blank,
// every other field zero. The caller asks before and offers to delete PAB.dat
// after (DeleteOldAddressBook).
ConvertResult ConvertOldAddressBook(const QString& programDir, const QString& group);
bool DeleteOldAddressBook(const QString& programDir);

// Packs every group file: deleted contacts are dropped; group headers and all
// other records stay, in order.
std::vector<PackFileResult> PackAddressBooks(const QString& programDir);

}  // namespace wren
