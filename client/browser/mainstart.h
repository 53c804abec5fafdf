// The main window's start before any widget is set up: the configuration
// record's names and the program folder made ready.
#pragma once

#include <QString>
#include <optional>

#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

struct MainStart {
    QString SysopName;  // MyName
    QString BbsName;
    QString ProgramDir;
};

// Reads the configuration record (nothing when it cannot be read) and makes
// the program folder ready: its sub-folders, the working directory, the
// address book's default group.
std::optional<MainStart> ReadMainStart(wcsrv::Server& server, const CodePages& pages);

}  // namespace wren
