// Wires reading into the main window: the list's double-click opens the read
// window, the attachment tools and menu items, Print and Save, the preview's
// link scan with its URL list window, and the preview header's buttons.
#pragma once

#include <QString>

#include "client/reader/messagetext.h"

namespace wren {

class WrenMessage;
class frmURL;
struct ProgramHooks;

// What printing takes from the main list's selected item, over body.
PrintedMessage SelectedForPrint(WrenMessage& main, const QString& body);

// Installs reading into the main window and its hooks (after
// InstallMainCommands); the hooks outlive the window.
void InstallReader(WrenMessage& main, ProgramHooks& hooks);

// The main window's URL list window (created by InstallReader).
frmURL* UrlListWindow(WrenMessage& main);

}  // namespace wren
