// Fuzz harness for the group file reader: the input is a .PAB file. Contacts
// must read and write back to the same fields; reading the group and packing
// it must keep every listed contact, in order.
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

QList<wren::ContactRecord> Listed(const QString& home)
{
    QList<wren::ContactRecord> out;
    if (const auto contacts = wren::ReadContacts(home, QStringLiteral("Fuzz"))) {
        for (const wren::ContactEntry& e : *contacts) {
            wren::ContactDisplayName(e.Record);
            out << e.Record;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (qsizetype at = 0; at + wren::ContactRecordLength <= input.size(); at += wren::ContactRecordLength) {
        const QByteArrayView bytes = input.sliced(at, wren::ContactRecordLength);
        const wren::ContactRecord record = wren::ContactRecordFromBytes(bytes);
        Check(wren::ContactRecordFromBytes(wren::ContactRecordBytes(record)) == record);
        if (wren::IsPackedAwayContact(bytes))
            Check(wren::ContactKindOf(bytes) == wren::ContactKind::Deleted);
    }

    static QTemporaryDir home;
    const QString pab = QDir(home.path()).filePath(QStringLiteral("PABData"));
    QDir().mkpath(pab);
    {
        QFile file(QDir(pab).filePath(QStringLiteral("Fuzz.PAB")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(input.data(), input.size());
    }
    const QList<wren::ContactRecord> before = Listed(home.path());
    wren::PackAddressBooks(home.path());
    Check(Listed(home.path()) == before);
    return 0;
}
