// The search in the main window: the tree's "Search" node and the toolbar's
// Search tool show the search window, and the two hand-offs fill its criteria
// and show it.
//
//     InstallSearch(mainWindow);   // once, when the main window is made
//     SearchOnAddress(mainWindow, group, name, email);  // the address book's
//                                  // "&Search on this Address", which then
//                                  // closes the address book window
#pragma once

#include <QString>

namespace wren {

class Search;
class MainView;

// Connects the main window's "Search" node and its Message menu item "Search
// on these addresses" to the search.
void InstallSearch(MainView& main);

// The main window's search window; it is made on first use and lives as long
// as the main window. Without create, nullptr until then.
Search* SearchWindow(MainView& main, bool create = true);

// Shows the search window modeless over the main window and activates it.
void ShowSearchWindow(MainView& main);

// "Search on these addresses": the selected message's recipient and sender
// become the "WINS Users" criteria and the "Search" node is shown.
void SearchOnTheseAddresses(MainView& main);

// "&Search on this Address" of the address book window: group is the group
// the address book shows ("WINS Users" for the server's users), name and
// email the selected entry's name and e-mail address columns.
void SearchOnAddress(MainView& main, const QString& group, const QString& name, const QString& email);

}  // namespace wren
