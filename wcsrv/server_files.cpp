// The file store operations: message texts and attachments as files of
// chunk rows, opened through small per-context handles.
#include "wcsrv/wcsrv.h"

#include "wcsrv/server_internal.h"
#include "wcsrv/store.h"

#include <algorithm>
#include <cstring>

namespace wcsrv {
namespace {

constexpr int64_t kChunk = static_cast<int64_t>(Store::kChunkSize);

uint32_t ErrorOf(Found f, uint32_t notFound) {
    return f == Found::Yes ? WC_OK : f == Found::No ? notFound : WC_DATABASE_ERROR;
}

}  // namespace

Server::OpenFile* Server::fileFor(int32_t handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > files_.size() || !files_[handle - 1]) {
        report(WC_INVALID_HANDLE);
        return nullptr;
    }
    return files_[handle - 1].get();
}

bool Server::flushChunk(OpenFile& f) {
    if (!f.dirty) return true;
    if (!store_->writeChunk(f.fileId, f.chunkIndex, f.chunk)) return report(WC_DATABASE_ERROR);
    f.dirty = false;
    return true;
}

bool Server::loadChunk(OpenFile& f, int64_t index) {
    if (f.chunkIndex == index) return true;
    if (!flushChunk(f)) return false;
    f.chunkIndex = -1;
    const Found c = store_->readChunk(f.fileId, index, f.chunk);
    if (c == Found::Error) return report(WC_DATABASE_ERROR);
    if (c == Found::No) {
        // A writer's own copy simply has not got this chunk yet; a published
        // file without it was replaced or deleted since it was opened.
        if (!f.canWrite) return report(WC_FILE_NOT_FOUND);
        f.chunk.clear();
    }
    f.chunkIndex = index;
    return true;
}

void Server::closeAllFiles() {
    // Writes not closed are dropped: the published files stay as they were.
    for (auto& f : files_)
        if (f && f->canWrite && store_) store_->dropFile(f->fileId);
    files_.clear();
}

bool Server::WcExistFile(std::string_view path) {
    Store* s = open();
    if (!s) return false;
    const std::string key = FileKey(path);
    if (key.empty()) return report(WC_INVALID_PARAMETER);
    StoredFile file;
    return report(ErrorOf(s->findFile(key, file), WC_FILE_NOT_FOUND));
}

bool Server::WcDeleteFile(std::string_view path) {
    Store* s = open();
    if (!s) return false;
    const std::string key = FileKey(path);
    if (key.empty()) return report(WC_INVALID_PARAMETER);
    return report(ErrorOf(s->deleteFile(key), WC_FILE_NOT_FOUND));
}

