// What the start-up learns before the main window opens and the main window
// reads: the command line's modes, the tag lines and whether the connection
// steps have already run in this process.
#pragma once

#include "client/startup/appdirs.h"
#include "client/startup/commandline.h"

namespace wren {

struct StartupState {
    StartupOptions Options;  // MailtoMode, MailtoAddress, PersonalOnlyMode, ConfiguredOnlyMode, ...
    TagLines Tags;           // used by the compose windows
    bool StartupDone = false;  // the server connection steps never run twice in one process
};

}  // namespace wren
