// What `wrenmsg --check` reports once the program is up on its base: the
// base, the main window, the help pages (the help window opened at the
// contents) and the WSTools plugin (its object made). For an installed
// program's smoke test, and for a user asking why something is missing.
#pragma once

#include <QString>
#include <QStringList>

namespace wren {

struct RunningProgram;

struct StartupCheck {
    QStringList Lines;  // "what: found", or "what: MISSING (why)"
    bool Ok = true;     // every part found
};

// Looks at the running program; opens the help window and creates the
// program's WINSTools object on the way.
StartupCheck CheckRunningProgram(RunningProgram& program);

}  // namespace wren
