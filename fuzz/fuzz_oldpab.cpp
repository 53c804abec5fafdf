// Fuzz harness for the old address book reader: the input is a PAB.dat. The
// conversion must add one contact per live entry, each listed under the
// entry's name.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "client/addressbook/addressbookstore.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList names;
    for (qsizetype at = 0; at + wren::OldAddressRecordLength <= input.size(); at += wren::OldAddressRecordLength) {
        const QByteArrayView bytes = input.sliced(at, wren::OldAddressRecordLength);
        const wren::OldAddressRecord old = wren::OldAddressRecordFromBytes(bytes);
        if (wren::IsLiveOldAddress(bytes))
            names << old.OldName;
    }

    QTemporaryDir home;
    {
        QFile file(QDir(home.path()).filePath(QStringLiteral("PAB.dat")));
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(input.data(), input.size());
    }
    if (!wren::EnsureDefaultGroup(home.path()))
        return 0;
    const wren::ConvertResult result = wren::ConvertOldAddressBook(home.path(), wren::DefaultGroupName);
    Check(result.Outcome == wren::ConvertOutcome::Converted);
    Check(result.Added == names.size());
    const auto contacts = wren::ReadContacts(home.path(), wren::DefaultGroupName);
    Check(contacts.has_value());
    // Converted contacts have blank names and are listed by the old name.
    QStringList listed;
    for (const wren::ContactEntry& e : *contacts)
        listed << wren::ContactDisplayName(e.Record);
    Check(listed == names);
    return 0;
}
