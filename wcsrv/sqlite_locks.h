// The file store's locks held by the open file, not by the process (see
// sqlite_locks.cpp).
#pragma once

namespace wcsrv {

// Makes SQLite's unix layer lock with open-file-description locks, every
// descriptor it opens on one file sharing one open file description.
// Idempotent, also across several copies of this library in one process
// (a program and a plugin each linking it); runs by itself before main in
// every program that links the file store, and again before a base is
// opened.
void InstallFileLocks();

// Whether the locks of this process are held that way.
bool FileLocksInstalled();

}  // namespace wcsrv
