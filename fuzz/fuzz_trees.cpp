// Fuzz harness for the folder index reader: the input is a Trees.dat.
// Every record must read and write back to the same fields, and whatever the
// index holds, no folder's message file may lie outside the folder directory.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "client/folders/folderstore.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool SameFields(const wren::FolderIndexRecord& a, const wren::FolderIndexRecord& b)
{
    return a.FolderId == b.FolderId && a.FolderName == b.FolderName && a.MessageFilePath == b.MessageFilePath &&
           a.Deleted == b.Deleted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (qsizetype at = 0; at + wren::FolderIndexRecordLength <= input.size(); at += wren::FolderIndexRecordLength) {
        const auto record = wren::FolderIndexRecordFromBytes(input.sliced(at, wren::FolderIndexRecordLength));
        const QByteArray written = wren::FolderIndexRecordBytes(record);
        Check(written.size() == wren::FolderIndexRecordLength);
        Check(SameFields(wren::FolderIndexRecordFromBytes(written), record));
    }

    static QTemporaryDir home;
    const QString folders = QDir(home.path()).filePath(QStringLiteral("Folders"));
    QDir().mkpath(folders);
    {
        QFile trees(QDir(folders).filePath(QStringLiteral("Trees.dat")));
        if (!trees.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        trees.write(input.data(), input.size());
    }
    const auto list = wren::LoadPersonalFolders(home.path());
    Check(qint64(list.size()) <= wren::FolderIndexCount(home.path()));
    for (const wren::PersonalFolder& folder : list) {
        Check(folder.MessageFile.isEmpty() || QFileInfo(folder.MessageFile).absolutePath() == folders);
        const wren::FolderListing listing = wren::ListFolderMessages(home.path(), folder.Key);
        Check(listing.IsFolder && listing.FolderFile == folder.MessageFile);
    }
    return 0;
}
