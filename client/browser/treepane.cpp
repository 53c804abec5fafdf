/*
 * Builds the left pane: a group combo above a one-column tree whose items carry their key, kind
 * and number in user roles. Items are also indexed by key in nodes_, so the window can find,
 * select, relabel or remove them. setNodes rebuilds the tree from a flat list in which each root
 * becomes the parent of the non-root nodes that follow it. addNode keeps sorted children in
 * case-insensitive order of their plain text. showCounts relabels conference and inbox nodes from
 * the plain text stored apart, so repeated calls never stack counts. Keyboard moves in the tree
 * emit nodeChosen as a click does.
 */
#include "client/browser/treepane.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/browser/columnwidths.h"
#include "client/browser/keyboardmoves.h"
#include "client/browser/newcounts.h"
#include "client/core/settingforms.h"
#include "client/messages/pictures.h"

namespace wren {
namespace {

// What a tree node carries besides its text: its key, kind and number.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int KindRole = Qt::UserRole + 2;
constexpr int NumberRole = Qt::UserRole + 3;
// The text of a node that shows a count, without the count.
constexpr int PlainTextRole = Qt::UserRole + 4;
// What a group selector item carries: its kind and group number.
constexpr int GroupKindRole = Qt::UserRole + 1;
// The group roles repeat the tree's values, but they are set on combo items and never on tree
// items, so they do not clash.
constexpr int GroupNumberRole = Qt::UserRole + 2;

bool showsCount(NodeKind kind)
{
    return kind == NodeKind::Conference || kind == NodeKind::Inbox || kind == NodeKind::InboxAll;
}

// Other nodes keep their text as it is (a folder may be renamed).
QString plainTextOf(const QTreeWidgetItem* item)
{
    // Only counted kinds get PlainTextRole (set in addNode); every other node answers with its
    // current text, so a renamed folder sorts by its new name.
    const QVariant plain = item->data(0, PlainTextRole);
    return plain.isValid() ? plain.toString() : item->text(0);
}

QIcon nodeIcon(TreePic picture, TreePic selectedPicture)
{
    QIcon icon;
    // A 16 and a 32 pixel version of each picture is added; the selected picture is the one Qt
    // draws while the node is selected.
    for (const QSize& size : {QSize(16, 16), QSize(32, 32)}) {
        icon.addPixmap(TreePicture(picture).pixmap(size), QIcon::Normal);
        icon.addPixmap(TreePicture(selectedPicture).pixmap(size), QIcon::Selected);
    }
    return icon;
}

}  // namespace

TreePane::TreePane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TreePane"));
    auto* tv = new QVBoxLayout(this);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(2);
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("Combo1"));
    groups_->setAccessibleName(QStringLiteral("Conference group"));
    // activated fires only on a user's choice, so the setCurrentIndex calls made while loading do
    // not emit groupChosen.
    connect(groups_, &QComboBox::activated, this, &TreePane::groupChosen);
    tv->addWidget(groups_);
    auto* tree = new KeyboardMoveView<QTreeWidget>(this);
    tree_ = tree;
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setAccessibleName(QStringLiteral("Conferences"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIconSize(QSize(16, 16));
    // A long name gives way in its middle, so the count at its end stays readable.
    tree_->setTextElideMode(Qt::ElideMiddle);
    tree_->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(tree_, &QTreeWidget::itemClicked, this, &TreePane::nodeChosen);
    // Keyboard moves open the node as a click does.
    tree->keyboardMoved = [this] { emit nodeChosen(tree_->currentItem()); };
    tv->addWidget(tree_, 1);
}

void TreePane::setGroups(const std::vector<GroupItem>& groups)
{
    for (const GroupItem& g : groups) {
        // Nothing is cleared first, so each call appends; right after addItem the new item's index
        // is count() - 1.
        groups_->addItem(TreePicture(TreePic::Root), g.Text);
        groups_->setItemData(groups_->count() - 1, int(g.Kind), GroupKindRole);
        groups_->setItemData(groups_->count() - 1, g.Number, GroupNumberRole);
    }
}

GroupChoice TreePane::chosenGroup() const
{
    const int i = groups_->currentIndex();
    // With no current item (index -1) both itemData calls give invalid variants, which toInt turns
    // into 0.
    return ChooseGroup(GroupItemKind(groups_->itemData(i, GroupKindRole).toInt()),
                       groups_->itemData(i, GroupNumberRole).toInt());
}

void TreePane::setNodes(const std::vector<TreeNode>& nodes)
{
    tree_->clear();
    nodes_.clear();
    QTreeWidgetItem* root = nullptr;
    // root starts null, so a non-root node that comes before any root is added as top level,
    // unless it is a folder, which addNode places under the personal root.
    for (const TreeNode& n : nodes) {
        const bool isRoot = n.Kind == NodeKind::PersonalRoot || n.Kind == NodeKind::ServerRoot;
        QTreeWidgetItem* item = addNode(n, isRoot ? nullptr : root);
        if (isRoot)
            root = item;
    }
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        tree_->topLevelItem(i)->setExpanded(true);
    // The first top-level node becomes both current and selected, so selected() returns it before
    // any click.
    if (QTreeWidgetItem* personal = tree_->topLevelItem(0)) {
        tree_->setCurrentItem(personal);
        personal->setSelected(true);
    }
}

QTreeWidgetItem* TreePane::addNode(const TreeNode& n, QTreeWidgetItem* parent)
{
    if (!parent && n.Kind == NodeKind::Folder)
        parent = node(NodeKey(NodeKind::PersonalRoot));
    auto* item = new QTreeWidgetItem;
    item->setText(0, n.Text);
    if (showsCount(n.Kind))
        item->setData(0, PlainTextRole, n.Text);
    item->setData(0, KeyRole, n.Key);
    item->setData(0, KindRole, int(n.Kind));
    item->setData(0, NumberRole, n.Number);
    item->setIcon(0, nodeIcon(n.Picture, n.SelectedPicture));
    if (!parent) {
        tree_->addTopLevelItem(item);
    } else if (n.SortedChild) {
        // Linear scan that places the node after every child whose plain text compares less or
        // equal, ignoring case, so equal names keep their order of insertion. For example,
        // children "alpha" and "Gamma" with new "beta" give at = 1.
        int at = 0;
        while (at < parent->childCount() &&
               QString::compare(plainTextOf(parent->child(at)), n.Text, Qt::CaseInsensitive) <= 0)
            ++at;
        parent->insertChild(at, item);
    } else {
        parent->addChild(item);
    }
    nodes_.insert(n.Key, item);
    return item;
}

void TreePane::removeNode(const QString& key)
{
    // take() removes the key and returns the item, or null for an unknown key; deleting a
    // QTreeWidgetItem also takes it and its children out of the tree.
    delete nodes_.take(key);
}

QString TreePane::keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

NodeKind TreePane::kindOf(const QTreeWidgetItem* item)
{
    // A null item reads as PersonalRoot, and numberOf gives 0 for it.
    return item ? NodeKind(item->data(0, KindRole).toInt()) : NodeKind::PersonalRoot;
}

int TreePane::numberOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, NumberRole).toInt() : 0;
}

