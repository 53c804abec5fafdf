// The records of the personal address book, read and written field by field:
// the contact record of a group file (3,740 bytes) and the entry of the old
// single-file address book PAB.dat (400 bytes). Text fields are single-byte
// text in the local code page (see recordfile.h), blank-padded.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace wren {

// Contact record: sixteen text fields and 1,000 reserved zero bytes.
//   offset    0 width   50  Description     offset  525 width  25  State
//   offset   50 width   50  First           offset  550 width  15  Zip
//   offset  100 width   50  Middle          offset  565 width  25  Country
//   offset  150 width   50  Last            offset  590 width  25  Phone
//   offset  200 width   50  Nickname        offset  615 width  25  Data
//   offset  250 width   75  Email           offset  640 width  25  Fax
//   offset  325 width  150  Address         offset  665 width  75  WWW
//   offset  475 width   50  City            offset  740 width 2000 Notes
//   offset 2740 width 1000  reserved, always zero
inline constexpr int ContactRecordLength = 3740;

struct ContactRecord {
    QString Description;
    QString First;
    QString Middle;
    QString Last;
    QString Nickname;
    QString Email;
    QString Address;  // several lines, CR LF between them
    QString City;
    QString State;
    QString Zip;
    QString Country;
    QString Phone;
    QString Data;
    QString Fax;
    QString WWW;
    QString Notes;

    bool operator==(const ContactRecord&) const = default;
};

// The fields in record order, for choosing which ones a writer sets.
enum class ContactField {
    Description, First, Middle, Last, Nickname, Email, Address, City,
    State, Zip, Country, Phone, Data, Fax, WWW, Notes,
};
struct ContactFieldLayout {
    ContactField Field;
    int Offset;
    int Width;
    QString ContactRecord::*Member;
};
inline constexpr int ContactFieldCount = 16;
const ContactFieldLayout& ContactLayout(ContactField field);

using ContactFieldSet = quint32;
constexpr ContactFieldSet ContactFieldBit(ContactField f) { return ContactFieldSet(1) << int(f); }
inline constexpr ContactFieldSet AllContactFields = (ContactFieldSet(1) << ContactFieldCount) - 1;

// The characters of the record's fields the local code page cannot hold,
// each once (see UnstorableCharacters); a contact holding any is not stored.
QString ContactUnstorableCharacters(const ContactRecord& record);

// The record's bytes. Fields in written are stored trimmed, cut at their
// width and blank-padded; the others, and the reserved bytes, are zero.
QByteArray ContactRecordBytes(const ContactRecord& record, ContactFieldSet written = AllContactFields);
ContactRecord ContactRecordFromBytes(QByteArrayView bytes);

// The group header (record 1 of a new group file) and the record a deleted
// contact is overwritten with: First, Middle and Last "DEFAULT" or "DELETED",
// every other byte zero.
QByteArray GroupHeaderBytes();
QByteArray DeletedContactBytes();

enum class ContactKind {
    Live,
    GroupHeader,  // Last holds "DEFAULT" (also a live contact named DEFAULTER)
    Deleted,      // Last holds "DELETED"
    Empty,        // the trimmed Last starts with NUL: never written
};
// How readers see a record; only Live records are listed.
ContactKind ContactKindOf(QByteArrayView bytes);
// Whether the pack drops a record: trimmed First, Middle and Last all "DELETED".
bool IsPackedAwayContact(QByteArrayView bytes);

// The name a live contact is listed under: "Last, First" in proper case, or
// the description when both names are empty.
QString ContactDisplayName(const ContactRecord& record);
// First letter of every blank-separated word upper case, the others lower.
QString ProperCase(const QString& text);

// Entry of the old address book PAB.dat.
//   offset   0 width 100  OldAddress  e-mail address
//   offset 100 width  50  OldName     "Deleted": a deleted entry; first byte NUL: empty
//   offset 150 width 250  OldNotes
inline constexpr int OldAddressRecordLength = 400;

struct OldAddressRecord {
    QString OldAddress;
    QString OldName;
    QString OldNotes;
};
OldAddressRecord OldAddressRecordFromBytes(QByteArrayView bytes);
// An entry the conversion takes: its name does not start with NUL and is not
// "Deleted" (exactly this case) after trimming.
bool IsLiveOldAddress(QByteArrayView bytes);

}  // namespace wren
