/*
 * Maps group names to ".PAB" files in the program folder's PABData directory, and reads, appends,
 * overwrites and marks fixed-length contact records in them through the record file helpers.
 * Almost every group routine first resolves its path with GroupFilePath, which checks the name and
 * reuses an existing file in any letter case. An invalid name therefore gives an empty path, and
 * the routine returns its failure value without touching the disk. Record numbers come from the
 * record helpers and serve as the list IDs. Converting the old PAB.dat and packing work on these
 * same group files.
 */
#include "client/addressbook/addressbookstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/text/textutil.h"

namespace wren {

namespace {

const QString PabDataName = QStringLiteral("PABData");
const QString GroupExtension = QStringLiteral(".PAB");
const QString OldBookName = QStringLiteral("PAB.dat");

// The longest file name Linux file systems take, in bytes.
constexpr qsizetype MaxFileNameBytes = 255;

}  // namespace

// An existing folder found in any letter case wins; otherwise programDir joined with "PABData" and
// cleaned, e.g. "/opt/app/" gives "/opt/app/PABData".
QString PabDataDir(const QString& programDir)
{
    const QString found = FindEntryNoCase(programDir, PabDataName, QDir::Dirs);
    return found.isEmpty() ? QDir::cleanPath(QDir(programDir).absoluteFilePath(PabDataName)) : found;
}

bool IsValidGroupName(const QString& group)
{
    // The NUL test runs before TrimAtNul, so a name holding a NUL is refused rather than silently
    // cut short.
    if (group.contains(QChar(u'\0')))
        return false;
    const QString name = TrimAtNul(group);
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // Characters 0 to 31, DEL and both path separators would make the name unsafe or ambiguous as
    // a file name.
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127 || c == u'/' || c == u'\\')
            return false;
    }
    // The limit counts the encoded bytes of the whole file name, extension included: 251 ASCII
    // characters plus ".PAB" make 255 and pass, while 252 fail. Multi-byte characters count
    // several bytes each.
    return QFile::encodeName(name + GroupExtension).size() <= MaxFileNameBytes;
}

QString GroupFilePath(const QString& programDir, const QString& group)
{
    if (!IsValidGroupName(group))
        return {};
    const QString fileName = TrimAtNul(group) + GroupExtension;
    const QString dir = PabDataDir(programDir);
    // Reuses a file that differs only in letter case, e.g. "personal.pab" for the group
    // "Personal", so no second file is created beside it.
    const QString found = FindEntryNoCase(dir, fileName, QDir::Files);
    return found.isEmpty() ? PathInDir(dir, fileName) : found;
}

bool GroupExists(const QString& programDir, const QString& group)
{
    const QString path = GroupFilePath(programDir, group);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool EnsureDefaultGroup(const QString& programDir)
{
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(PabDataDir(programDir)))
        return false;
    if (GroupExists(programDir, DefaultGroupName))
        return true;
    return CreateGroup(programDir, DefaultGroupName) == CreateGroupOutcome::Created;
}