QTreeWidgetItem* TreePane::selected() const
{
    const auto items = tree_->selectedItems();
    return items.isEmpty() ? tree_->currentItem() : items.first();
}

void TreePane::selectNode(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return;
    tree_->setCurrentItem(item);
    item->setSelected(true);
    tree_->scrollToItem(item);
}

void TreePane::selectOnly(const QString& key)
{
    // Clearing first leaves the key's node as the only selected one, since selectNode only adds to
    // the selection.
    tree_->clearSelection();
    if (QTreeWidgetItem* first = tree_->topLevelItem(0))
        first->setExpanded(true);
    selectNode(key);
}

void TreePane::showCounts(const NewCounts& counts)
{
    for (QTreeWidgetItem* item : std::as_const(nodes_)) {
        const NodeKind kind = kindOf(item);
        if (!showsCount(kind))
            continue;
        const QString plain = plainTextOf(item);
        const int count = NodeCount(counts, kind, numberOf(item));
        const QString text = CountedNodeText(plain, count);
        // The text is written only when it differs, sparing a relabel and repaint of unchanged
        // nodes.
        if (item->text(0) != text)
            item->setText(0, text);
        item->setToolTip(0, text);  // the whole name, when a narrow pane cuts it
        // The accessible name is built separately from the visible text, with the node's kind, so
        // screen readers get a spoken form of the count.
        item->setData(0, Qt::AccessibleTextRole, CountedNodeName(plain, kind, count));
    }
}

void TreePane::showConferencePictures(const SettingsValues& settings, bool configuredOnly)
{
    for (QTreeWidgetItem* item : std::as_const(nodes_)) {
        if (kindOf(item) != NodeKind::Conference)
            continue;
        // Each conference node's pictures are chosen from its number and the settings; other kinds
        // keep their icons.
        const auto [picture, selected] = ConferencePictures(numberOf(item), settings, configuredOnly);
        item->setIcon(0, nodeIcon(picture, selected));
    }
}

std::pair<int, int> TreePane::applyLook(const SettingsValues& s)
{
    const int iconWidth = tree_->iconSize().width();
    // The width fitted to the old font is measured before the font changes; applyFonts compares it
    // with the pane's shown width to decide whether to follow the new fitted width.
    const int before = FittedTreeWidth(tree_->font(), tree_->indentation(), iconWidth);
    tree_->setFont(TreeFont(s));
    QPalette tp = tree_->palette();
    tp.setColor(QPalette::Base, s.TreeBackColor);
    tree_->setPalette(tp);
    return {before, FittedTreeWidth(tree_->font(), tree_->indentation(), iconWidth)};
}

}  // namespace wren
