// The message list (ListView1): a table model over compact rows with the
// eight columns "Msg #", "C ", "Date/Time", "Size", "To", "From", "Subject",
// "Sort Date". Column texts are made when shown, so a conference of a
// million messages costs one small row each. The rows stay in load order;
// the list shows them through an index (filtered by the twit list, sorted by
// a column), so neither a load nor a sort moves or copies a row.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "client/messages/messagerows.h"
#include "client/twit/twitlist.h"

namespace wren {

class MessageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Column = ListColumn;
    using enum ListColumn;

    explicit MessageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row (the list is cleared first), keeping the sort in force.
    // Rows the twit list hides are held back unless ignored messages are shown.
    // The rows are taken over, not copied: pass them with std::move.
    void setRows(std::vector<MessageRow> rows);
    // Adds rows to those of the last load (the slices of a search), in
    // their places by the sort in force.
    void appendRows(std::vector<MessageRow> rows);
    void clear();
    // Empties the list and hands back the storage of its rows, cleared, for
    // the next load to fill without growing it again.
    std::vector<MessageRow> releaseRows();
    // Removes the rows at these positions (in any order; positions outside the list are ignored).
    void removeRowsAt(std::vector<int> positions);
    const MessageRow& row(int r) const { return rows_[listed_[std::size_t(r)]]; }
    // Changes with every load and clear (not with a sort or a removal): a
    // search that hands rows over in slices stops when the list was loaded
    // with something else meanwhile.
    quint64 loadSerial() const { return loadSerial_; }
    // The row's message was marked read: it shows the read picture (unless it
    // has an attachment, whose picture stays) and announces itself read.
    void markRead(int r);

    // The twit list applied to every load; setting it or the toggle again
    // applies it to the rows already loaded.
    void setTwitList(TwitList list);
    const TwitList& twitList() const { return twits_; }
    void setShowIgnored(bool show);
    bool showIgnored() const { return showIgnored_; }
    // Messages of the load the twit list hides (also while they are shown).
    int hiddenCount() const { return hiddenCount_; }
    // What the twit list does to a listed row.
    TwitMark twitMark(int r) const;

    // Row of the first item whose text ("Msg #") is itemText in conference conf; -1 when none.
    int findItem(const QString& itemText, int conference = -1) const;

    // Dragging rows out of the list: items can be dragged (copy only) once a
    // hook makes the drag data from the selected items; the personal folders
    // set it.
    using DragDataHook = std::function<QMimeData*(const QModelIndexList& indexes)>;
    void setDragData(DragDataHook hook) { dragData_ = std::move(hook); }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::IgnoreAction; }

    // Sorting by text: a click on a column header inverts the one order of the
    // list and sorts by that column; "Date/Time" sorts by "Sort Date". The sort
    // stays in force for later loads.
    void toggleSort(int column);
    void sort(int column, Qt::SortOrder order) override;
    bool sorted() const { return sortColumn_ >= 0; }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return order_; }

private:
    // Orders listed_ by the sort in force.
    void applySort();
    // Marks rows_ from `from` on with the twit list.
    void markRows(std::size_t from);
    // listed_ := the rows not removed and not held back, in load order.
    void relist();
    void refilter();
    // The persistent indexes (selection, current item) move with their rows
    // from their places in oldListed to their places in listed_.
    void followRows(const QModelIndexList& before, const std::vector<uint32_t>& oldListed);
    bool shown(std::size_t loadIndex) const;

    // Every row of the load, in load order (hidden and removed ones too).
    std::vector<MessageRow> rows_;
    // Parallel to rows_: the twit mark, and whether the row was removed.
    std::vector<TwitMark> marks_;
    std::vector<bool> removed_;
    // The rows the list shows, in its order: indexes into rows_.
    std::vector<uint32_t> listed_;
    TwitList twits_;
    bool showIgnored_ = false;
    int hiddenCount_ = 0;
    quint64 loadSerial_ = 0;
    DragDataHook dragData_;
    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};

}  // namespace wren