// Sharing is not enforced: every reader sees a whole published file whatever
// writers do, so there is nothing for share modes to protect.
int32_t Server::WcCreateFile(std::string_view path, uint32_t access, uint32_t, uint32_t disposition) {
    Store* s = open();
    if (!s) return INVALID_HANDLE;
    auto fail = [&](uint32_t error) {
        report(error);
        return INVALID_HANDLE;
    };
    const std::string key = FileKey(path);
    if (key.empty() || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return fail(WC_INVALID_PARAMETER);
    const bool canRead = access & GENERIC_READ, canWrite = access & GENERIC_WRITE;
    const bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (truncate && !canWrite) return fail(WC_ACCESS_DENIED);

    StoredFile file;
    Found f = s->findFile(key, file);
    if (f == Found::Error) return fail(WC_DATABASE_ERROR);
    const bool exists = f == Found::Yes;
    if (disposition == CREATE_NEW && exists) return fail(WC_FILE_EXISTS);
    if ((disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) && !exists)
        return fail(WC_FILE_NOT_FOUND);
    if ((disposition == CREATE_NEW || disposition == OPEN_ALWAYS) && !exists) {
        // The empty file exists from now on, as a created file does; what is
        // written through the handle appears when it is closed.
        f = s->createEmptyFile(key, file);
        if (f == Found::No) {
            if (disposition == CREATE_NEW) return fail(WC_FILE_EXISTS);
            f = s->findFile(key, file);  // another context created it meanwhile
        }
        if (f != Found::Yes) return fail(ErrorOf(f, WC_FILE_NOT_FOUND));
    }

    auto of = std::make_unique<OpenFile>();
    of->key = key;
    of->canRead = canRead;
    of->canWrite = canWrite;
    if (canWrite) {
        const bool fresh = truncate || !exists;
        if (!s->createPendingFile(fresh ? std::nullopt : std::optional<int64_t>(file.id), of->fileId))
            return fail(WC_DATABASE_ERROR);
        of->size = fresh ? 0 : file.size;
    } else {
        of->fileId = file.id;
        of->size = file.size;
        // A file of one chunk (most message texts) is read whole right away,
        // so replacing it meanwhile cannot disturb this reader.
        if (of->size > 0 && of->size <= kChunk && !loadChunk(*of, 0)) return INVALID_HANDLE;
    }
    auto slot = std::find(files_.begin(), files_.end(), nullptr);
    if (slot == files_.end()) slot = files_.insert(files_.end(), nullptr);
    *slot = std::move(of);
    report(WC_OK);
    return static_cast<int32_t>(slot - files_.begin()) + 1;
}

bool Server::WcReadFile(int32_t handle, void* buffer, uint32_t size, uint32_t& read) {
    read = 0;
    if (!open()) return false;
    OpenFile* f = fileFor(handle);
    if (!f) return false;
    if (!f->canRead) return report(WC_ACCESS_DENIED);
    if (size > 0 && !buffer) return report(WC_INVALID_PARAMETER);
    auto* out = static_cast<char*>(buffer);
    while (read < size && f->pos < f->size) {
        const int64_t off = f->pos % kChunk;
        if (!loadChunk(*f, f->pos / kChunk)) return false;
        const int64_t n = std::min({static_cast<int64_t>(size - read), static_cast<int64_t>(f->chunk.size()) - off,
                                    f->size - f->pos});
        if (n <= 0) return report(WC_FILE_NOT_FOUND);  // shorter than recorded: changed under us
        std::memcpy(out + read, f->chunk.data() + off, static_cast<std::size_t>(n));
        f->pos += n;
        read += static_cast<uint32_t>(n);
    }
    return report(WC_OK);
}

bool Server::WcWriteFile(int32_t handle, const void* buffer, uint32_t size, uint32_t& written) {
    written = 0;
    if (!open()) return false;
    OpenFile* f = fileFor(handle);
    if (!f) return false;
    if (!f->canWrite) return report(WC_ACCESS_DENIED);
    if (size > 0 && !buffer) return report(WC_INVALID_PARAMETER);
    const auto* in = static_cast<const char*>(buffer);
    while (written < size) {
        const int64_t off = f->pos % kChunk;
        if (!loadChunk(*f, f->pos / kChunk)) return false;
        const int64_t n = std::min(static_cast<int64_t>(size - written), kChunk - off);
        if (static_cast<int64_t>(f->chunk.size()) < off + n) f->chunk.resize(static_cast<std::size_t>(off + n));
        std::memcpy(f->chunk.data() + off, in + written, static_cast<std::size_t>(n));
        f->dirty = true;
        f->pos += n;
        f->size = std::max(f->size, f->pos);
        written += static_cast<uint32_t>(n);
        // A full chunk goes out at once: only one chunk is ever held in memory.
        if (off + n == kChunk && !flushChunk(*f)) return false;
    }
    return report(WC_OK);
}

bool Server::WcCloseHandle(int32_t handle) {
    if (!open()) return false;
    OpenFile* f = fileFor(handle);
    if (!f) return false;
    bool ok = true;
    if (f->canWrite) {
        ok = flushChunk(*f) && store_->publishFile(f->key, f->fileId, f->size);
        if (!ok) {
            store_->dropFile(f->fileId);  // the published file stays as it was
            report(WC_DATABASE_ERROR);
        }
        changed();
    }
    files_[handle - 1].reset();
    while (!files_.empty() && !files_.back()) files_.pop_back();
    return ok && report(WC_OK);
}

}  // namespace wcsrv
