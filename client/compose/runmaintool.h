// RunMainTool: the main window's command dispatcher. Every message command
// of the toolbar "Band1", its Message menu twins and the other windows (the
// read window, the drag-and-drop move, the address book) comes here by the
// tool's position: New, Kill, Edit, Reply and Forward, Refresh, the view
// jumps, the attachment tools and the tools that run a menu item.
#pragma once

#include <vector>

#include "client/compose/programhooks.h"

namespace wren {

class MainView;

// Runs tool `tool` (a MainTool position) for the main window.
void RunMainTool(MainView& main, ProgramHooks& hooks, int tool);

// Kill without its question: the drag-and-drop move of folder entries,
// whose copies are already made.
void RunSilentKill(MainView& main, ProgramHooks& hooks);

// A tool forwarded by the read window (Kill, Edit, Reply, Forward,
// Download) while it stays open: Kill leaves the list's focus alone and the
// attachment save dialog belongs to the read window.
void RunMainToolFromReadWindow(MainView& main, ProgramHooks& hooks, int tool);

// Kill's two kinds of entries: each deletes the selected rows (ascending)
// from their store and returns the rows deleted, reporting failures with
// their boxes; the list is left as it is. Server messages keep a copy in
// the deleted-mail conference; folder entries are marked deleted in the
// folder's message file, which goes when no live entry is left.
std::vector<int> KillServerRows(MainView& main, const std::vector<int>& rows);
std::vector<int> KillFolderRows(MainView& main, const std::vector<int>& rows);

// Makes RunMainTool over hooks the main window's dispatcher and connects the
// list's double-click. The hooks outlive the window.
void InstallMainCommands(MainView& main, ProgramHooks& hooks);

}  // namespace wren
