// What the other windows ask of the main window (MainView), in terms of its
// list, preview, tree and commands.
#include <QAction>
#include <QCheckBox>
#include <QTextEdit>
#include <QTreeView>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"

namespace wren {

int WrenMessage::rowCount() const
{
    return model()->rowCount();
}

const MessageRow& WrenMessage::row(int row) const
{
    return model()->row(row);
}

// Prefers the first selected row; with no selection it falls back to the list pane's current row.
int WrenMessage::chosenRow() const
{
    const int selected = firstSelectedRow();
    return selected >= 0 ? selected : listPane_->currentRow();
}

void WrenMessage::focusList()
{
    list()->setFocus();
}

void WrenMessage::removeRows(const std::vector<int>& rows)
{
    list()->setUpdatesEnabled(false);
    model()->removeRowsAt(rows);
    setStatusCount();
    list()->setUpdatesEnabled(true);
}

// Starts a load: repaints stop and the list empties. setRows ends the load and re-enables
// repaints; endListing re-enables them when setRows is not called.
void WrenMessage::startListing()
{
    list()->setUpdatesEnabled(false);
    model()->clear();
}

// Returns the model's load serial for this load. appendRows needs it to add later batches.
quint64 WrenMessage::setRows(std::vector<MessageRow> rows)
{
    model()->setRows(std::move(rows));
    list()->setUpdatesEnabled(true);
    return model()->loadSerial();
}

bool WrenMessage::showsLoad(quint64 load) const
{
    return model()->loadSerial() == load;
}

// Batches tagged with an older serial are dropped and return false, so a stale load cannot mix
// into a newer listing.
bool WrenMessage::appendRows(std::vector<MessageRow> rows, quint64 load)
{
    if (!showsLoad(load))
        return false;
    model()->appendRows(std::move(rows));
    return true;
}

void WrenMessage::endListing()
{
    list()->setUpdatesEnabled(true);
}

const QTextDocument* WrenMessage::previewDocument() const
{
    return previewText()->document();
}

void WrenMessage::showAttachmentName(const QString& name)
{
    state_.Preview.PreviewAttachment = name;
    previewPane_->showField(QStringLiteral("Attach"), name);
}

// Looks for a menu item first, then a tool of the same name. If neither exists, nothing is
// connected. The connection ends when context is destroyed.
void WrenMessage::onCommand(QLatin1StringView name, QObject* context, std::function<void()> run)
{
    QAction* a = menuItem(name);
    if (!a)
        a = tool(QString(name));
    if (a)
        connect(a, &QAction::triggered, context, std::move(run));
}

void WrenMessage::triggerCommand(QLatin1StringView name)
{
    if (QAction* item = menuItem(name))
        item->trigger();
}

bool WrenMessage::toolEnabled(int index) const
{
    const QAction* a = tool(index);
    return a && a->isEnabled();
}

// An unknown index is ignored. Otherwise the change goes through setAvailable by the action's
// object name.
void WrenMessage::setToolEnabled(int index, bool enabled)
{
    if (QAction* a = tools_.value(index))
        setAvailable(a->objectName(), enabled);
}

// setChecked does not emit clicked, so filterClicked is called directly to apply the toggled
// state.
void WrenMessage::toggleTodayOnly()
{
    QCheckBox* today = filterBox(FilterTodayOnly);
    today->setChecked(!today->isChecked());
    filterClicked(FilterTodayOnly);
}

// Each event maps to one of this window's signals. run is called in context's thread and is
// dropped along with context.
void WrenMessage::onEvent(MainEvent event, QObject* context, std::function<void()> run)
{
    switch (event) {
    case MainEvent::OpenRequested:
        connect(this, &WrenMessage::readWindowRequested, context, std::move(run));
        break;
    case MainEvent::SearchChosen:
        connect(this, &WrenMessage::searchChosen, context, std::move(run));
        break;
    case MainEvent::ShuttingDown:
        connect(this, &WrenMessage::shuttingDown, context, std::move(run));
        break;
    }
}

void WrenMessage::applyPreferences()
{
    applyLocalCodePage();
    applyFonts(true, true);
    showSnoopMode();
    refreshConferencePictures();
    refreshNewCounts();
}

const TwitList& WrenMessage::twitList() const
{
    return model()->twitList();
}

}  // namespace wren
