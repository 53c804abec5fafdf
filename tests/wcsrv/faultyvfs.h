// A SQLite file layer over the default one that fails on request: every
// write refused as a full disk would refuse it, or the process ended at the
// n-th write or sync as a kill would end it. Installed as the default layer,
// so the library under test uses it without knowing.
#pragma once

#include <sqlite3.h>

#include <unistd.h>

#include <atomic>

namespace faultyvfs {

// 0: writes go through; else the result code every write returns.
inline std::atomic<int> failWrites{0};
// 0: never; else the process ends (as killed) at this write or sync.
inline std::atomic<int> exitAtWrite{0};
inline std::atomic<int> writesSeen{0};

namespace detail {

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default layer's file, allocated right after this struct
};

inline sqlite3_vfs* Real() {
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
}
inline sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// True when this write or sync is the one the process dies at.
inline void CountWrite() {
    const int n = ++writesSeen;
    if (exitAtWrite != 0 && n >= exitAtWrite) ::_exit(9);
}

inline int Close(sqlite3_file* f) { return R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK; }
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    CountWrite();
    if (failWrites != 0) return failWrites;
    return R(f)->pMethods->xWrite(R(f), b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 s) { return R(f)->pMethods->xTruncate(R(f), s); }
inline int Sync(sqlite3_file* f, int flags) {
    CountWrite();
    return R(f)->pMethods->xSync(R(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* s) { return R(f)->pMethods->xFileSize(R(f), s); }
inline int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
inline int CheckLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
inline int Device(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
inline int ShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    return R(f)->pMethods->xShmMap(R(f), i, sz, ext, p);
}
inline int ShmLock(sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); }
inline void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
inline int ShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }

inline const sqlite3_io_methods kMethods = {
    2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckLock, FileControl, SectorSize, Device,
    ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr};

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    const int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace detail

// Makes the faulty layer the default one (once per process).
inline void Install() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = *detail::Real();
        v.zName = "faulty";
        v.szOsFile = static_cast<int>(sizeof(detail::File)) + detail::Real()->szOsFile;
        v.xOpen = detail::Open;
        v.pNext = nullptr;
        return v;
    }();
    static const bool installed = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    (void)installed;
}

}  // namespace faultyvfs
