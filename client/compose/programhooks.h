// The program's hooks: what the dispatcher, the compose windows and the read
// window call in windows other subsystems own. One object, built where the
// program is assembled and handed by reference to those who call them; tests
// build their own.
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "client/compose/composehooks.h"

namespace wren {

class MainView;
class msgREAD;

// What the dispatcher calls in the windows other subsystems own.
struct MainToolHooks {
    // Opens the shown message in the read window (a double-click on the list).
    // Until the read window installs it, a double-click does nothing.
    std::function<void(MainView&)> OpenReadWindow;
    // Deletes the selected entries of the personal folder the list shows
    // (rows ascending) and returns the rows it deleted; the list itself is
    // left to Kill. Unset: KillFolderRows.
    std::function<std::vector<int>(MainView&, const std::vector<int>& rows)> KillFolderEntries;
    // "ABKilla" and "ABDownload": delete or save the shown message's
    // attachment. The save dialog belongs to the read window while
    // state().FromReadWindow is set.
    std::function<void(MainView&)> DeleteAttachment;
    std::function<void(MainView&)> SaveAttachment;
};

struct ProgramHooks {
    MainToolHooks MainTools;
    ComposeHooks Compose;
    // The open read window (one at most), or null; the read window sets it.
    QPointer<msgREAD> ReadWindow;
};

}  // namespace wren
