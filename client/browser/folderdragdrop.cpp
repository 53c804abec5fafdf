/*
 * Wires the main window's message list as a drag source and its tree as a drop target, and copies
 * or moves messages dropped on a folder node. When a drag starts, the list model calls startDrag,
 * which captures the selected messages into serverMessages_ or folderMessages_. The event filter
 * on the tree's viewport calls dragOver on each enter and move, which tracks the highlighted node
 * by its key. On a drop, drop copies the captured messages into that folder, clears the capture
 * and the highlight, and only then, for a move, reselects the copied rows and runs the kill hook.
 */
#include "client/browser/folderdragdrop.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <set>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "common/server/servertext.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// Caps the bytes kept of a dragged server message's text; longer texts are cut to this length.
constexpr qsizetype MaxDraggedText = 32000;

bool HasDragFormat(const QMimeData* data)
{
    return data && data->hasFormat(QLatin1String(FolderDragFormat));
}

}  // namespace

// The model takes its drag data from startDrag. Both the tree and its viewport accept drops,
// because drag events arrive at the viewport, which this filter watches.
FolderDragDrop::FolderDragDrop(WrenMessage& window) : QObject(&window), window_(window)
{
    window_.model()->setDragData([this](const QModelIndexList&) { return startDrag(); });
    window_.list()->setDragEnabled(true);
    window_.list()->setDragDropMode(QAbstractItemView::DragOnly);
    window_.list()->setDefaultDropAction(Qt::CopyAction);
    window_.tree()->setAcceptDrops(true);
    window_.tree()->viewport()->setAcceptDrops(true);
    viewport_ = window_.tree()->viewport();
    viewport_->installEventFilter(this);
}

QTreeWidgetItem* FolderDragDrop::highlighted() const
{
    // The item is looked up by key on each call, so a rebuilt tree gives its current item for the
    // key; no key means nothing is highlighted.
    return highlightKey_.isEmpty() ? nullptr : window_.node(highlightKey_);
}

void FolderDragDrop::clearHighlight()
{
    // Removing the background value gives the item back its default background.
    if (QTreeWidgetItem* item = highlighted())
        item->setData(0, Qt::BackgroundRole, QVariant());
    highlightKey_.clear();
}

std::vector<int> FolderDragDrop::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : window_.list()->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Sorted so rows follow list order, not the order they were selected in; drop pairs these rows
    // with the captured entries by that order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QMimeData* FolderDragDrop::startDrag()
{
    auto* data = new QMimeData;
    // The format's data is empty: it only marks the drag as ours. The text is the first selected
    // row's number-column text, a comma, and the current folder file, which is empty in a server
    // view.
    data->setData(QLatin1String(FolderDragFormat), QByteArray());
    collectDraggedMessages();
    const std::vector<int> rows = selectedRows();
    const QString first =
        rows.empty() ? QString() : CellText(window_.model()->row(rows.front()), 0);
    data->setText(first + QLatin1Char(',') + window_.state().CurrentFolderFile);
    return data;
}

void FolderDragDrop::collectDraggedMessages()
{
    // Each drag replaces the earlier capture. A folder view needs only the number and file of each
    // row.
    serverMessages_.clear();
    folderMessages_.clear();
    const MainState& state = window_.state();
    const MessageListModel& model = *window_.model();
    if (!state.CurrentFolderFile.isEmpty()) {
        for (int r : selectedRows())
            folderMessages_.push_back({model.row(r).number, state.CurrentFolderFile});
        return;
    }
    // The server view fetches each row's header and text; a row whose id is not positive, whose
    // header cannot be read or whose text is blank is reported and skipped, so fewer entries than
    // rows may be captured.
    BusyCursor busy;
    wcsrv::Server& server = window_.server();
    for (int r : selectedRows()) {
        const MessageRow& row = model.row(r);
        const QString number = QString::number(row.number);
        const int id = server.GetMsgIdFromNumber(row.conference, row.number);
        wcsrv::TMsgHeader header;
        if (id <= 0 || !server.vbGetMessageById(row.conference, id, header)) {
            InfoBox(QStringLiteral("Error getting MSG Number ") + number + QStringLiteral(" from the database"),
                    QStringLiteral("WINS Error"), &window_);
            continue;
        }
        std::string text;
        server.vbGetText(MessageTextPath(row.conference, header.Id).toStdString(), text);
        // Kept byte for byte as the server holds it: no code page conversion.
        const QByteArrayView trimmed = TrimBlanks(QByteArrayView(text.data(), qsizetype(text.size())));
        if (trimmed.isEmpty()) {
            InfoBox(QStringLiteral("Error getting MSG Number ") + number + QStringLiteral(" text from the database"),
                    QStringLiteral("WINS Error"), &window_);
            continue;
        }
        // The first field is the row's 1-based list position, which drop's ServerDropItem entries
        // also carry.
        serverMessages_.push_back({r + 1, row.number, trimmed.first(std::min(trimmed.size(), MaxDraggedText)).toByteArray()});
    }
}

