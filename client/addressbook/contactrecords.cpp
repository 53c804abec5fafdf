/*
 * Maps each contact field to its offset, width and ContactRecord member through one table, Layout.
 * Byte conversion, the unstorable-character check and the dialog's box handling all walk that
 * table. Group headers and deleted contacts are records whose First, Middle and Last hold a mark
 * word; ContactKindOf and IsPackedAwayContact recognise them from the raw bytes. Old PAB.dat
 * entries are read through their own fixed offsets.
 */
#include "client/addressbook/contactrecords.h"

#include <array>

#include "client/folders/recordfile.h"
#include "common/text/textutil.h"

namespace wren {

namespace {

using F = ContactField;
using R = ContactRecord;
// Indexed by the enum value, so entries must stay in enum order. Each offset is the previous
// offset plus its width; Notes ends at 740 + 2000 = 2740, where the reserved bytes begin.
const std::array<ContactFieldLayout, ContactFieldCount> Layout = {{
    {F::Description, 0, 50, &R::Description},
    {F::First, 50, 50, &R::First},
    {F::Middle, 100, 50, &R::Middle},
    {F::Last, 150, 50, &R::Last},
    {F::Nickname, 200, 50, &R::Nickname},
    {F::Email, 250, 75, &R::Email},
    {F::Address, 325, 150, &R::Address},
    {F::City, 475, 50, &R::City},
    {F::State, 525, 25, &R::State},
    {F::Zip, 550, 15, &R::Zip},
    {F::Country, 565, 25, &R::Country},
    {F::Phone, 590, 25, &R::Phone},
    {F::Data, 615, 25, &R::Data},
    {F::Fax, 640, 25, &R::Fax},
    {F::WWW, 665, 75, &R::WWW},
    {F::Notes, 740, 2000, &R::Notes},
}};

// Only the three name fields carry the mark; everything else in the record stays zero.
QByteArray MarkRecordBytes(const QString& mark)
{
    ContactRecord r;
    r.First = r.Middle = r.Last = mark;
    return ContactRecordBytes(r, ContactFieldBit(F::First) | ContactFieldBit(F::Middle) | ContactFieldBit(F::Last));
}

QByteArray TrimmedField(QByteArrayView bytes, ContactField field)
{
    const ContactFieldLayout& f = ContactLayout(field);
    return TrimmedFieldBytes(bytes, f.Offset, f.Width);
}

constexpr int OldAddressOffset = 0;
constexpr int OldAddressWidth = 100;
constexpr int OldNameOffset = 100;
constexpr int OldNameWidth = 50;
constexpr int OldNotesOffset = 150;
constexpr int OldNotesWidth = 250;

}  // namespace

const ContactFieldLayout& ContactLayout(ContactField field)
{
    return Layout[std::size_t(field)];
}

QString ContactUnstorableCharacters(const ContactRecord& record)
{
    QString all;
    for (const ContactFieldLayout& f : Layout)
        all += record.*f.Member;
    return UnstorableCharacters(all);
}

QByteArray ContactRecordBytes(const ContactRecord& record, ContactFieldSet written)
{
    // The buffer starts all zero, so fields left out of written, and the reserved tail, stay zero.
    QByteArray bytes(ContactRecordLength, '\0');
    for (const ContactFieldLayout& f : Layout) {
        if (written & ContactFieldBit(f.Field))
            WriteTextField(bytes, f.Offset, f.Width, record.*f.Member);
    }
    return bytes;
}

ContactRecord ContactRecordFromBytes(QByteArrayView bytes)
{
    ContactRecord record;
    for (const ContactFieldLayout& f : Layout)
        record.*f.Member = ReadTextField(bytes, f.Offset, f.Width);
    return record;
}

QByteArray GroupHeaderBytes()
{
    return MarkRecordBytes(QStringLiteral("DEFAULT"));
}

QByteArray DeletedContactBytes()
{
    return MarkRecordBytes(QStringLiteral("DELETED"));
}

ContactKind ContactKindOf(QByteArrayView bytes)
{
    const QByteArray last = TrimmedField(bytes, F::Last);
    // An empty record is recognised before the marks are looked for.
    if (last.startsWith('\0'))
        return ContactKind::Empty;
    // The marks are found anywhere in the field, as written (upper case).
    const ContactFieldLayout& f = ContactLayout(F::Last);
    const QByteArray field = ReadFixedField(bytes, f.Offset, f.Width);
    // DELETED is tested first, so a field holding both words counts as Deleted. Both tests look
    // for a substring that matches case, so "DEFAULTER" is a group header while "Default" is live.
    if (field.contains("DELETED"))
        return ContactKind::Deleted;
    if (field.contains("DEFAULT"))
        return ContactKind::GroupHeader;
    return ContactKind::Live;
}

bool IsPackedAwayContact(QByteArrayView bytes)
{
    return TrimmedField(bytes, F::First) == "DELETED" && TrimmedField(bytes, F::Middle) == "DELETED" &&
           TrimmedField(bytes, F::Last) == "DELETED";
}

QString ProperCase(const QString& text)
{
    QString out = text;
    bool wordStart = true;
    // Only a blank starts a new word; other punctuation does not. Example: "o'NEIL-smith jr"
    // becomes "O'neil-smith Jr".
    for (QChar& c : out) {
        if (c == u' ') {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

QString ContactDisplayName(const ContactRecord& record)
{
    const QString first = TrimAtNul(record.First);
    const QString last = TrimAtNul(record.Last);
    // The description is used only when both names are empty after cutting at NUL; with just one
    // name empty the result is, for example, "Smith, ".
    if (first.isEmpty() && last.isEmpty())
        return TrimAtNul(record.Description);
    return ProperCase(last) + QStringLiteral(", ") + ProperCase(first);
}

OldAddressRecord OldAddressRecordFromBytes(QByteArrayView bytes)
{
    OldAddressRecord record;
    record.OldAddress = ReadTextField(bytes, OldAddressOffset, OldAddressWidth);
    record.OldName = ReadTextField(bytes, OldNameOffset, OldNameWidth);
    record.OldNotes = ReadTextField(bytes, OldNotesOffset, OldNotesWidth);
    return record;
}

bool IsLiveOldAddress(QByteArrayView bytes)
{
    // The size test guards the index of the name's first byte. The comparison with "Deleted"
    // matches case, so "DELETED" counts as live.
    if (bytes.size() <= OldNameOffset || bytes[OldNameOffset] == '\0')
        return false;
    return TrimmedFieldBytes(bytes, OldNameOffset, OldNameWidth) != "Deleted";
}

}  // namespace wren
