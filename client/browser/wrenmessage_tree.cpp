// The main window's left side: the group selector, the tree of places, the
// node click for every kind of node, the scan-flag pop-up and the scans.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/messagelistmodel.h"
#include "client/browser/newmailscan.h"
#include "client/browser/pictures.h"
#include "client/browser/waitinbox.h"
#include "client/browser/wrenmessage.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {
namespace {

constexpr int KeyRole = Qt::UserRole + 1;

const QString kPersonal = QStringLiteral("Personal");
const QString kInbox = QStringLiteral("Inbox");
const QString kInboxAll = QStringLiteral("InboxAll");
const QString kSearch = QStringLiteral("Search");
const QString kSelConf = QStringLiteral("SelConf");
const QString kServerRoot = QStringLiteral("WCFolders");

QString keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

bool isSpecialView(const QString& key)
{
    return key == kInbox || key == kInboxAll || key == kSearch || key == kSelConf;
}

// The conference number of a node key "A12".
int conferenceOfKey(const QString& key)
{
    return key.mid(1).toInt();
}

}  // namespace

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

void WrenMessage::selectNode(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return;
    treeLoading_ = true;
    tree_->setCurrentItem(item);
    item->setSelected(true);
    tree_->scrollToItem(item);
    treeLoading_ = false;
}

QTreeWidgetItem* WrenMessage::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int picture,
                                      int selectedPicture, bool sortedChild)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    QIcon icon;
    for (const QSize& size : {QSize(16, 16), QSize(32, 32)}) {
        icon.addPixmap(TreePicture(picture).pixmap(size), QIcon::Normal);
        icon.addPixmap(TreePicture(selectedPicture).pixmap(size), QIcon::Selected);
    }
    item->setIcon(0, icon);
    if (!parent) {
        tree_->addTopLevelItem(item);
    } else if (sortedChild) {
        // Children of the personal root stand in alphabetical order of their texts.
        int at = 0;
        while (at < parent->childCount() &&
               QString::compare(parent->child(at)->text(0), text, Qt::CaseInsensitive) <= 0)
            ++at;
        parent->insertChild(at, item);
    } else {
        parent->addChild(item);
    }
    nodes_.insert(key, item);
    return item;
}

void WrenMessage::groupSelectorClick()
{
    const QString text = combo1_->currentText();
    state_.ConfGroup = 0;
    if (text == QLatin1String("(Configured)")) {
        state_.ConfiguredOnlyMode = true;
        state_.PersonalOnlyMode = false;
    } else if (text == QLatin1String("(Personal)")) {
        state_.PersonalOnlyMode = true;
        state_.ConfiguredOnlyMode = false;
    } else {
        state_.ConfiguredOnlyMode = false;
        state_.PersonalOnlyMode = false;
        if (text != QLatin1String("(All)") && text != QLatin1String("(WINS/Personal)"))
            state_.ConfGroup = text.section(QLatin1Char('.'), 0, 0).trimmed().toInt();
    }
    reloadTree();
}

void WrenMessage::reloadTree()
{
    state_.CurrentItemText.clear();
    state_.CurrentConf.clear();
    treeLoading_ = true;
    tree_->clear();
    nodes_.clear();
    clearPreview();
    BusyCursor busy;
    model_->clear();

    const int group = state_.ConfGroup;
    int c = server_.GetFirstConference(group, 0);

    QTreeWidgetItem* personal = addNode(nullptr, kPersonal, QStringLiteral("Personal Folders"), 1, 1, false);
    addNode(personal, kInbox, QStringLiteral("Inbox (New Mail)"), 15, 15, true);
    addNode(personal, kInboxAll, QStringLiteral("Inbox (All Mail)"), 15, 15, true);
    addNode(personal, kSearch, QStringLiteral("Search"), 14, 14, true);
    addNode(personal, kSelConf, QStringLiteral("Selected Conferences (All)"), 12, 12, true);

    int count = 0;
    if (!state_.PersonalOnlyMode) {
        QTreeWidgetItem* root = addNode(nullptr, kServerRoot, QStringLiteral("WINS - Folders"), 1, 1, false);
        wcsrv::TUser user;
        const uint32_t userId = LookUpUser(server_, state_.MyName, pages_, user) ? user.Id : 0;
        const int sent = state_.Settings.SentConfNumber, kill = state_.Settings.KillConfNumber;
        while (c >= 0) {
            ++count;
            wcsrv::TConfDesc desc;
            const int number = c;
            c = server_.GetNextConference(group, 0, number);
            if (!server_.vbGetConfDesc(number, desc))
                continue;
            if (state_.ConfiguredOnlyMode && server_.GetUserConfFlags(userId, number) == 0)
                continue;
            int normal = 4, selected = 5;
            if (!state_.ConfiguredOnlyMode) {
                if (sent != 0 && kill != 0) {
                    if (number == sent)
                        normal = selected = 17;
                    else if (number == kill)
                        normal = selected = 16;
                } else if ((sent != 0 && number == sent) || (kill != 0 && number == kill)) {
                    normal = selected = 15;
                }
            }
            addNode(root, QStringLiteral("A") + QString::number(number),
                    QString::number(number) + QStringLiteral(". ") + FieldText(desc.Name, pages_), normal, selected,
                    false);
        }
        root->setExpanded(true);
    }
    personal->setExpanded(true);
    tree_->setCurrentItem(personal);
    personal->setSelected(true);
    state_.ConfCount = count;
    treeLoading_ = false;
}