bool FolderDragDrop::dragOver(QTreeWidgetItem* item, const QMimeData* data)
{
    // The highlight moves to any node under the cursor, even one that refuses the drop: dragging
    // over a conference node highlights it but returns false. Only a folder node other than the
    // one listed, with our format, accepts.
    clearHighlight();
    if (!item)
        return false;
    const QString key = WrenMessage::nodeKey(item);
    highlightKey_ = key;
    item->setData(0, Qt::BackgroundRole, window_.tree()->palette().brush(QPalette::Highlight).color().lighter(160));
    return WrenMessage::nodeKind(item) == NodeKind::Folder && key != window_.state().CurrentFolderKey &&
           HasDragFormat(data);
}

void FolderDragDrop::selectOnlyRows(const std::vector<int>& rows)
{
    QItemSelectionModel* selection = window_.list()->selectionModel();
    QItemSelection keep;
    for (int r : rows)
        keep.select(window_.model()->index(r, 0), window_.model()->index(r, MessageListModel::ColumnCount - 1));
    // ClearAndSelect replaces the whole selection with whole rows (first to last column), so the
    // kill hook acts on these rows alone.
    selection->select(keep, QItemSelectionModel::ClearAndSelect);
}

void FolderDragDrop::drop(const QMimeData* data, Qt::KeyboardModifiers modifiers)
{
    BusyCursor busy;
    QTreeWidgetItem* target = highlighted();
    QTreeWidgetItem* source = window_.selectedNode();
    const NodeKind sourceKind = WrenMessage::nodeKind(source);
    const bool serverSource = sourceKind == NodeKind::Conference || IsSpecialView(sourceKind);
    const bool folderSource = sourceKind == NodeKind::Folder;
    std::vector<int> copiedRows;
    FolderCopyFailure failed;
    // Copying needs our format, a highlighted folder, and a selected source node with a parent
    // that is a conference, special view or folder; otherwise nothing is copied and only the
    // cleanup runs.
    if (HasDragFormat(data) && target && WrenMessage::nodeKind(target) == NodeKind::Folder &&
        source && source->parent() && (serverSource || folderSource)) {
        const QString programDir = window_.programDir();
        const qint64 targetId = FolderNumberFromKey(WrenMessage::nodeKey(target));
        const std::vector<int> rows = selectedRows();
        const MessageListModel& model = *window_.model();
        if (serverSource) {
            std::vector<ServerDropItem> items;
            for (int r : rows) {
                const MessageRow& row = model.row(r);
                items.push_back({r + 1, CellText(row, MessageListModel::ColDateTime), row.to(),
                                 row.from(), row.subject()});
            }
            // A refusal is only reported; the copy is still attempted.
            if (const QString refusal = FolderCopyRefusal(items); !refusal.isEmpty())
                InfoBox(refusal, QString::fromLatin1(UnstorableTextTitle), &window_);
            const ServerCopyResult copied = CopyServerMessagesToFolder(programDir, targetId, items, serverMessages_);
            for (int position : copied.Copied)
                copiedRows.push_back(position - 1);
            failed = copied.Failed;
        } else {
            // The entries were captured in list order from this same selection.
            std::vector<DraggedFolderMessage> dragged;
            // Rows and captured entries are paired by index, stopping at the shorter list.
            for (std::size_t i = 0; i < rows.size() && i < folderMessages_.size(); ++i)
                dragged.push_back(folderMessages_[i]);
            const FolderCopyResult copied = CopyFolderMessagesToFolder(programDir, targetId, dragged);
            std::set<qint64> copiedNumbers;
            for (const DraggedFolderMessage& c : copied.Copied)
                copiedNumbers.insert(c.MessageNumber);
            failed = copied.Failed;
            // Copied rows are matched by message number, so every selected row with a copied
            // number counts.
            for (int r : rows)
                if (copiedNumbers.count(model.row(r).number))
                    copiedRows.push_back(r);
        }
    }
    // Shift, Control or Alt makes the drop a copy; with none of them it is a move.
    const bool move = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // The name is read before clearHighlight drops the key the target was found by.
    const QString targetName = target ? target->text(0) : QString();
    clearHighlight();
    serverMessages_.clear();
    folderMessages_.clear();
    // A move kills only what was copied.
    if (move && moveKill_ && !copiedRows.empty()) {
        // The kill hook acts on the list's selection, so it is narrowed first; rows that failed to
        // copy stay.
        selectOnlyRows(copiedRows);
        moveKill_();
    }
    if (failed.Count > 0)
        prompts().detailedInfoBox(FolderCopyFailureText(failed.Count, targetName), QStringLiteral("Copy Failed"),
                                  failed.Reason, &window_);
}

bool FolderDragDrop::eventFilter(QObject* watched, QEvent* event)
{
    // Only the tree viewport's events are handled here; all others go to the base filter.
    if (watched != viewport_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        const bool allowed = dragOver(window_.tree()->itemAt(e->position().toPoint()), e->mimeData());
        // The action is always reported as a copy; whether it moves is decided in drop from the
        // modifier keys.
        e->setDropAction(Qt::CopyAction);
        // Entering with our data is accepted, so that the moves over other nodes arrive.
        if (allowed || (event->type() == QEvent::DragEnter && HasDragFormat(e->mimeData())))
            e->accept();
        else
            e->ignore();
        return true;
    }
    case QEvent::DragLeave:
        clearHighlight();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // The node under the drop point is checked again, so the target is never a stale
        // highlight.
        if (!dragOver(window_.tree()->itemAt(e->position().toPoint()), e->mimeData())) {
            clearHighlight();
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        drop(e->mimeData(), e->modifiers());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace wren
