// Wires reading into the main window: the list's double-click opens the read
// window, the attachment tools and menu items, Print and Save, the preview's
// link scan with its URL list window, and the preview header's buttons.
#pragma once

#include <QString>

#include "client/reader/messagetext.h"

class QMenuBar;
class QTextEdit;
class QWidget;

namespace wren {

class MainView;
class frmURL;
struct ProgramHooks;

// The main window's parts reading wires itself into.
struct PreviewParts {
    QMenuBar* menuBar = nullptr;  // gets the hidden "Attachments" menu
    QWidget* header = nullptr;    // the preview's header: the URL and attachment buttons
    QTextEdit* text = nullptr;    // the preview's text, scanned for links
};

// What printing takes from the main list's selected item, over body.
PrintedMessage SelectedForPrint(MainView& main, const QString& body);

// Installs reading into the main window and its hooks (after
// InstallMainCommands); the hooks outlive the window.
void InstallReader(MainView& main, ProgramHooks& hooks, const PreviewParts& preview);

// The main window's URL list window (created by InstallReader).
frmURL* UrlListWindow(MainView& main);

}  // namespace wren
