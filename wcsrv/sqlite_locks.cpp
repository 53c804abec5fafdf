// SQLite locks a base with POSIX advisory locks, and those belong to the
// process: closing any descriptor of the base's files anywhere in the
// process (a file dialog looking into the folder, a MIME probe, a checksum)
// silently drops them all. Another program then takes itself for the base's
// last user when it closes, writes the log back and deletes it under us,
// and what either program stores next is lost.
//
// Through the unix layer's documented system-call hooks, every lock SQLite
// takes here becomes an open-file-description lock (F_OFD_SETLK and kin):
// such a lock belongs to the open file description it was taken on and ends
// only when the last descriptor of that description closes, so no other
// open() and close() of the file can touch it. It conflicts with the classic
// locks of other processes just as with their description locks, so programs
// with and without this scheme share a base safely.
//
// SQLite counts the locks of all its connections in one process on one file
// together, and may take or release them through any of their descriptors.
// Description locks of two descriptions conflict even within one process, so
// every descriptor SQLite opens on one file is made a duplicate of a single
// kept one: all of them share one open file description, which holds the
// locks for the whole process just as the process held them before. The
// kept descriptor closes when SQLite has closed its last, which releases the
// locks as closing its last descriptor always did.
//
// WAL's shared-memory file is covered the same way (its locks, and the
// "dead man switch" SQLite reads with F_GETLK to learn whether it is the
// first to map it, go through the same calls).
#include "wcsrv/sqlite_locks.h"

#include <sqlite3.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <unordered_map>

namespace wcsrv {
namespace {

// The name the scheme is registered under: a second copy of this code in
// the process (a plugin linking the library too) finds the first one's.
constexpr const char* kMarkerName = "wcsrv-description-locks";

using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using FcntlCall = int (*)(int, int, ...);

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};
struct FileIdHash {
    std::size_t operator()(const FileId& f) const { return std::hash<ino_t>()(f.inode) ^ (std::hash<dev_t>()(f.device) << 1); }
};

struct SharedFile {
    int kept = -1;    // the descriptor every one of SQLite's is a duplicate of
    int users = 0;    // SQLite's descriptors open on it
    int access = 0;   // O_RDONLY, O_WRONLY or O_RDWR, as first opened
};

struct Scheme {
    sqlite3_vfs marker{};  // registered by name only; no base is opened with it
    OpenCall open = nullptr;
    CloseCall close = nullptr;
    FcntlCall fcntl = nullptr;
    std::mutex mutex;
    std::unordered_map<FileId, SharedFile, FileIdHash> files;
    std::unordered_map<int, FileId> descriptors;  // SQLite's, to the file they share
};

// The scheme this copy of the code installed, if it did. Never freed: SQLite
// may close files after static destructors have run.
Scheme* g_scheme = nullptr;

// Whether a description opened with `had` serves an open asking for `wants`.
bool Serves(int had, int wants) { return had == wants || had == O_RDWR; }

int SharedOpen(const char* path, int flags, int mode) {
    Scheme& s = *g_scheme;
    const int fd = s.open(path, flags, mode);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
    const FileId id{st.st_dev, st.st_ino};
    const int access = flags & O_ACCMODE;
    std::lock_guard lock(s.mutex);
    auto it = s.files.find(id);
    if (it == s.files.end()) {
        // Kept above the standard descriptors, as SQLite keeps its own.
        const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (kept < 0) return fd;
        it = s.files.emplace(id, SharedFile{kept, 0, access}).first;
    } else if (!Serves(it->second.access, access)) {
        // A description open read-only cannot serve a writer; this one keeps
        // its own (SQLite opens a base's files read-write, so it never does).
        return fd;
    }
    const int shared = ::fcntl(it->second.kept, F_DUPFD_CLOEXEC, 3);
    if (shared < 0) {
        if (it->second.users == 0) {
            s.close(it->second.kept);
            s.files.erase(it);
        }
        return fd;
    }
    // Every lock of the process is a description lock, so closing this
    // descriptor drops none.
    s.close(fd);
    ++it->second.users;
    s.descriptors[shared] = id;
    return shared;
}

int SharedClose(int fd) {
    Scheme& s = *g_scheme;
    std::lock_guard lock(s.mutex);
    auto d = s.descriptors.find(fd);
    if (d == s.descriptors.end()) return s.close(fd);
    auto f = s.files.find(d->second);
    s.descriptors.erase(d);
    const int rc = s.close(fd);
    if (f != s.files.end() && --f->second.users == 0) {
        s.close(f->second.kept);
        s.files.erase(f);
    }
    return rc;
}

int DescriptionFcntl(int fd, int cmd, ...) {
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    const int ofd = cmd == F_SETLK ? F_OFD_SETLK : cmd == F_SETLKW ? F_OFD_SETLKW : cmd == F_GETLK ? F_OFD_GETLK : 0;
    if (ofd) {
        auto* lock = static_cast<struct flock*>(arg);
        lock->l_pid = 0;  // required of description locks
        const int rc = g_scheme->fcntl(fd, ofd, lock);
        // A kernel without description locks (before Linux 3.15) locks as before.
        if (rc == 0 || errno != EINVAL) return rc;
    }
    return g_scheme->fcntl(fd, cmd, arg);
}

// Keeps the code the hooks point to loaded for the life of the process,
// should it live in a plugin that is unloaded.
void PinThisCode() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&SharedOpen), &info) && info.dli_fname)
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Before main, in every program that links the file store.
[[maybe_unused]] const bool g_installedAtStart = (InstallFileLocks(), true);

}  // namespace

void InstallFileLocks() {
    if (sqlite3_initialize() != SQLITE_OK) return;
    sqlite3_mutex* m = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP1);
    sqlite3_mutex_enter(m);
    sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
    if (!sqlite3_vfs_find(kMarkerName) && unixVfs && unixVfs->iVersion >= 3 && unixVfs->xSetSystemCall &&
        unixVfs->xGetSystemCall) {
        auto* s = new Scheme;
        s->open = reinterpret_cast<OpenCall>(unixVfs->xGetSystemCall(unixVfs, "open"));
        s->close = reinterpret_cast<CloseCall>(unixVfs->xGetSystemCall(unixVfs, "close"));
        s->fcntl = reinterpret_cast<FcntlCall>(unixVfs->xGetSystemCall(unixVfs, "fcntl"));
        if (s->open && s->close && s->fcntl) {
            g_scheme = s;
            PinThisCode();
            unixVfs->xSetSystemCall(unixVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&SharedOpen));
            unixVfs->xSetSystemCall(unixVfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&SharedClose));
            unixVfs->xSetSystemCall(unixVfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&DescriptionFcntl));
            s->marker = *unixVfs;
            s->marker.zName = kMarkerName;
            s->marker.pNext = nullptr;
            sqlite3_vfs_register(&s->marker, 0);
        } else {
            delete s;
        }
    }
    sqlite3_mutex_leave(m);
}

bool FileLocksInstalled() { return sqlite3_vfs_find(kMarkerName) != nullptr; }

}  // namespace wcsrv