void WrenMessage::nodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    list_->setFocus();
    const QString key = keyOf(item);
    const bool isConference = item->parent() && keyOf(item->parent()) == kServerRoot;
    const bool isFolder = item->parent() && keyOf(item->parent()) == kPersonal && !isSpecialView(key);

    if (state_.TreeRightClick && item->childCount() == 0) {
        if (isConference) {
            wcsrv::TUser user;
            if (LookUpUser(server_, state_.MyName, pages_, user)) {
                const int flags = server_.GetUserConfFlags(user.Id, conferenceOfKey(key));
                if (flags >= 0 && flags <= 3)
                    for (int v = 0; v < 4; ++v)
                        confFlagItems_[v]->setChecked(v == flags);
                confFlagsMenu_->popup(QCursor::pos());
            }
        } else if (isFolder) {
            state_.TreeRightClick = false;
            return;  // the personal-folder pop-up belongs with the folders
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

    if (key == kInbox || key == kInboxAll || key == kSelConf) {
        state_.CurrentFolderFile.clear();
        const int kind = key == kInbox ? int(ScanKind::MailToMe)
                                       : key == kInboxAll ? int(ScanKind::AllConferences)
                                                          : int(ScanKind::SelectedConferences);
        if (runScan(kind)) {
            setMessageState();
            list_->setFocus();
        } else {
            showNothing();
        }
        return;
    }
    if (key == kSearch) {
        model_->clear();
        setMessageState();
        return;
    }
    if (isConference) {
        setMessageState();
        state_.CurrentFolderFile.clear();
        state_.CurrentFolderKey.clear();
        state_.ListRightClick = false;
        clearPreview();
        {
            BusyCursor busy;
            loadConference(item->text(0).section(QStringLiteral(". "), 0, 0).toInt());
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
    // The two roots, and personal folders until folders are built.
    showNothing();
}

bool WrenMessage::runScan(int kind)
{
    BusyCursor busy;
    WaitInbox progress(this, state_.Settings.PlainBackground);
    emit scanStarted(&progress);
    std::vector<MessageRow> rows;
    list_->setUpdatesEnabled(false);
    clearPreview();
    const bool found = RunNewMailScan(ScanKind(kind), server_, state_, progress, rows);
    model_->setRows(std::move(rows));
    list_->setUpdatesEnabled(true);
    setStatusCount();
    return found;
}

void WrenMessage::setConfFlags(int value)
{
    wcsrv::TUser user;
    if (!LookUpUser(server_, state_.MyName, pages_, user)) {
        InfoBox(QStringLiteral("Error accessing the user record"), QStringLiteral("User Conf Error"), this);
        return;
    }
    const QString key = selectedNodeKey();
    if (!server_.SetUserConfFlags(user.Id, conferenceOfKey(key), value))
        InfoBox(QStringLiteral("Error updating your Conference Flags"), QStringLiteral("Error Updating"), this);
}

void WrenMessage::jumpToNode(const QString& key)
{
    BusyCursor busy;
    if (key == kSearch)
        setNoMessageState(false, false);
    tree_->clearSelection();
    if (QTreeWidgetItem* first = tree_->topLevelItem(0))
        first->setExpanded(true);
    selectNode(key);
    state_.CurrentConf.clear();
    nodeClick(node(key));
}

}  // namespace wren
