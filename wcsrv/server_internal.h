// Private parts of the Server shared by its source files.
#pragma once

#include "wcsrv/store.h"
#include "wcsrv/wcsrv.h"

#include <string>
#include <vector>

namespace wcsrv {

// One open file-store handle. Reads go to a published file; every write
// handle works on a pending copy that replaces the published file only when
// the handle is closed, so readers never see a file half written.
struct Server::OpenFile {
    std::string key;
    bool canRead = false;
    bool canWrite = false;
    int64_t fileId = 0;
    int64_t size = 0;
    int64_t pos = 0;
    // One chunk in memory at a time: the one the position is in.
    int64_t chunkIndex = -1;
    std::string chunk;
    bool dirty = false;
};

// The read-ahead of vbMessageSearch: the matching messages of one conference
// from coverStart on, fetched in one query. `complete` means every match from
// coverStart was fetched. Valid while the store's change counter stays at
// `stamp` and nothing was written through this context.
struct Server::SearchCursor {
    int32_t conference = 0;
    uint32_t fieldFlags = 0;
    std::string key;
    int32_t coverStart = 0;
    bool complete = false;
    std::size_t limit = 0;  // matches the query asked for
    uint64_t stamp = 0;
    std::vector<MessageRow> rows;
    std::size_t next = 0;
};

}  // namespace wcsrv
