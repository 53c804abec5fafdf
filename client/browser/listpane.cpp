/*
 * Builds the message-list pane: a filter bar of five filter boxes, a "Snoop?" box and a bold
 * last-read label, above a tree view over a MessageListModel. Clicks on the boxes, rows and
 * double-clicks become the pane's signals, and a click on a column header sorts the model and
 * moves the sort indicator. The view's selection is read back as row numbers of the list, with -1
 * for none. The model gets its twit list and show-ignored setting before the view is attached to
 * it.
 */
#include "client/browser/listpane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "client/browser/columnwidths.h"
#include "client/browser/keyboardmoves.h"
#include "client/browser/messagelistmodel.h"
#include "client/core/settingforms.h"
#include "client/startup/mainsettings.h"
#include "client/twit/twitlist.h"
#include "common/ui/windowhelpers.h"

namespace wren {

ListPane::ListPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myListView"));
    auto* lv = new QVBoxLayout(this);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(0);
    buildFilterBar();
    lv->addWidget(filterBar_);

    // Both setters work on a model that is still empty here; setShowIgnored does nothing when the
    // value already matches the model's setting.
    model_ = new MessageListModel(this);
    model_->setTwitList(ReadTwitList());
    model_->setShowIgnored(ReadShowIgnored());
    // The derived type is kept in list so its keyboardMoved callback can be set below, while view_
    // holds it as a plain QTreeView.
    auto* list = new KeyboardMoveView<QTreeView>(this);
    view_ = list;
    view_->setObjectName(QStringLiteral("ListView1"));
    view_->setAccessibleName(QStringLiteral("Messages"));
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    // Uniform heights let Qt size every row from one, which matters for long lists.
    view_->setUniformRowHeights(true);
    view_->setItemsExpandable(false);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setIconSize(QSize(16, 16));
    view_->setContextMenuPolicy(Qt::PreventContextMenu);
    QHeaderView* header = view_->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Until a column is clicked the rows stand in the order they came (by
    // number in a conference, newest first from a search): no column claims it.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    // Each column starts at the width fitted to the view's current font; applyLook refits them
    // when the font changes.
    for (int c = 0; c < kListColumns; ++c)
        header->resizeSection(c, FittedColumnWidth(c, view_->font()));
    // toggleSort flips the order on every click, even on a different column, so the indicator is
    // set from the model's order afterwards rather than from the header's own toggle.
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        model_->toggleSort(column);
        header->setSortIndicator(column, model_->sortOrder());
    });
    // The view's row is the place in the list, which is what rowChosen carries.
    connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& index) { emit rowChosen(index.row()); });
    // Only a message the user chose is shown: a click, or a keyboard move.
    // Giving the list the focus (which makes its first row current), reloading
    // it or leaving a view never shows one.
    list->keyboardMoved = [this] { emit rowChosen(currentRow()); };
    // A double-click on an empty list is ignored.
    connect(view_, &QTreeView::doubleClicked, this, [this] {
        if (model_->rowCount() > 0)
            emit openRequested();
    });
    lv->addWidget(view_, 1);
}

