// The guard that keeps one WrenMSG running per user: a lock file held for
// the life of the process. A lock left by a run that crashed is taken over.
#pragma once

#include <QString>

namespace wren {

// The lock file: in the user's runtime folder ($XDG_RUNTIME_DIR), else the
// temporary folder; the name carries the user id.
QString SingleInstanceLockPath();

// True when another process holds the lock. When it returns false this
// process holds the lock until it ends (later calls return false too).
// A lock that cannot be made at all (no writable folder) does not stop the
// program: that also gives false.
bool AnotherInstanceRunning();
bool AnotherInstanceRunning(const QString& lockPath);

// Gives the lock up before the process ends (it is given up at exit anyway).
void ReleaseSingleInstanceLock();

}  // namespace wren
