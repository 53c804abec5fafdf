// The program's help: set up once by the main window's load, asked for a
// context number by F1, the Help menu and the preferences' "&Help", and
// closed by the main window's unload. One help window serves the program.
//
//     SetupHelp(this);                             // main window's load
//     ShowHelpContext(HelpContextContents);        // F1, Help > Contents
//     ShowHelpContext(HelpContextPreferences);     // preferences' "&Help"
//     CloseHelp();                                 // main window's unload
#pragma once

#include <QString>

#include "client/help/helpmap.h"

class QWidget;

namespace wren {

class HelpWindow;

// Remembers owner as the help owner (the help window stays above it and goes
// with it) and sets the help folder: helpFolder when given, else the "help"
// folder of the files shipped with the program.
void SetupHelp(QWidget* owner, const QString& helpFolder = QString());

// The help folder in use (the set-up's, or the shipped one when there was no
// set-up). Empty when no folder of shipped files exists.
QString HelpFolder();

// Opens the help window at the context's page and anchor, or brings the open
// one to the front there. An unknown context shows the contents. When the
// help pages cannot be found a box says so and no window opens.
void ShowHelpContext(int context);

// Closes the help window; the program no longer needs it.
void CloseHelp();

// The help window while one is open; nullptr otherwise.
HelpWindow* CurrentHelpWindow();

}  // namespace wren
