// Moving a whole base between the two kinds of store (a file and a
// PostgreSQL database), and comparing two bases record by record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wcsrv {

// What a copy or a comparison went through.
struct BaseCounts {
    int64_t groups = 0, conferences = 0, groupMembers = 0, users = 0, messages = 0, variables = 0, pointers = 0,
            profiles = 0, files = 0, fileBytes = 0;
};

// Copies the base named `from` into a new base named `to` (either kind, see
// IsPostgresBaseName): the system record, every conference, group, user with
// its password hash and variables, message with its id and number, pointer,
// flag, profile and file, and the id counters, so that both bases give the
// next message and user the same id. The source is read in one snapshot; the
// copy is written in one transaction, then both are read again and compared.
// `to` must not exist yet (no file; no tables in the schema). The copy is
// there whole or not at all, also when the copying process is killed or the
// database server goes away: a file is made in a folder of its own beside
// `to` ("TO.partial-XXXXXX") and moved to `to` only once it compares equal;
// a PostgreSQL base is made in the one transaction that fills it. A copy
// that fails is removed again; leftBehind (when given) says whether some of
// it could not be, and error then says where.
// progress hears of the messages copied ("messages") and then indexed ("text
// index"), now and then.
using CopyProgressFn = std::function<void(const char* phase, int64_t done)>;
bool CopyBase(const std::string& from, const std::string& to, BaseCounts& counts, std::string& error,
              const CopyProgressFn& progress = {}, bool* leftBehind = nullptr);

// Whether two bases hold the same: the system record, every table row by row
// and every file byte by byte. `difference` says where they first differ, or
// why they could not be compared.
bool CompareBases(const std::string& a, const std::string& b, BaseCounts& counts, std::string& difference);

}  // namespace wcsrv
