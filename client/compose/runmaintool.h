// RunMainTool: the main window's command dispatcher. Every message command
// of the toolbar "Band1", its Message menu twins and the other windows (the
// read window, the drag-and-drop move, the address book) comes here by the
// tool's position: New, Kill, Edit, Reply and Forward, Refresh, the view
// jumps, the attachment tools and the tools that run a menu item.
#pragma once

#include <functional>
#include <vector>

namespace wren {

class WrenMessage;

// What the dispatcher calls in the windows other subsystems own.
struct MainToolHooks {
    // Opens the shown message in the read window (a double-click on the list).
    // Until the read window installs it, a double-click does nothing.
    std::function<void(WrenMessage&)> OpenReadWindow;
    // Deletes the selected entries of the personal folder the list shows
    // (rows ascending) and returns the rows it deleted; the list itself is
    // left to Kill. Unset: KillFolderRows.
    std::function<std::vector<int>(WrenMessage&, const std::vector<int>& rows)> KillFolderEntries;
    // "ABKilla" and "ABDownload": delete or save the shown message's
    // attachment. The save dialog belongs to the read window while
    // state().FromReadWindow is set.
    std::function<void(WrenMessage&)> DeleteAttachment;
    std::function<void(WrenMessage&)> SaveAttachment;
};

// The program's hooks.
MainToolHooks& mainToolHooks();

// Runs tool `tool` (a MainTool position) for the main window.
void RunMainTool(WrenMessage& main, int tool);

// Kill without its question: the drag-and-drop move of folder entries,
// whose copies are already made.
void RunSilentKill(WrenMessage& main);

// A tool forwarded by the read window (Kill, Edit, Reply, Forward,
// Download) while it stays open: Kill leaves the list's focus alone and the
// attachment save dialog belongs to the read window.
void RunMainToolFromReadWindow(WrenMessage& main, int tool);

// Kill's two kinds of entries: each deletes the selected rows (ascending)
// from their store and returns the rows deleted, reporting failures with
// their boxes; the list is left as it is. Server messages keep a copy in
// the deleted-mail conference; folder entries are marked deleted in the
// folder's message file, which goes when no live entry is left.
std::vector<int> KillServerRows(WrenMessage& main, const std::vector<int>& rows);
std::vector<int> KillFolderRows(WrenMessage& main, const std::vector<int>& rows);

// Makes RunMainTool the main window's dispatcher and connects the list's
// double-click and the Kill menu item's after-step.
void InstallMainCommands(WrenMessage& main);

}  // namespace wren
