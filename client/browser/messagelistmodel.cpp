/*
 * Provides a table model over messages kept in load order. rows_ holds every loaded row, and
 * marks_ and removed_ hold its twit mark and removed flag, all indexed alike. listed_ holds the
 * load indexes of the rows on view, in display order, so view row r is rows_[listed_[r]]. A new
 * load, twit list or show-ignored setting rebuilds the marks, listing and sort from load order.
 * Sorting and appending only reorder or extend listed_ and move persistent indexes, so the
 * selection and the current item stay on their messages.
 */
#include "client/browser/messagelistmodel.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <algorithm>
#include <functional>
#include <numeric>
#include <span>

#include "client/browser/listorder.h"
#include "client/messages/pictures.h"

namespace wren {

MessageListModel::MessageListModel(QObject* parent) : QAbstractTableModel(parent) {}

int MessageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(listed_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const
{
    // A row past the listing gives an empty value instead of reading past listed_.
    if (!index.isValid() || index.row() >= int(listed_.size()))
        return {};
    const std::size_t at = listed_[std::size_t(index.row())];
    const MessageRow& r = rows_[at];
    switch (role) {
    case Qt::DisplayRole:
        return CellText(r, index.column());
    case Qt::DecorationRole:
        if (index.column() == ColNumber)
            return ListPicture(r.picture);
        return {};
    case Qt::ForegroundRole:
        // Dimmed entries, and hidden ones while ignored messages are shown.
        if (const TwitMark mark = marks_[at]; mark == TwitMark::Dim || mark == TwitMark::Hide)
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    // For the number column a screen reader hears more than the cell shows. A message in a folder
    // is read as its cell text. Any other row is read as its number followed by read or unread,
    // then attachment and ignored where they apply: an unread dimmed row with an attachment reads
    // as the number then ", unread, attachment, ignored".
    case Qt::AccessibleTextRole:
        if (index.column() == ColNumber && r.inFolder)
            return CellText(r, ColNumber);
        if (index.column() == ColNumber)
            return QStringLiteral("%1%2").arg(NumberText(r.number),
                                             r.received ? tr(", read") : tr(", unread")) +
                   (r.hasAttachment ? tr(", attachment") : QString()) +
                   (marks_[at] != TwitMark::None ? tr(", ignored") : QString());
        return CellText(r, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == ColSize)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return {};
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by column, so the eight captions must follow the column order.
    static const char* const headers[ColumnCount] = {"Msg #", "C ", "Date/Time", "Size",
                                                     "To",    "From", "Subject", "Sort Date"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(headers[section]) : QVariant();
}

void MessageListModel::setRows(std::vector<MessageRow> rows)
{
    // The order matters here. marks_ must be empty and removed_ sized before markRows(0), because
    // markRows appends marks and reads removed_. relist needs the marks, and applySort reuses the
    // current sort column on the new rows.
    beginResetModel();
    rows_ = std::move(rows);
    marks_.clear();
    removed_.assign(rows_.size(), false);
    ++loadSerial_;
    markRows(0);
    relist();
    applySort();
    endResetModel();
}

void MessageListModel::appendRows(std::vector<MessageRow> rows)
{
    // An empty batch emits no signals at all.
    if (rows.empty())
        return;
    const std::size_t from = rows_.size();
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // removed_ grows first because markRows reads it for the new rows.
    removed_.resize(rows_.size(), false);
    markRows(from);
    std::vector<uint32_t> added;
    for (std::size_t i = from; i < rows_.size(); ++i)
        if (shown(i))
            added.push_back(uint32_t(i));
    if (added.empty())
        return;
    // Unsorted, the new rows simply join the end with ordinary insert signals.
    if (!sorted()) {
        beginInsertRows({}, int(listed_.size()), int(listed_.size() + added.size() - 1));
        listed_.insert(listed_.end(), added.begin(), added.end());
        endInsertRows();
        return;
    }
    // Sorted: the new rows go to their places, and the selection follows its rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The old listing is copied only when some index must follow its row.
    const std::vector<uint32_t> old = before.isEmpty() ? std::vector<uint32_t>() : listed_;
    listed_.insert(listed_.end(), added.begin(), added.end());
    // The whole listing is sorted again, new rows included; rows with equal keys keep their order.
    applySort();
    followRows(before, old);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Maps each persistent index from its old place to its row's new place. For example, with the old
// listing {4,7,2}, a selection at place 1 is load row 7; in the new listing {2,4,7} placeOf[7] is
// 2, so the selection moves to place 2. This works because a sort or append keeps every old load
// index in the listing.
void MessageListModel::followRows(const QModelIndexList& before, const std::vector<uint32_t>& oldListed)
{
    if (before.isEmpty())
        return;
    std::vector<int> placeOf(rows_.size(), -1);
    for (std::size_t i = 0; i < listed_.size(); ++i)
        placeOf[listed_[i]] = int(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(placeOf[oldListed[std::size_t(i.row())]], i.column()));
    changePersistentIndexList(before, after);
}

bool MessageListModel::shown(std::size_t loadIndex) const
{
    // A removed row is never shown, a Hide row is shown only while ignored messages are shown, and
    // a Dim row is always shown.
    return !removed_[loadIndex] && (showIgnored_ || marks_[loadIndex] != TwitMark::Hide);
}

void MessageListModel::markRows(std::size_t from)
{
    // Only rows from `from` on are marked and appended, so marks_ must already hold exactly `from`
    // entries.
    TwitMarks result =
        ApplyTwitList(twits_, std::span<const MessageRow>(rows_.data() + from, rows_.size() - from));
    marks_.insert(marks_.end(), result.marks.begin(), result.marks.end());
    // Only a full re-mark restarts the count of hidden rows; an append adds to it.
    if (from == 0)
        hiddenCount_ = 0;
    for (std::size_t i = from; i < rows_.size(); ++i)
        if (marks_[i] == TwitMark::Hide && !removed_[i])
            ++hiddenCount_;
}

void MessageListModel::relist()
{
    // Rebuilt in load order; any sort is applied afterwards.
    listed_.clear();
    listed_.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (shown(i))
            listed_.push_back(uint32_t(i));
}

void MessageListModel::refilter()
{
    // The rows keep what happened to them (marked read, removed); they are
    // marked, filtered and sorted again from load order.
    beginResetModel();
    // Cleared because markRows appends rather than overwrites.
    marks_.clear();
    markRows(0);
    relist();
    applySort();
    endResetModel();
}

void MessageListModel::setTwitList(TwitList list)
{
    twits_ = std::move(list);
    refilter();
}

void MessageListModel::setShowIgnored(bool show)
{
    // Setting the same value again avoids a needless model reset.
    if (show == showIgnored_)
        return;
    showIgnored_ = show;
    refilter();
}

TwitMark MessageListModel::twitMark(int r) const
{
    // An out-of-range row reports no mark.
    return r >= 0 && r < int(listed_.size()) ? marks_[listed_[std::size_t(r)]] : TwitMark::None;
}

void MessageListModel::clear()
{
    setRows({});
}

std::vector<MessageRow> MessageListModel::releaseRows()
{
    std::vector<MessageRow> rows = std::move(rows_);
    rows.clear();
    setRows({});
    return rows;
}

void MessageListModel::removeRowsAt(std::vector<int> positions)
{
    // Sorted from the bottom up and de-duplicated, so {2,5,2} becomes {5,2}, and removing place 5
    // first leaves place 2 where it was.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // From the bottom up, so the positions still to remove keep their place.
    for (int r : positions) {
        if (r < 0 || r >= int(listed_.size()))
            continue;
        beginRemoveRows({}, r, r);
        // The row stays in rows_ with its removed flag set, so a later refilter does not bring it
        // back.
        removed_[listed_[std::size_t(r)]] = true;
        listed_.erase(listed_.begin() + r);
        endRemoveRows();
    }
}

void MessageListModel::markRead(int r)
{
    if (r < 0 || r >= int(listed_.size()))
        return;
    MessageRow& row = rows_[listed_[std::size_t(r)]];
    row.received = true;
    // A row with an attachment keeps its attachment picture when read.
    if (!row.hasAttachment)
        row.picture = ListPic::Read;
    // Both the picture and the text a screen reader announces change.
    emit dataChanged(index(r, ColNumber), index(r, ColNumber), {Qt::DecorationRole, Qt::AccessibleTextRole});
}

int MessageListModel::findItem(const QString& itemText, int conference) const
{
    bool ok = false;
    // The item text is trimmed and read as a whole number, so " 42 " finds message 42, and
    // non-numeric text returns -1.
    const int number = itemText.trimmed().toInt(&ok);
    if (!ok)
        return -1;
    // A negative conference matches any conference. The first match in list order is returned as a
    // view row.
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        const MessageRow& r = rows_[listed_[i]];
        if (r.number == number && (conference < 0 || r.conference == conference))
            return int(i);
    }
    return -1;
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Rows can be dragged only while a dragData_ function is set.
    if (index.isValid() && dragData_)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList MessageListModel::mimeTypes() const
{
    return {};
}

QMimeData* MessageListModel::mimeData(const QModelIndexList& indexes) const
{
    return dragData_ ? dragData_(indexes) : nullptr;
}

void MessageListModel::toggleSort(int column)
{
    // The order flips whichever column is clicked.
    order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, order_);
}

void MessageListModel::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column returns before any layout signal is emitted.
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The Date/Time column sorts by the Sort Date column instead.
    sortColumn_ = column == ColDateTime ? ColSortDate : column;
    order_ = order;
    // Selections and the current item follow their rows to the new places.
    const QModelIndexList before = persistentIndexList();
    const std::vector<uint32_t> old = before.isEmpty() ? std::vector<uint32_t>() : listed_;
    applySort();
    followRows(before, old);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MessageListModel::applySort()
{
    // With no sort column yet (-1) or fewer than two rows, the listing stays as it is.
    if (sortColumn_ < 0 || listed_.size() < 2)
        return;
    listed_ = SortedListing(rows_, listed_, sortColumn_, order_);
}

}  // namespace wren
