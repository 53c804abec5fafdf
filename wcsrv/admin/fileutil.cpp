#include "wcsrv/admin/fileutil.h"

#include "wcsrv/wcsrv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace wcsrv::admin {
namespace {

std::string TooLarge(const std::string& what, std::size_t maxBytes) {
    return what + ": larger than the " + SizeText(maxBytes) + " an import takes";
}

// Reads fd to its end, but never more than maxBytes + 1 bytes.
bool ReadAll(int fd, const std::string& what, std::string& bytes, std::string& error, std::size_t maxBytes) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = what + ": " + std::strerror(errno);
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = TooLarge(what, maxBytes);
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the descriptor's
    // own type is checked before anything is read from it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        error = path + ": " + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = path + ": is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = TooLarge(path, maxBytes);
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        ok = ReadAll(fd, path, bytes, error, maxBytes);
    }
    ::close(fd);
    return ok;
}

bool ReadStandardInput(std::string& bytes, std::string& error, std::size_t maxBytes) {
    return ReadAll(STDIN_FILENO, "standard input", bytes, error, maxBytes);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void RemoveBaseFiles(const std::string& path) { Server::RemoveBase(path, nullptr); }

std::string SizeText(std::size_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace wcsrv::admin
