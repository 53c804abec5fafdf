// The files of a scan-out: packets written so that a crash never leaves a
// half-written one where a mailer or tosser would take it, the folder lock
// of one export at a time, and a BinkleyTerm-style outbound's flow and busy
// files. Every step that must survive a crash is synced to the disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wcsrv/wcsrv.h"

namespace wcsrv::admin {

// Writes a new file (it must not exist) and syncs it and its folder.
bool WriteFileDurably(const std::string& path, std::string_view bytes, std::string& error);
// Renames from to to, never over an existing file, and syncs the folder.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string& error);
// Appends a line (LF-ended) to a file, creating it, and syncs it.
bool AppendLineDurably(const std::string& path, std::string_view line, std::string& error);
// Rewrites a text file without the lines equal to line; a missing file is fine.
bool RemoveLine(const std::string& path, std::string_view line, std::string& error);
// The names in a folder (not "." or ".."); false when it cannot be read.
bool FolderEntries(const std::string& folder, std::vector<std::string>& names, std::string& error);
// The absolute form of a folder that exists, "" when it does not.
std::string AbsoluteFolder(const std::string& folder);

// An exclusive lock on a file in a folder, held while the object lives (and
// by the kernel only as long as the process lives).
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False at once (with a reason) when another process holds it.
    bool acquire(const std::string& path, std::string& error);

private:
    int fd_ = -1;
};

// A BinkleyTerm-style outbound: the base name of a node's files
// ("139c0001", "139c0001.pnt/00000007" for a point), relative to the
// outbound folder of its zone.
std::string BsoBaseName(const TFidoAddress& address);

// The busy flag of a node in a BSO outbound (its ".bsy" file): while it
// exists no mailer calls the node or reads its flow files. Ours holds
// "wcadmin PID"; one of ours found while this process holds the export's
// folder lock is left over from a crash and is taken over.
class BusyFlag {
public:
    BusyFlag() = default;
    ~BusyFlag() { release(); }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    // Waits up to waitMs for the mailer to finish; false with a reason then.
    bool take(const std::string& path, int waitMs, std::string& error);
    void release();

private:
    std::string path_;
};

}  // namespace wcsrv::admin