QStringList GroupFiles(const QString& programDir)
{
    const QDir dir(PabDataDir(programDir));
    QStringList files;
    // Hidden and system files are included, and the result is sorted by name.
    const QStringList names =
        dir.entryList({QLatin1Char('*') + GroupExtension}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        files << PathInDir(dir.path(), name);
    return files;
}

QStringList ListGroups(const QString& programDir)
{
    QStringList groups;
    for (const QString& file : GroupFiles(programDir)) {
        // Drops the four-character extension, e.g. "Work.PAB" becomes "Work". Names that fail
        // validation are skipped, so later calls by name cannot refuse them.
        const QString name = QFileInfo(file).fileName().chopped(GroupExtension.size());
        if (IsValidGroupName(name))
            groups << name;
    }
    return groups;
}

CreateGroupOutcome CreateGroup(const QString& programDir, const QString& group)
{
    const QString path = GroupFilePath(programDir, group);
    if (path.isEmpty())
        return CreateGroupOutcome::BadName;
    if (!QDir().mkpath(PabDataDir(programDir)))
        return CreateGroupOutcome::Failed;
    // NewOnly: an existing group file, in any letter case, is never overwritten.
    QFile file(path);
    // NewOnly makes open fail on an existing file. The exists() check then tells that case apart
    // from other errors.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.exists() ? CreateGroupOutcome::AlreadyExists : CreateGroupOutcome::Failed;
    // The header must be written as exactly one whole record. On a short write or failed flush the
    // file is removed, so no truncated group is left behind.
    if (file.write(GroupHeaderBytes()) != ContactRecordLength || !file.flush()) {
        file.remove();
        return CreateGroupOutcome::Failed;
    }
    return CreateGroupOutcome::Created;
}

std::optional<std::vector<ContactEntry>> ReadContacts(const QString& programDir, const QString& group)
{
    const QString path = GroupFilePath(programDir, group);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    std::vector<ContactEntry> entries;
    // Only records of the Live kind are kept, each with the record number n that ForEachRecord
    // passes in.
    const bool read = ForEachRecord(path, ContactRecordLength, [&](qint64 n, QByteArrayView bytes) {
        if (ContactKindOf(bytes) == ContactKind::Live)
            entries.push_back({n, ContactRecordFromBytes(bytes)});
        return true;
    });
    // If reading fails after some records, the records read so far are still returned. Nothing is
    // returned only when the read failed and no record was collected.
    if (!read && entries.empty())
        return std::nullopt;
    return entries;
}

std::optional<ContactRecord> ReadContact(const QString& programDir, const QString& group, qint64 n)
{
    const QString path = GroupFilePath(programDir, group);
    if (path.isEmpty())
        return std::nullopt;
    const auto bytes = ReadRecord(path, ContactRecordLength, n);
    if (!bytes)
        return std::nullopt;
    return ContactRecordFromBytes(*bytes);
}

qint64 AddContact(const QString& programDir, const QString& group, const ContactRecord& record)
{
    const QString path = GroupFilePath(programDir, group);
    // Returns 0 for an invalid name, unstorable characters, or a PABData folder that cannot be
    // made.
    if (path.isEmpty() || !ContactUnstorableCharacters(record).isEmpty() || !QDir().mkpath(PabDataDir(programDir)))
        return 0;
    return AppendRecord(path, ContactRecordLength, ContactRecordBytes(record));
}

bool WriteContact(const QString& programDir, const QString& group, qint64 n, const ContactRecord& record)
{
    const QString path = GroupFilePath(programDir, group);
    return !path.isEmpty() && ContactUnstorableCharacters(record).isEmpty() &&
           WriteRecord(path, ContactRecordLength, n, ContactRecordBytes(record));
}

bool DeleteContact(const QString& programDir, const QString& group, qint64 n)
{
    const QString path = GroupFilePath(programDir, group);
    return !path.isEmpty() && WriteRecord(path, ContactRecordLength, n, DeletedContactBytes());
}

QString OldAddressBookPath(const QString& programDir)
{
    return FindEntryNoCase(programDir, OldBookName, QDir::Files);
}

ConvertResult ConvertOldAddressBook(const QString& programDir, const QString& group)
{
    ConvertResult result;
    const QString oldBook = OldAddressBookPath(programDir);
    if (oldBook.isEmpty()) {
        result.Outcome = ConvertOutcome::NoOldBook;
        return result;
    }
    if (!GroupExists(programDir, group)) {
        result.Outcome = ConvertOutcome::NoGroupFile;
        return result;
    }
    const QString groupFile = GroupFilePath(programDir, group);
    // Only these fields count as written. First and Last keep their default values.
    constexpr ContactFieldSet written = ContactFieldBit(ContactField::Description) |
                                        ContactFieldBit(ContactField::First) | ContactFieldBit(ContactField::Last) |
                                        ContactFieldBit(ContactField::Email) | ContactFieldBit(ContactField::Notes);
    bool ok = true;
    // Returning false from the callback stops the walk at the first failed append. Added counts
    // the appends that succeeded before it.
    const bool read = ForEachRecord(oldBook, OldAddressRecordLength, [&](qint64, QByteArrayView bytes) {
        if (!IsLiveOldAddress(bytes))
            return true;
        const OldAddressRecord old = OldAddressRecordFromBytes(bytes);
        ContactRecord contact;
        contact.Description = old.OldName;
        contact.Email = old.OldAddress;
        contact.Notes = old.OldNotes;
        ok = AppendRecord(groupFile, ContactRecordLength, ContactRecordBytes(contact, written)) != 0;
        if (ok)
            ++result.Added;
        return ok;
    });
    // Converted needs both a full read and no failed append. Contacts appended before a failure
    // stay in the group file.
    result.Outcome = read && ok ? ConvertOutcome::Converted : ConvertOutcome::Failed;
    return result;
}

bool DeleteOldAddressBook(const QString& programDir)
{
    const QString path = OldAddressBookPath(programDir);
    return !path.isEmpty() && QFile::remove(path);
}

std::vector<PackFileResult> PackAddressBooks(const QString& programDir)
{
    std::vector<PackFileResult> results;
    for (const QString& file : GroupFiles(programDir))
        results.push_back(PackRecordFile(file, ContactRecordLength, IsPackedAwayContact));
    return results;
}

}  // namespace wren
