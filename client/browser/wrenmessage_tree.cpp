// The main window's left side: the group selector, the tree of places, the
// node click for every kind of node, the scan-flag pop-up and the scans.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/folderview.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/newcounts.h"
#include "client/browser/newmailscan.h"
#include "client/messages/pictures.h"
#include "client/messages/waitinbox.h"
#include "client/browser/wrenmessage.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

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
constexpr int GroupNumberRole = Qt::UserRole + 2;

bool showsCount(NodeKind kind)
{
    return kind == NodeKind::Conference || kind == NodeKind::Inbox || kind == NodeKind::InboxAll;
}

// Other nodes keep their text as it is (a folder may be renamed).
QString plainTextOf(const QTreeWidgetItem* item)
{
    const QVariant plain = item->data(0, PlainTextRole);
    return plain.isValid() ? plain.toString() : item->text(0);
}

QString keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

NodeKind kindOf(const QTreeWidgetItem* item)
{
    return item ? NodeKind(item->data(0, KindRole).toInt()) : NodeKind::PersonalRoot;
}

int numberOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, NumberRole).toInt() : 0;
}

QIcon nodeIcon(TreePic picture, TreePic selectedPicture)
{
    QIcon icon;
    for (const QSize& size : {QSize(16, 16), QSize(32, 32)}) {
        icon.addPixmap(TreePicture(picture).pixmap(size), QIcon::Normal);
        icon.addPixmap(TreePicture(selectedPicture).pixmap(size), QIcon::Selected);
    }
    return icon;
}

}  // namespace

QString WrenMessage::nodeKey(const QTreeWidgetItem* item)
{
    return keyOf(item);
}

NodeKind WrenMessage::nodeKind(const QTreeWidgetItem* item)
{
    return kindOf(item);
}

QTreeWidgetItem* WrenMessage::node(const QString& key) const
{
    return nodes_.value(key);
}

QTreeWidgetItem* WrenMessage::selectedNode() const
{
    const auto selected = tree_->selectedItems();
    return selected.isEmpty() ? tree_->currentItem() : selected.first();
}

QString WrenMessage::selectedNodeKey() const
{
    return keyOf(selectedNode());
}

NodeKind WrenMessage::selectedNodeKind() const
{
    return kindOf(selectedNode());
}

void WrenMessage::selectNode(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return;
    tree_->setCurrentItem(item);
    item->setSelected(true);
    tree_->scrollToItem(item);
}

void WrenMessage::fillGroupSelector()
{
    for (const GroupItem& g : LoadGroupItems(server_, pages_)) {
        combo1_->addItem(TreePicture(TreePic::Root), g.Text);
        combo1_->setItemData(combo1_->count() - 1, int(g.Kind), GroupKindRole);
        combo1_->setItemData(combo1_->count() - 1, g.Number, GroupNumberRole);
    }
}

void WrenMessage::groupSelectorClick()
{
    const int i = combo1_->currentIndex();
    const GroupChoice choice =
        ChooseGroup(GroupItemKind(combo1_->itemData(i, GroupKindRole).toInt()), combo1_->itemData(i, GroupNumberRole).toInt());
    state_.ConfGroup = choice.ConfGroup;
    state_.ConfiguredOnlyMode = choice.ConfiguredOnlyMode;
    state_.PersonalOnlyMode = choice.PersonalOnlyMode;
    reloadTree();
}

void WrenMessage::reloadTree()
{
    state_.CurrentItemText.clear();
    state_.CurrentConf.clear();
    tree_->clear();
    nodes_.clear();
    clearPreview();
    BusyCursor busy;
    model_->clear();

    const TreeNodes tree = LoadTreeNodes(server_, state_, pages_, programDir_);
    QTreeWidgetItem* root = nullptr;
    for (const TreeNode& n : tree.Nodes) {
        const bool isRoot = n.Kind == NodeKind::PersonalRoot || n.Kind == NodeKind::ServerRoot;
        QTreeWidgetItem* item = insertTreeNode(n, isRoot ? nullptr : root);
        if (isRoot)
            root = item;
    }
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        tree_->topLevelItem(i)->setExpanded(true);
    QTreeWidgetItem* personal = tree_->topLevelItem(0);
    tree_->setCurrentItem(personal);
    personal->setSelected(true);
    state_.ConfCount = tree.ConfCount;
    // The counts come after the window shows: on a large base they are the
    // slow part of a reload, and the tree is usable without them.
    scheduleNewCounts();
}

void WrenMessage::scheduleNewCounts()
{
    if (countsPending_)
        return;
    countsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (countsPending_)
            refreshNewCounts();
    });
}

QTreeWidgetItem* WrenMessage::insertTreeNode(const TreeNode& n, QTreeWidgetItem* parent)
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

void WrenMessage::removeTreeNode(const QString& key)
{
    delete nodes_.take(key);
}

