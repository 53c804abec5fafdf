// Small file helpers for the importers and wcadmin.
#pragma once

#include <string>

namespace wcsrv::admin {

// Reads a whole file; false (with a one-line reason) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
bool FileExists(const std::string& path);
// Removes a base made here: the file with its SQLite journal files, or the
// tables of a PostgreSQL base; errors ignored.
void RemoveBaseFiles(const std::string& path);

}  // namespace wcsrv::admin
