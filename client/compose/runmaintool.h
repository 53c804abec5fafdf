// RunMainTool: the main window's command dispatcher. Every message command
// of the toolbar "Band1", its Message menu twins and the other windows (the
// read window, the drag-and-drop move, the address book) comes here by the
// tool's position: New, Kill, Edit, Reply and Forward, Refresh, the view
// jumps, the attachment tools and the tools that run a menu item.
#pragma once

#include <functional>

namespace wren {

class WrenMessage;

// What the dispatcher calls in the windows other subsystems own.
struct MainToolHooks {
    // Opens the shown message in the read window (a double-click on the list).
    std::function<void(WrenMessage&)> OpenReadWindow;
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

// Makes RunMainTool the main window's dispatcher and connects the list's
// double-click and the Kill menu item's after-step.
void InstallMainCommands(WrenMessage& main);

}  // namespace wren
