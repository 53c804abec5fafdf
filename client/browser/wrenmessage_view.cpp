// What the other windows ask of the main window (MainView), in terms of its
// list, preview, tree and commands.
#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "common/ui/windowhelpers.h"

namespace wren {

int WrenMessage::rowCount() const
{
    return model_->rowCount();
}

const MessageRow& WrenMessage::row(int row) const
{
    return model_->row(row);
}

std::vector<int> WrenMessage::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int WrenMessage::chosenRow() const
{
    const int selected = firstSelectedRow();
    return selected >= 0 ? selected : list_->currentIndex().row();
}

void WrenMessage::focusList()
{
    list_->setFocus();
}

void WrenMessage::removeRows(const std::vector<int>& rows)
{
    list_->setUpdatesEnabled(false);
    model_->removeRowsAt(rows);
    setStatusCount();
    list_->setUpdatesEnabled(true);
}

void WrenMessage::startListing()
{
    list_->setUpdatesEnabled(false);
    model_->clear();
}

quint64 WrenMessage::setRows(std::vector<MessageRow> rows)
{
    model_->setRows(std::move(rows));
    list_->setUpdatesEnabled(true);
    return model_->loadSerial();
}

bool WrenMessage::showsLoad(quint64 load) const
{
    return model_->loadSerial() == load;
}

bool WrenMessage::appendRows(std::vector<MessageRow> rows, quint64 load)
{
    if (!showsLoad(load))
        return false;
    model_->appendRows(std::move(rows));
    return true;
}

void WrenMessage::endListing()
{
    list_->setUpdatesEnabled(true);
}

const QTextDocument* WrenMessage::previewDocument() const
{
    return message_->document();
}

void WrenMessage::showAttachmentName(const QString& name)
{
    state_.Preview.PreviewAttachment = name;
    ShowValue(headerFields_.value(QStringLiteral("Attach")), name);
}

QString WrenMessage::selectedNodeText() const
{
    const QTreeWidgetItem* item = selectedNode();
    return item ? item->text(0) : QString();
}

void WrenMessage::setNodeText(const QString& key, const QString& text)
{
    if (QTreeWidgetItem* item = node(key))
        item->setText(0, text);
}

void WrenMessage::showNode(const QString& key)
{
    tree_->clearSelection();
    selectNode(key);
    nodeClick(node(key));
}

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

void WrenMessage::setToolEnabled(int index, bool enabled)
{
    if (QAction* a = tools_.value(index))
        setAvailable(a->objectName(), enabled);
}

void WrenMessage::toggleTodayOnly()
{
    if (QCheckBox* today = filterBox(FilterTodayOnly)) {
        today->setChecked(!today->isChecked());
        filterClicked(FilterTodayOnly);
    }
}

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
    return model_->twitList();
}

}  // namespace wren
