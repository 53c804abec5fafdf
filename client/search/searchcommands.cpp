/*
 * Hooks the main window's Search node and its "Search on these addresses" command to a single
 * search window. That window is found again as the main widget's direct child named "Search", or
 * made on demand. The hand-offs put new criteria into the shared MainState and then jump to the
 * Search node.
 */
#include "client/search/searchcommands.h"

#include <QWidget>

#include "client/core/commandnames.h"
#include "client/messages/mainview.h"
#include "client/search/searchsources.h"
#include "client/search/searchwindow.h"

namespace wren {

void InstallSearch(MainView& main)
{
    main.onEvent(MainEvent::SearchChosen, main.widget(), [&main] { ShowSearchWindow(main); });
    main.onCommand(CommandName::mnuMSGSearchAddresses, main.widget(), [&main] { SearchOnTheseAddresses(main); });
}

Search* SearchWindow(MainView& main, bool create)
{
    // The Search constructor parents the window to the main widget and sets this name, so a second
    // window is never made while one exists.
    auto* window = main.widget()->findChild<Search*>(QStringLiteral("Search"), Qt::FindDirectChildrenOnly);
    if (!window && create)
        window = new Search(main);
    return window;
}

void ShowSearchWindow(MainView& main)
{
    // create defaults to true here, so the window exists before it is shown.
    Search* window = SearchWindow(main);
    window->show();
    window->raise();
    window->activateWindow();
    // Activation events do not reach a window on every platform; the
    // criteria are put back here as well (once per DidClose).
    window->activate();
}

void SearchOnTheseAddresses(MainView& main)
{
    const int selected = main.chosenRow();
    // Without a chosen row, nothing happens and the criteria stay as they were.
    if (selected < 0)
        return;
    const MessageRow& row = main.row(selected);
    SetMessageAddressCriteria(main.state().Search, row.to(), row.from());
    main.jumpToNode(NodeKind::Search);
}

void SearchOnAddress(MainView& main, const QString& group, const QString& name, const QString& email)
{
    SetAddressBookCriteria(main.state().Search, group, name, email);
    main.jumpToNode(NodeKind::Search);
}

}  // namespace wren
