// The start-up of WrenMSG, from the command line to the main window shown:
// options, single instance, tag lines, connection, context, system log-in,
// and the main window's load. Kept apart from main() so tests can run it.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "client/browser/wrenmessage.h"
#include "client/compose/programhooks.h"
#include "client/startup/startupstate.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// What lives while the program runs.
struct RunningProgram {
    // Reaches the server: WildcatServerConnect with no name unless set (tests
    // hand in a connection whose later steps fail).
    std::function<std::unique_ptr<wcsrv::Server>()> connect;
    StartupState startup;
    std::unique_ptr<wcsrv::Server> server;
    // What the windows call in each other; made before the window, which
    // holds it by reference, and gone after it.
    ProgramHooks hooks;
    std::unique_ptr<WrenMessage> window;
};

// Answers --help, --version and bad options, which need no window system:
// the exit code, or nothing when the program goes on.
std::optional<int> AnswerWithoutWindows(const StartupOptions& options);

// Runs the start-up with the arguments (without the program name). Returns
// the exit code when the program ends here (help, version, bad options,
// another instance, no server or no context or log-in on it, no configuration
// record), or nothing when the main window (or, in a mailto start, the new
// message window alone) is up and the event loop should run.
std::optional<int> StartProgram(const QStringList& arguments, RunningProgram& program);

}  // namespace wren
