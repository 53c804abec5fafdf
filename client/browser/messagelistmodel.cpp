#include "client/browser/messagelistmodel.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <algorithm>
#include <functional>
#include <numeric>

#include "client/browser/pictures.h"
#include "client/folders/folderstore.h"

namespace wren {

MessageListModel::MessageListModel(QObject* parent) : QAbstractTableModel(parent) {}

int MessageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString MessageListModel::cellText(const MessageRow& row, int column)
{
    if (row.inFolder) {
        switch (column) {
        case ColNumber:
            return QString::number(row.number);
        case ColConf:
        case ColSize:
            return QStringLiteral("*");
        case ColDateTime:
            return FolderDateTimeText(row.folderDate);
        case ColSortDate:
            return FolderSortDateText(row.folderDate);
        }
    }
    switch (column) {
    case ColNumber:
        return NumberText(row.number);
    case ColConf:
        return QString::number(row.conference);
    case ColDateTime:
        return DateTimeText(row.msgTime);
    case ColSize:
        return SizeText(row.size);
    case ColTo:
        return row.to;
    case ColFrom:
        return row.from;
    case ColSubject:
        return row.subject;
    case ColSortDate:
        return SortDateText(row.msgTime);
    }
    return {};
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const MessageRow& r = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, index.column());
    case Qt::DecorationRole:
        if (index.column() == ColNumber)
            return ListPicture(r.picture);
        return {};
    case Qt::ForegroundRole:
        // Dimmed entries, and hidden ones while ignored messages are shown.
        if (const TwitMark mark = marks_[std::size_t(index.row())]; mark == TwitMark::Dim || mark == TwitMark::Hide)
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::AccessibleTextRole:
        if (index.column() == ColNumber && r.inFolder)
            return cellText(r, ColNumber);
        if (index.column() == ColNumber)
            return QStringLiteral("%1%2").arg(NumberText(r.number),
                                             r.received ? tr(", read") : tr(", unread")) +
                   (r.hasAttachment ? tr(", attachment") : QString()) +
                   (marks_[std::size_t(index.row())] != TwitMark::None ? tr(", ignored") : QString());
        return cellText(r, index.column());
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
    static const char* const headers[ColumnCount] = {"Msg #", "C ", "Date/Time", "Size",
                                                     "To",    "From", "Subject", "Sort Date"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(headers[section]) : QVariant();
}

void MessageListModel::setRows(std::vector<MessageRow> rows)
{
    beginResetModel();
    std::vector<std::size_t> loadOrder(rows.size());
    std::iota(loadOrder.begin(), loadOrder.end(), std::size_t(0));
    filterRows(std::move(rows), std::move(loadOrder));
    applySort();
    endResetModel();
}

void MessageListModel::filterRows(std::vector<MessageRow> rows, std::vector<std::size_t> loadOrder)
{
    const TwitMarks result = ApplyTwitList(twits_, rows);
    hiddenCount_ = result.hidden;
    rows_.clear();
    marks_.clear();
    loadOrder_.clear();
    hidden_.clear();
    rows_.reserve(rows.size() - (showIgnored_ ? 0 : std::size_t(result.hidden)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (result.marks[i] == TwitMark::Hide && !showIgnored_) {
            hidden_.emplace_back(loadOrder[i], std::move(rows[i]));
            continue;
        }
        rows_.push_back(std::move(rows[i]));
        marks_.push_back(result.marks[i]);
        loadOrder_.push_back(loadOrder[i]);
    }
}

void MessageListModel::refilter()
{
    // Back into load order (listed rows keep what happened to them, such as
    // being marked read or removed), then filtered and sorted again.
    std::vector<std::pair<std::size_t, MessageRow>> all = std::move(hidden_);
    all.reserve(all.size() + rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        all.emplace_back(loadOrder_[i], std::move(rows_[i]));
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MessageRow> rows;
    std::vector<std::size_t> loadOrder;
    rows.reserve(all.size());
    loadOrder.reserve(all.size());
    for (auto& [position, row] : all) {
        loadOrder.push_back(position);
        rows.push_back(std::move(row));
    }
    beginResetModel();
    filterRows(std::move(rows), std::move(loadOrder));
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
    if (show == showIgnored_)
        return;
    showIgnored_ = show;
    refilter();
}

TwitMark MessageListModel::twitMark(int r) const
{
    return r >= 0 && r < int(marks_.size()) ? marks_[std::size_t(r)] : TwitMark::None;
}

void MessageListModel::clear()
{
    setRows({});
}

void MessageListModel::removeRowsAt(std::vector<int> positions)
{
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // From the bottom up, so the positions still to remove keep their place.
    for (int r : positions) {
        if (r < 0 || r >= int(rows_.size()))
            continue;
        beginRemoveRows({}, r, r);
        rows_.erase(rows_.begin() + r);
        marks_.erase(marks_.begin() + r);
        loadOrder_.erase(loadOrder_.begin() + r);
        endRemoveRows();
    }
}

void MessageListModel::markRead(int r)
{
    if (r < 0 || r >= int(rows_.size()))
        return;
    MessageRow& row = rows_[std::size_t(r)];
    row.received = true;
    if (!row.hasAttachment)
        row.picture = ListPic::Read;
    // Both the picture and the text a screen reader announces change.
    emit dataChanged(index(r, ColNumber), index(r, ColNumber), {Qt::DecorationRole, Qt::AccessibleTextRole});
}

int MessageListModel::findItem(const QString& itemText, int conference) const
{
    bool ok = false;
    const int number = itemText.trimmed().toInt(&ok);
    if (!ok)
        return -1;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].number == number && (conference < 0 || rows_[i].conference == conference))
            return int(i);
    return -1;
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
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
    order_ = order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, order_);
}

void MessageListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortColumn_ = column == ColDateTime ? ColSortDate : column;
    order_ = order;
    // Selections and the current item follow their rows to the new places.
    const QModelIndexList before = persistentIndexList();
    const std::vector<std::size_t> moved = applySort();
    if (!moved.empty()) {
        std::vector<int> newRow(moved.size());
        for (std::size_t to = 0; to < moved.size(); ++to)
            newRow[moved[to]] = int(to);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.append(index(newRow[std::size_t(i.row())], i.column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<std::size_t> MessageListModel::applySort()
{
    if (sortColumn_ < 0 || rows_.size() < 2)
        return {};
    // Sort by the cells' texts, as the list shows them: numbers compare as text.
    std::vector<QString> keys(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        keys[i] = cellText(rows_[i], sortColumn_);
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const bool ascending = order_ == Qt::AscendingOrder;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = QString::compare(keys[a], keys[b], Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    std::vector<MessageRow> sortedRows;
    std::vector<TwitMark> sortedMarks;
    std::vector<std::size_t> sortedLoadOrder;
    sortedRows.reserve(rows_.size());
    sortedMarks.reserve(rows_.size());
    sortedLoadOrder.reserve(rows_.size());
    for (std::size_t i : order) {
        sortedRows.push_back(std::move(rows_[i]));
        sortedMarks.push_back(marks_[i]);
        sortedLoadOrder.push_back(loadOrder_[i]);
    }
    rows_ = std::move(sortedRows);
    marks_ = std::move(sortedMarks);
    loadOrder_ = std::move(sortedLoadOrder);
    return order;
}

}  // namespace wren
