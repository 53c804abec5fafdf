// Small file helpers for the importers and wcadmin.
#pragma once

#include <cstddef>
#include <string>

namespace wcsrv::admin {

// The largest file an import reads: a packet, a Squish data file or index.
// Real ones are far smaller; a larger one is refused before it fills memory.
constexpr std::size_t kMaxImportFileBytes = 256u << 20;
// The largest message text wcadmin post takes.
constexpr std::size_t kMaxPostTextBytes = 16u << 20;

// Reads a whole regular file of at most maxBytes; false (with a one-line
// reason) when it cannot be read, is no regular file (a folder, a FIFO, a
// device such as /dev/zero) or is larger.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes = kMaxImportFileBytes);
// Reads standard input up to maxBytes; false when there is more.
bool ReadStandardInput(std::string& bytes, std::string& error, std::size_t maxBytes);
bool FileExists(const std::string& path);
// Removes a base made here: the file with its SQLite journal files, or the
// tables of a PostgreSQL base; errors ignored.
void RemoveBaseFiles(const std::string& path);
// "256 MiB": a size limit as --help states it.
std::string SizeText(std::size_t bytes);

}  // namespace wcsrv::admin
