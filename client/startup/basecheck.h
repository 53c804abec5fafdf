// Why a message base could not be opened, told from what the file system
// shows of it, for the box and the line on standard error that end a start-up
// without a server.
#pragma once

#include <QString>

namespace wren {

// One of: "the file does not exist", "it is a folder, not a message base",
// "no permission to read and write it", "it is not a message base",
// "another program holds it locked", "it could not be opened as a message
// base (it may be damaged)".
QString UnreachableBaseReason(const QString& path);

// What a user with no base yet is told: the wcadmin commands that make one
// where the program looks. serverOption is the base named with --server
// (empty: the default base, which wcadmin finds the same way).
QString NewBaseAdvice(const QString& serverOption);

}  // namespace wren
