// Fuzz harness for the folder message reader: the input is the start of a
// folder message file, padded with NULs to a whole record. Records must read
// and write back to the same fields; listing and packing the file must keep
// every live message, in order.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/folders/folderstore.h"
#include "client/folders/recordfile.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool SameFields(const wren::FolderMessageRecord& a, const wren::FolderMessageRecord& b)
{
    return a.FolderId == b.FolderId && a.FolderName == b.FolderName && a.ToName == b.ToName &&
           a.FromName == b.FromName && a.Subject == b.Subject && a.MessageText == b.MessageText &&
           a.MessageNumber == b.MessageNumber &&
           std::memcmp(&a.MessageDate, &b.MessageDate, sizeof a.MessageDate) == 0;
}

// The live records of a file, without their number fields.
QList<QByteArray> LiveRecords(const QString& file)
{
    QList<QByteArray> live;
    wren::ForEachRecord(file, wren::FolderMessageRecordLength, [&](qint64, QByteArrayView bytes) {
        if (wren::FolderMessageStateOf(bytes) == wren::FolderMessageState::Live)
            live << bytes.first(wren::MessageNumberOffset).toByteArray();
        return true;
    });
    return live;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr qsizetype L = wren::FolderMessageRecordLength;
    QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    if (file.size() % L != 0)
        file.append(L - file.size() % L, '\0');
    if (file.isEmpty())
        file = QByteArray(L, '\0');

    for (qsizetype at = 0; at < file.size(); at += L) {
        const QByteArrayView bytes(file.constData() + at, L);
        const auto record = wren::FolderMessageRecordFromBytes(bytes);
        const QByteArray written = wren::FolderMessageRecordBytes(record);
        Check(written.size() == L);
        Check(SameFields(wren::FolderMessageRecordFromBytes(written), record));
        // Writing keeps the record's state.
        Check(wren::FolderMessageStateOf(written) == wren::FolderMessageStateOf(bytes) ||
              wren::FolderMessageStateOf(bytes) == wren::FolderMessageState::Empty);
    }

    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Fuzz.dat"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            return 0;
    }
    const QList<QByteArray> before = LiveRecords(path);
    const auto result = wren::PackRecordFile(
        path, L,
        [](QByteArrayView bytes) { return wren::FolderMessageStateOf(bytes) == wren::FolderMessageState::Deleted; },
        wren::MessageNumberOffset);
    Check(result.Kept + result.Dropped == file.size() / L);
    Check(LiveRecords(path) == before);
    if (result.Outcome == wren::PackOutcome::Packed) {
        wren::ForEachRecord(path, L, [&](qint64 n, QByteArrayView bytes) {
            Check(wren::FolderMessageRecordFromBytes(bytes).MessageNumber == n);
            return true;
        });
    }
    return 0;
}
