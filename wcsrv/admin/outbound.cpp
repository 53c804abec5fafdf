/*
 * POSIX file helpers for writing into a mailer's outbound folder. Files are created exclusively
 * and flushed with fsync, and their folder is synced too, so a new or renamed entry is on disk
 * when a call returns true. Other helpers rename without replacing, append or remove whole lines
 * in a text file, list a folder and resolve a folder's absolute path. FolderLock holds an
 * exclusive non-blocking flock for as long as it lives. The fallback in RenameNoReplace relies on
 * that lock keeping other exports away. BusyFlag creates a flag file with O_EXCL, waits while
 * another program holds one, and deletes the flag on release.
 */
#include "wcsrv/admin/outbound.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "wcsrv/admin/fileutil.h"

namespace wcsrv::admin {
namespace {

// This reads errno when it is called, so it has to follow the failing call before anything else
// can change errno.
std::string Why(const std::string& path) { return path + ": " + std::strerror(errno); }

// "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Short writes are carried on and EINTR is retried; any other error returns false with errno left
// for Why.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Syncing the folder makes the new or renamed entry in it last, not just the file's data.
bool SyncFolder(const std::string& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = Why(folder);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

constexpr std::string_view kBusyMark = "wcadmin ";

}  // namespace

bool WriteFileDurably(const std::string& path, std::string_view bytes, std::string& error) {
    // O_EXCL makes this fail when the path exists, so no file is ever overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Why(path);
        return false;
    }
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // The error text is taken before close, which can change errno.
    if (!ok) error = Why(path);
    // A close failure after a good write also removes the file; when the write itself failed, its
    // earlier error is kept.
    if (::close(fd) != 0 && ok) {
        error = Why(path);
        ::unlink(path.c_str());
        return false;
    }
    if (!ok) {
        ::unlink(path.c_str());
        return false;
    }
    return SyncFolder(FolderOf(path), error);
}

bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error) {
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the rename.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without the flag: the folder lock keeps other
        // exports away, so looking first is enough.
        if (errno != EINVAL && errno != ENOSYS) {
            error = Why(to);
            return false;
        }
        struct stat st {};
        // lstat is used so that even a dangling symlink at the target counts as existing.
        if (::lstat(to.c_str(), &st) == 0) {
            // Setting errno lets Why print the usual "file exists" text.
            errno = EEXIST;
            error = Why(to);
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            error = Why(to);
            return false;
        }
    }
    return SyncFolder(FolderOf(to), error);
}

bool AppendLineDurably(const std::string& path, std::string_view line, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Why(path);
        return false;
    }
    std::string bytes(line);
    bytes.push_back('\n');
    // A failed close is not reported; only the write and the fsync decide ok.
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = Why(path);
    ::close(fd);
    return ok && SyncFolder(FolderOf(path), error);
}

// A missing file counts as success. Every line equal to line is removed, and a CR before the LF is
// ignored when comparing. For example, removing "a" from "a\r\nb\na\n" leaves "b\n".
bool RemoveLine(const std::string& path, std::string_view line, std::string& error) {
    std::string bytes;
    if (!FileExists(path)) return true;
    if (!ReadWholeFile(path, bytes, error)) return false;
    std::string kept;
    bool removed = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string_view l = std::string_view(bytes).substr(pos, end - pos);
        std::string_view bare = l;
        if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
        if (bare == line) removed = true;
        else kept.append(bytes, pos, std::min(end + 1, bytes.size()) - pos);
        pos = end + 1;
    }
    // With no match the file is left untouched.
    if (!removed) return true;
    const std::string temp = path + ".wcadmin-new";
    ::unlink(temp.c_str());
    if (!WriteFileDurably(temp, kept, error)) return false;
    // rename replaces path in one step, so readers see either the old or the new content.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = Why(path);
        ::unlink(temp.c_str());
        return false;
    }
    return SyncFolder(FolderOf(path), error);
}

// Names come in readdir order, unsorted; names is cleared even when opening fails.
bool FolderEntries(const std::string& folder, std::vector<std::string>& names, std::string& error) {
    names.clear();
    DIR* d = ::opendir(folder.c_str());
    if (!d) {
        error = Why(folder);
        return false;
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return true;
}

// An empty string means realpath failed or the path is not a folder.
std::string AbsoluteFolder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    struct stat st {};
    if (::stat(out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return out;
}

FolderLock::~FolderLock() {
    // Closing the descriptor releases the flock.
    if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::acquire(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = Why(path);
        return false;
    }
    // LOCK_NB makes this return at once instead of waiting while another process holds the lock.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "another export is writing to " + FolderOf(path) + " (" + path + " is locked)"
                                     : Why(path);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

std::string BsoBaseName(const TFidoAddress& a) {
    char name[32];
    // For example, net 5020 and node 100 give "139c0064"; point 7 adds ".pnt/00000007".
    std::snprintf(name, sizeof name, "%04x%04x", a.Net, a.Node);
    std::string base = name;
    if (a.Point != 0) {
        std::snprintf(name, sizeof name, "%08x", a.Point);
        base += ".pnt/" + std::string(name);
    }
    return base;
}

bool BusyFlag::take(const std::string& path, int waitMs, std::string& error) {
    // A flag this object already holds is released first.
    release();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const std::string mark = std::string(kBusyMark) + std::to_string(::getpid()) + "\n";
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool ok = WriteAll(fd, mark);
            ::close(fd);
            if (!ok) {
                error = Why(path);
                ::unlink(path.c_str());
                return false;
            }
            path_ = path;
            return true;
        }
        if (errno != EEXIST) {
            error = Why(path);
            return false;
        }
        std::string held, ignored;
        // A flag whose content starts with the mark is removed and creation is tried again; any
        // other flag means waiting.
        if (ReadWholeFile(path, held, ignored, 4096) && held.starts_with(kBusyMark)) {
            ::unlink(path.c_str());  // left over by an export that died
            continue;
        }
        // The deadline uses steady_clock, so changes to the wall clock do not shorten or stretch
        // the wait.
        if (std::chrono::steady_clock::now() >= until) {
            error = "the mailer is busy with the uplink (" + path + " exists); try again when it has finished";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Only a flag this object created is removed; a second call does nothing.
void BusyFlag::release() {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace wcsrv::admin