void WrenMessage::nodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    list_->setFocus();
    const QString key = keyOf(item);
    const NodeKind kind = kindOf(item);

    if (state_.TreeRightClick && item->childCount() == 0) {
        if (kind == NodeKind::Conference) {
            wcsrv::TUser user;
            if (LookUpUser(server_, state_.MyName, pages_, user)) {
                const int flags = server_.GetUserConfFlags(user.Id, numberOf(item));
                if (flags >= 0 && flags <= 3)
                    for (int v = 0; v < 4; ++v)
                        confFlagItems_[v]->setChecked(v == flags);
                // Like every pop-up here it holds the keyboard until it closes;
                // then the conference opens.
                confFlagsMenu_->exec(QCursor::pos());
            }
        } else if (kind == NodeKind::Folder) {
            state_.TreeRightClick = false;
            folderMenu_->popup(QCursor::pos());
            return;
        }
    }
    state_.TreeRightClick = false;
    if (key == state_.CurrentConf) {
        list_->setFocus();
        return;
    }
    state_.CurrentItemText.clear();
    state_.CurrentConf = key;

    auto showNothing = [this] {
        setToolEnabled(ABKilla, false);
        setToolEnabled(ABDownload, false);
        setNoMessageState(false, false);
        model_->clear();
    };

    if (kind == NodeKind::Inbox || kind == NodeKind::InboxAll || kind == NodeKind::SelConf) {
        state_.CurrentFolderFile.clear();
        const ScanKind scan = kind == NodeKind::Inbox      ? ScanKind::MailToMe
                              : kind == NodeKind::InboxAll ? ScanKind::AllConferences
                                                           : ScanKind::SelectedConferences;
        if (runScan(scan)) {
            setMessageState();
            list_->setFocus();
        } else {
            showNothing();
        }
        return;
    }
    if (kind == NodeKind::Search) {
        model_->clear();
        setMessageState();
        emit searchChosen();
        return;
    }
    if (kind == NodeKind::Folder) {
        showFolder(item);
        return;
    }
    if (kind == NodeKind::Conference) {
        setMessageState();
        state_.CurrentFolderFile.clear();
        state_.CurrentFolderKey.clear();
        state_.ListRightClick = false;
        clearPreview();
        {
            BusyCursor busy;
            loadConference(numberOf(item));
        }
        setStatusCount();
        if (model_->rowCount() > 0 && !state_.ReselectPending) {
            selectOnly(0);
            list_->setFocus();
            itemClick(0);
        }
        updatePrevNextAtStart(false);
        updatePrevNextAtEnd(false);
        return;
    }
    // The two roots.
    showNothing();
}

void WrenMessage::showFolder(QTreeWidgetItem* item)
{
    FolderDamage damage;
    {
        BusyCursor busy;
        state_.CurrentFolderFile.clear();
        state_.CurrentFolderKey = keyOf(item).trimmed();
        FolderView view = ListFolderView(programDir_, state_.CurrentFolderKey);
        state_.CurrentFolderFile = view.FolderFile;
        setPreviewText(QString());
        model_->setRows(std::move(view.Rows));
        setToolEnabled(ABKilla, false);
        setToolEnabled(ABDownload, false);
        setNoMessageState(view.Listed, view.Listed);
        damage = std::move(view.Damage);
    }
    if (!damage.Text.isEmpty())
        prompts().detailedInfoBox(damage.Text, QStringLiteral("Damaged Folder"), damage.Details, this);
    setStatusCount();
    if (model_->rowCount() > 0) {
        selectOnly(0);
        list_->setFocus();
        itemClick(0);
        list_->setFocus();
    }
}

bool WrenMessage::runScan(ScanKind kind)
{
    BusyCursor busy;
    WaitInbox progress(this, state_.Settings.PlainBackground);
    emit scanStarted(&progress);
    std::vector<MessageRow> rows;
    list_->setUpdatesEnabled(false);
    clearPreview();
    const bool found = RunNewMailScan(kind, server_, state_, progress, rows);
    model_->setRows(std::move(rows));
    list_->setUpdatesEnabled(true);
    setStatusCount();
    refreshNewCounts();
    return found;
}

void WrenMessage::refreshConferencePictures()
{
    for (QTreeWidgetItem* item : std::as_const(nodes_)) {
        if (kindOf(item) != NodeKind::Conference)
            continue;
        const auto [picture, selected] =
            ConferencePictures(numberOf(item), state_.Settings, state_.ConfiguredOnlyMode);
        item->setIcon(0, nodeIcon(picture, selected));
    }
}

void WrenMessage::refreshNewCounts()
{
    countsPending_ = false;
    NewCounts counts;
    if (state_.Settings.ShowNewCounts)
        counts = LoadNewCounts(server_, state_.MyName, pages_);
    for (QTreeWidgetItem* item : std::as_const(nodes_)) {
        const NodeKind kind = kindOf(item);
        if (!showsCount(kind))
            continue;
        const QString plain = plainTextOf(item);
        const int count = NodeCount(counts, kind, numberOf(item));
        const QString text = CountedNodeText(plain, count);
        if (item->text(0) != text)
            item->setText(0, text);
        item->setToolTip(0, text);  // the whole name, when a narrow pane cuts it
        item->setData(0, Qt::AccessibleTextRole, CountedNodeName(plain, kind, count));
    }
}

void WrenMessage::setConfFlags(int value)
{
    wcsrv::TUser user;
    if (!LookUpUser(server_, state_.MyName, pages_, user)) {
        InfoBox(QStringLiteral("Error accessing the user record"), QStringLiteral("User Conf Error"), this);
        return;
    }
    if (!server_.SetUserConfFlags(user.Id, numberOf(selectedNode()), value))
        InfoBox(QStringLiteral("Error updating your Conference Flags"), QStringLiteral("Error Updating"), this);
    else
        refreshNewCounts();  // the inboxes count only the conferences scanned
}

void WrenMessage::jumpToNode(NodeKind kind)
{
    BusyCursor busy;
    const QString key = NodeKey(kind);
    if (kind == NodeKind::Search)
        setNoMessageState(false, false);
    tree_->clearSelection();
    if (QTreeWidgetItem* first = tree_->topLevelItem(0))
        first->setExpanded(true);
    selectNode(key);
    state_.CurrentConf.clear();
    nodeClick(node(key));
}

}  // namespace wren