void ListPane::buildFilterBar()
{
    filterBar_ = new QWidget(this);
    filterBar_->setObjectName(QStringLiteral("FilterBar"));
    // Like a panel, the bar clips its boxes rather than forcing the list pane
    // (and so the window) wider than the user made it.
    filterBar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(filterBar_);
    row->setContentsMargins(4, 2, 4, 2);
    // Caption, tool tip and object name of each filter box, in filter-number order.
    const struct {
        const char* caption;
        const char* tip;
        const char* name;
    } boxes[5] = {
        {"To me", "Filter Mail TO you", "SSCheck1"},
        {"From me", "Filter Mail FROM you", "SSCheck2"},
        {"New Mail", "Filter New Mail Only", "SSCheck3"},
        {"Users Only", "Filter mail To/From others only", "SSCheck5"},
        {"Today Only", "View Todays Messages Only", "SSCheck6"},
    };
    // The index i is the filter number that filterClicked carries and filterBox takes, so the
    // table order must match it.
    for (int i = 0; i < 5; ++i) {
        filters_[i] = new QCheckBox(QString::fromLatin1(boxes[i].caption), filterBar_);
        filters_[i]->setToolTip(QString::fromLatin1(boxes[i].tip));
        filters_[i]->setObjectName(QString::fromLatin1(boxes[i].name));
        // clicked fires on user activation only, not when the box is checked from code with
        // setChecked, so setting the boxes programmatically emits no filterClicked.
        connect(filters_[i], &QCheckBox::clicked, this, [this, i] { emit filterClicked(i); });
        row->addWidget(filters_[i]);
    }
    snoop_ = new QCheckBox(QStringLiteral("Snoop?"), filterBar_);
    snoop_->setObjectName(QStringLiteral("SnoopCheck"));
    snoop_->setToolTip(QStringLiteral("Snoop Mode.  Do not mark as read"));
    connect(snoop_, &QCheckBox::clicked, this, &ListPane::snoopClicked);
    row->addWidget(snoop_);
    row->addStretch();
    // Stays "N/A" until setLastRead gives a value.
    lastRead_ = new QLabel(QStringLiteral("Last read:  N/A"), filterBar_);
    NameValueLabel(lastRead_, QStringLiteral("Last read"));
    lastRead_->setObjectName(QStringLiteral("LastReadLabel"));
    QFont f = lastRead_->font();
    f.setBold(true);
    f.setPointSizeF(9.75);
    lastRead_->setFont(f);
    TintText(lastRead_, QColor(0, 0, 192));
    row->addWidget(lastRead_);
}

QCheckBox* ListPane::filterBox(int filter) const
{
    // An out-of-range filter number gives null instead of reading past the five boxes.
    return filter >= 0 && filter < 5 ? filters_[filter] : nullptr;
}

ListFilters ListPane::filters(bool todayOnly) const
{
    // A checked box becomes CheckBoxChecked and an unchecked one 0.
    auto value = [](QCheckBox* b) { return b->isChecked() ? CheckBoxChecked : 0; };
    ListFilters f;
    f.toMe = value(filters_[FilterToMe]);
    f.fromMe = value(filters_[FilterFromMe]);
    f.newMail = value(filters_[FilterNewOnly]);
    f.usersOnly = value(filters_[FilterUsersOnly]);
    // The "Today Only" box is not read; the caller's flag decides.
    f.todayOnly = todayOnly ? CheckBoxChecked : 0;
    return f;
}

void ListPane::setLastRead(const QString& text)
{
    ShowValue(lastRead_, text);
}

QString ListPane::lastReadText() const
{
    return lastRead_->text();
}

int ListPane::firstSelectedRow() const
{
    // Asked at every step through the list: no sort of a large selection.
    int first = -1;
    // One pass keeping the smallest row; an empty selection leaves -1.
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

std::vector<int> ListPane::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted here because the selection model returns rows in selection order, not list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ListPane::currentRow() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool ListPane::isRowSelected(int row) const
{
    // An empty parent index means a top-level row, the only kind this flat list has.
    return view_->selectionModel()->isRowSelected(row, {});
}

void ListPane::selectOnly(int row)
{
    const QModelIndex index = model_->index(row, 0);
    // ClearAndSelect with Rows drops any other selection, selects the whole row and makes it
    // current in one step.
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

void ListPane::applyLook(const SettingsValues& s)
{
    // The font before the change is kept so RefitColumns can rescale the columns from it to the
    // new font.
    const QFont before = view_->font();
    view_->setFont(ListFont(s));
    RefitColumns(view_->header(), before);
    QPalette lp = view_->palette();
    lp.setColor(QPalette::Text, s.ListTextColor);
    lp.setColor(QPalette::Base, s.ListBackColor);
    view_->setPalette(lp);
}

}  // namespace wren
