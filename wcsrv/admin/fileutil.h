// Small file helpers for the importers and wcadmin.
#pragma once

#include <string>

namespace wcsrv::admin {

// Reads a whole file; false (with a one-line reason) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
bool FileExists(const std::string& path);
// Removes a base file together with its SQLite journal files; errors ignored.
void RemoveBaseFiles(const std::string& path);

}  // namespace wcsrv::admin
