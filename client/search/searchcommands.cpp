#include "client/search/searchcommands.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/core/commandnames.h"
#include "client/search/searchsources.h"
#include "client/search/searchwindow.h"

namespace wren {

void InstallSearch(WrenMessage& main)
{
    QObject::connect(&main, &WrenMessage::searchChosen, &main, [&main] { ShowSearchWindow(main); });
    if (QAction* item = main.menuItem(CommandName::mnuMSGSearchAddresses))
        QObject::connect(item, &QAction::triggered, &main, [&main] { SearchOnTheseAddresses(main); });
}

Search* SearchWindow(WrenMessage& main, bool create)
{
    auto* window = main.findChild<Search*>(QStringLiteral("Search"), Qt::FindDirectChildrenOnly);
    if (!window && create)
        window = new Search(main);
    return window;
}

void ShowSearchWindow(WrenMessage& main)
{
    Search* window = SearchWindow(main);
    window->show();
    window->raise();
    window->activateWindow();
    // Activation events do not reach a window on every platform; the
    // criteria are put back here as well (once per DidClose).
    window->activate();
}

void SearchOnTheseAddresses(WrenMessage& main)
{
    QTreeView* list = main.list();
    QModelIndex selected = list->currentIndex();
    if (const auto rows = list->selectionModel()->selectedRows(); !rows.isEmpty())
        selected = rows.first();
    if (!selected.isValid())
        return;
    const MessageRow& row = main.model()->row(selected.row());
    SetMessageAddressCriteria(main.state().Search, row.to(), row.from());
    main.jumpToNode(NodeKind::Search);
}

void SearchOnAddress(WrenMessage& main, const QString& group, const QString& name, const QString& email)
{
    SetAddressBookCriteria(main.state().Search, group, name, email);
    main.jumpToNode(NodeKind::Search);
}

}  // namespace wren
