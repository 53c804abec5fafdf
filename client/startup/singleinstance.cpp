#include "client/startup/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

#include <unistd.h>

namespace wren {

namespace {

// The held lock; released (and its file removed) when the process ends.
std::unique_ptr<QLockFile>& HeldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

}  // namespace

QString SingleInstanceLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("wrenmsg-%1.lock").arg(getuid()));
}

bool AnotherInstanceRunning()
{
    return AnotherInstanceRunning(SingleInstanceLockPath());
}

bool AnotherInstanceRunning(const QString& lockPath)
{
    auto& held = HeldLock();
    if (held && held->fileName() == lockPath)
        return false;

    auto lock = std::make_unique<QLockFile>(lockPath);
    // The lock lives as long as the program: never call it stale by age, only
    // when the process that made it is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return false;
    }
    return lock->error() == QLockFile::LockFailedError;
}

void ReleaseSingleInstanceLock()
{
    HeldLock().reset();
}

}  // namespace wren
