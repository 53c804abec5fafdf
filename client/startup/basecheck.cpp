#include "client/startup/basecheck.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace wren {

namespace {

// A message base is an SQLite database file; its first bytes say so.
constexpr char kDatabaseHeader[] = "SQLite format 3";

// Whether another process holds a lock on the database's lock bytes that
// keeps readers out (SQLite's pending and exclusive locks).
bool LockedByAnotherProcess(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    constexpr off_t kPendingByte = 0x40000000;
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kPendingByte;
    probe.l_len = 512;
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

}  // namespace

QString UnreachableBaseReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    if (info.isDir())
        return QStringLiteral("it is a folder, not a message base");
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return QStringLiteral("no permission to read and write it");
    const QByteArray header = file.read(sizeof kDatabaseHeader);
    file.close();
    if (header != QByteArray(kDatabaseHeader, sizeof kDatabaseHeader))
        return QStringLiteral("it is not a message base");
    if (LockedByAnotherProcess(path))
        return QStringLiteral("another program holds it locked");
    return QStringLiteral("it could not be opened as a message base (it may be damaged)");
}

QString NewBaseAdvice(const QString& serverOption)
{
    QString base;
    if (!serverOption.isEmpty()) {
        QString quoted = serverOption;
        quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
        base = QStringLiteral("--base '%1' ").arg(quoted);
    }
    return QStringLiteral("To make a message base here, run in a terminal:\n"
                          "  wcadmin %1demo   (a demo base to try WrenMSG on)\n"
                          "  wcadmin %1init --sysop NAME --bbs NAME   (an empty base of your own)")
        .arg(base);
}

}  // namespace wren
