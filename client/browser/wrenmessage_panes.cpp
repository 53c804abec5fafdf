// The main window's panes: the tree pane with the group selector, the list
// pane with its filter bar, and the preview pane with its header panel.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/browser/keyboardmoves.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/browser/columnwidths.h"
#include "common/ui/windowhelpers.h"

namespace wren {
namespace {

// Builds a bold caption label owned by parent. The preview header uses it for its "To:", "From:",
// "Attach:" and "Flags:" captions.
QWidget* fieldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Creates the bar under parent but does not place it; buildPanes adds filterBar_ to the list
// pane's layout. Left to right it holds five filter boxes, the Snoop box, a stretch, and the
// last-read label at the right edge.
void WrenMessage::buildFilterBar(QWidget* parent)
{
    filterBar_ = new QWidget(parent);
    filterBar_->setObjectName(QStringLiteral("FilterBar"));
    // Like a panel, the bar clips its boxes rather than forcing the list pane
    // (and so the window) wider than the user made it.
    filterBar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(filterBar_);
    row->setContentsMargins(4, 2, 4, 2);
    // Each entry gives a box's caption, tooltip and object name. Its position is the index stored
    // in filters_ and passed to filterClicked, so reordering entries changes which filter index
    // each box reports.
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
    // The bound of 5 must match the table's five entries.
    for (int i = 0; i < 5; ++i) {
        filters_[i] = new QCheckBox(QString::fromLatin1(boxes[i].caption), filterBar_);
        filters_[i]->setToolTip(QString::fromLatin1(boxes[i].tip));
        filters_[i]->setObjectName(QString::fromLatin1(boxes[i].name));
        // i is captured by value, so each box reports its own index. QCheckBox::clicked fires only
        // on user activation, not on setChecked. That is why toggleTodayOnly calls filterClicked
        // itself.
        connect(filters_[i], &QCheckBox::clicked, this, [this, i] { filterClicked(i); });
        row->addWidget(filters_[i]);
    }
    snoop_ = new QCheckBox(QStringLiteral("Snoop?"), filterBar_);
    snoop_->setObjectName(QStringLiteral("SnoopCheck"));
    snoop_->setToolTip(QStringLiteral("Snoop Mode.  Do not mark as read"));
    connect(snoop_, &QCheckBox::clicked, this, &WrenMessage::snoopClicked);
    row->addWidget(snoop_);
    // The stretch absorbs spare width, keeping the label at the far right and the boxes packed on
    // the left.
    row->addStretch();
    // Shows "N/A" until its text is replaced.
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

// The panel is created without a parent; buildPanes adds it to rightSplitter_, which takes it as a
// child. Top to bottom it holds a header panel (caption bar, then a grid of four fields beside a
// hidden URL button) and the read-only message text, which gets all spare height.
void WrenMessage::buildPreview()
{
    previewPanel_ = new QWidget;
    previewPanel_->setObjectName(QStringLiteral("myMSGBar"));
    auto* v = new QVBoxLayout(previewPanel_);
    // With zero margins and spacing, the header sits flush against the message text.
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    headerPanel_ = new QWidget(previewPanel_);
    headerPanel_->setObjectName(QStringLiteral("PreviewHeader"));
    // With autofill on, the panel paints its palette's Window colour instead of showing through.
    headerPanel_->setAutoFillBackground(true);
    auto* hv = new QVBoxLayout(headerPanel_);
    hv->setContentsMargins(0, 0, 4, 4);
    hv->setSpacing(2);
    captionBar_ = new QLabel(QStringLiteral("Current Conference ()"), headerPanel_);
    captionBar_->setObjectName(QStringLiteral("CaptionBar"));
    NameValueLabel(captionBar_, QStringLiteral("Current conference"));
    // Autofill is needed for the navy Window colour set below to be painted; without it only the
    // white text would change.
    captionBar_->setAutoFillBackground(true);
    QPalette cp = captionBar_->palette();
    cp.setColor(QPalette::Window, QColor(0, 0, 128));
    cp.setColor(QPalette::WindowText, Qt::white);
    captionBar_->setPalette(cp);
    QFont cf = captionBar_->font();
    cf.setBold(true);
    captionBar_->setFont(cf);
    captionBar_->setContentsMargins(6, 2, 6, 2);
    hv->addWidget(captionBar_);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    // Each row gives a caption, a field key, a button tooltip (null means no button), and the
    // value's accessible name. The key names the value label and keys headerFields_.
    const struct {
        const char* label;
        const char* name;
        const char* button;
        const char* what;  // what a screen reader calls the value
    } rows[4] = {{"To:", "To", "View the TO users WINS information", "To"},
                 {"From:", "From", "View the FROM users WINS information", "From"},
                 {"Attach:", "Attach", "Download Attachment", "Attachment"},
                 {"Flags:", "Flags", nullptr, "Flags"}};
    // Each row places an optional "…" button in column 0, a bold caption in column 1, and a
    // selectable value label in column 2. The Flags row has no button, so its column 0 stays
    // empty.
    for (int r = 0; r < 4; ++r) {
        if (rows[r].button) {
            auto* b = new QToolButton(headerPanel_);
            b->setText(QStringLiteral("…"));
            b->setToolTip(QString::fromLatin1(rows[r].button));
            b->setAccessibleName(QString::fromLatin1(rows[r].button));
            b->setAutoRaise(true);
            const QString field = QString::fromLatin1(rows[r].name);
            // The Attach button stays disabled and is never connected, so only To and From open
            // anything.
            if (field == QLatin1String("Attach"))
                b->setEnabled(false);  // attachments come with later work
            else
                connect(b, &QToolButton::clicked, this, [this, field] { previewUserInformation(field); });
            grid->addWidget(b, r, 0);
        }
        grid->addWidget(fieldLabel(QString::fromLatin1(rows[r].label), headerPanel_), r, 1);
        auto* value = new QLabel(headerPanel_);
        // For example, "To" gives the object name "PreviewTo".
        value->setObjectName(QStringLiteral("Preview%1").arg(QString::fromLatin1(rows[r].name)));
        NameValueLabel(value, QString::fromLatin1(rows[r].what));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        grid->addWidget(value, r, 2);
        // Lookups in headerFields_ must use the same keys: "To", "From", "Attach", "Flags".
        headerFields_.insert(QString::fromLatin1(rows[r].name), value);
    }
    // Only column 2 stretches, so long values get the extra width while buttons and captions stay
    // compact.
    grid->setColumnStretch(2, 1);
    urlButton_ = new QPushButton(QStringLiteral("URL's in this message"), headerPanel_);
    urlButton_->setObjectName(QStringLiteral("URLButton"));
    // Hidden at start. It spans rows 0–1 of column 3, top-right aligned.
    urlButton_->hide();
    grid->addWidget(urlButton_, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);
    hv->addLayout(grid);
    v->addWidget(headerPanel_);

    message_ = new QTextEdit(previewPanel_);
    message_->setObjectName(QStringLiteral("Message"));
    // A dynamic property on the widget; it is not used in the code shown.
    message_->setProperty("tag", QStringLiteral("Preview Window"));
    message_->setAccessibleName(QStringLiteral("Message text"));
    message_->setReadOnly(true);
    // setReadOnly resets the interaction flags to mouse-only selection. Setting the flags
    // afterwards adds keyboard selection; if the two calls were swapped, that would be lost.
    message_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    message_->setLineWrapMode(QTextEdit::WidgetWidth);
    message_->setAcceptRichText(false);
    // Stretch 1 gives the message text all spare height in the panel.
    v->addWidget(message_, 1);
}

// Builds the whole central area: a horizontal splitter with the tree pane on the left, and on the
// right a vertical splitter with the list pane above the preview. tree_, list_, model_ and the
// filter and preview widgets exist only after this runs.
void WrenMessage::buildPanes()
{
    auto* central = new QWidget(this);
    auto* cv = new QVBoxLayout(central);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);

    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    // No pane can be dragged down to zero size.
    splitter_->setChildrenCollapsible(false);

    treePane_ = new QWidget(splitter_);
    treePane_->setObjectName(QStringLiteral("TreePane"));
    auto* tv = new QVBoxLayout(treePane_);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(2);
    combo1_ = new QComboBox(treePane_);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setAccessibleName(QStringLiteral("Conference group"));
    // activated fires only on a user choice, not when the combo is filled or its index is set in
    // code. So only a real selection reloads the tree.
    connect(combo1_, &QComboBox::activated, this, [this] { groupSelectorClick(); });
    tv->addWidget(combo1_);
    // The local keeps the KeyboardMoveView type so its keyboardMoved hook can be set below.
    auto* tree = new KeyboardMoveView<QTreeWidget>(treePane_);
    tree_ = tree;
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setAccessibleName(QStringLiteral("Conferences"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIconSize(QSize(16, 16));
    // A long name gives way in its middle, so the count at its end stays readable.
    tree_->setTextElideMode(Qt::ElideMiddle);
    // No context-menu event is raised. The viewport's events also pass through this window's event
    // filter, installed next.
    tree_->setContextMenuPolicy(Qt::PreventContextMenu);
    tree_->viewport()->installEventFilter(this);
    // While TreeRightClick is set, the click does not reach nodeClick through this path.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!state_.TreeRightClick)
            nodeClick(item);
    });
    // Keyboard moves open the node as a click does.
    tree->keyboardMoved = [this] { nodeClick(tree_->currentItem()); };
    tv->addWidget(tree_, 1);

    rightSplitter_ = new QSplitter(Qt::Vertical, splitter_);
    rightSplitter_->setObjectName(QStringLiteral("RightSplitter"));
    rightSplitter_->setChildrenCollapsible(false);
    listPane_ = new QWidget(rightSplitter_);
    listPane_->setObjectName(QStringLiteral("myListView"));
    auto* lv = new QVBoxLayout(listPane_);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(0);
    buildFilterBar(listPane_);
    lv->addWidget(filterBar_);

    // The twit list and the show-ignored setting are loaded into the model before it is attached
    // to the view.
    model_ = new MessageListModel(this);
    model_->setTwitList(ReadTwitList());
    model_->setShowIgnored(ReadShowIgnored());
    auto* list = new KeyboardMoveView<QTreeView>(listPane_);
    list_ = list;
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(QStringLiteral("Messages"));
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setItemsExpandable(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setIconSize(QSize(16, 16));
    list_->setContextMenuPolicy(Qt::PreventContextMenu);
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(true);
    // Until a column is clicked the rows stand in the order they came (by
    // number in a conference, newest first from a search): no column claims it.
    list_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Last-section stretching is off, so each of the kListColumns columns keeps its fitted width
    // for the list font.
    list_->header()->setStretchLastSection(false);
    for (int c = 0; c < kListColumns; ++c)
        list_->header()->resizeSection(c, FittedColumnWidth(c, list_->font()));
    // After the model re-sorts, the indicator takes the model's own order, so header and rows
    // always agree.
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        model_->toggleSort(column);
        list_->header()->setSortIndicator(column, model_->sortOrder());
    });
    list_->viewport()->installEventFilter(this);
    connect(list_, &QTreeView::clicked, this, [this](const QModelIndex& index) { itemClick(index.row()); });
    // Only a message the user chose is shown: a click, or a keyboard move.
    // Giving the list the focus (which makes its first row current), reloading
    // it or leaving a view never shows one.
    list->keyboardMoved = [this] { itemClick(list_->currentIndex().row()); };
    // A double click on an empty list does nothing; otherwise it emits readWindowRequested for
    // whoever registered through onEvent.
    connect(list_, &QTreeView::doubleClicked, this, [this] {
        if (model_->rowCount() > 0)
            emit readWindowRequested();
    });
    lv->addWidget(list_, 1);

    // The preview is added after the list pane, so it is index 1 in rightSplitter_.
    buildPreview();
    rightSplitter_->addWidget(previewPanel_);
    // Height gained or lost on resize is split 1:2, a third to the list and two thirds to the
    // preview.
    rightSplitter_->setStretchFactor(0, 1);
    rightSplitter_->setStretchFactor(1, 2);
    // Index 1 is rightSplitter_, so extra window width goes to the list and preview while the tree
    // pane keeps its width.
    splitter_->setStretchFactor(1, 1);
    cv->addWidget(splitter_);
    setCentralWidget(central);
}

}  // namespace wren
