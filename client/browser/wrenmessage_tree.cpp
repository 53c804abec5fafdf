// What the main window does with its tree: the group chosen, the tree
// loaded, the node click for every kind of node, the scan-flag pop-up, the
// scans and the counts.
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/folderview.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/newcounts.h"
#include "client/browser/newmailscan.h"
#include "client/messages/waitinbox.h"
#include "client/browser/wrenmessage.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

// Returns an empty string when no node is selected.
QString WrenMessage::selectedNodeText() const
{
    const QTreeWidgetItem* item = selectedNode();
    return item ? item->text(0) : QString();
}

// An unknown key is silently ignored.
void WrenMessage::setNodeText(const QString& key, const QString& text)
{
    if (QTreeWidgetItem* item = node(key))
        item->setText(0, text);
}

// Opens the node through nodeClick. If the key is already CurrentConf, nodeClick only focuses the
// list and reloads nothing.
void WrenMessage::showNode(const QString& key)
{
    tree()->clearSelection();
    selectNode(key);
    nodeClick(node(key));
}

void WrenMessage::groupSelectorClick()
{
    const GroupChoice choice = treePane_->chosenGroup();
    state_.ConfGroup = choice.ConfGroup;
    state_.ConfiguredOnlyMode = choice.ConfiguredOnlyMode;
    state_.PersonalOnlyMode = choice.PersonalOnlyMode;
    reloadTree();
}

// Clearing CurrentConf ensures the next click on any node is not mistaken for a repeat. Tree,
// preview and list are all emptied before the new nodes load.
void WrenMessage::reloadTree()
{
    state_.CurrentItemText.clear();
    state_.CurrentConf.clear();
    treePane_->setNodes({});
    clearPreview();
    BusyCursor busy;
    model()->clear();

    const TreeNodes tree = LoadTreeNodes(server_, state_, pages_, programDir_);
    treePane_->setNodes(tree.Nodes);
    state_.ConfCount = tree.ConfCount;
    // The counts come after the window shows: on a large base they are the
    // slow part of a reload, and the tree is usable without them.
    scheduleNewCounts();
}

// Calls before the event loop runs collapse into one refresh. refreshNewCounts clears
// countsPending_, so if runScan or setConfFlags refresh directly in the meantime, the queued call
// does nothing.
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

// A null item is ignored. A right click on a leaf conference shows the flags menu, then goes on to
// open the conference. A right click on a leaf folder shows the folder menu and opens nothing.
// Clicking the current node only refocuses the list; otherwise the node's kind picks what loads.
void WrenMessage::nodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    list()->setFocus();
    const QString key = TreePane::keyOf(item);
    const NodeKind kind = TreePane::kindOf(item);

    if (state_.TreeRightClick && item->childCount() == 0) {
        if (kind == NodeKind::Conference) {
            wcsrv::TUser user;
            if (LookUpUser(server_, state_.MyName, pages_, user)) {
                const int flags = server_.GetUserConfFlags(user.Id, TreePane::numberOf(item));
                // Only values 0–3 pick a checked item. Any other value, such as a negative one,
                // leaves the checks as they were.
                if (flags >= 0 && flags <= 3)
                    for (int v = 0; v < 4; ++v)
                        confFlagItems_[v]->setChecked(v == flags);
                // Like every pop-up here it holds the keyboard until it closes;
                // then the conference opens.
                confFlagsMenu_->exec(QCursor::pos());
            }
        } else if (kind == NodeKind::Folder) {
            // popup returns at once, so the flag is reset here because this path returns before
            // the general reset below.
            state_.TreeRightClick = false;
            folderMenu_->popup(QCursor::pos());
            return;
        }
    }
    state_.TreeRightClick = false;
    if (key == state_.CurrentConf) {
        list()->setFocus();
        return;
    }
    state_.CurrentItemText.clear();
    state_.CurrentConf = key;

    // Used when nothing can be listed: it disables Killa and Download and empties the list.
    auto showNothing = [this] {
        setToolEnabled(ABKilla, false);
        setToolEnabled(ABDownload, false);
        setNoMessageState(false, false);
        model()->clear();
    };

    if (kind == NodeKind::Inbox || kind == NodeKind::InboxAll || kind == NodeKind::SelConf) {
        state_.CurrentFolderFile.clear();
        const ScanKind scan = kind == NodeKind::Inbox      ? ScanKind::MailToMe
                              : kind == NodeKind::InboxAll ? ScanKind::AllConferences
                                                           : ScanKind::SelectedConferences;
        // runScan reports whether the scan found anything; false leaves the view empty.
        if (runScan(scan)) {
            setMessageState();
            list()->setFocus();
        } else {
            showNothing();
        }
        return;
    }
    if (kind == NodeKind::Search) {
        model()->clear();
        setMessageState();
        // Listeners registered through onEvent with SearchChosen receive this.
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
            loadConference(TreePane::numberOf(item));
        }
        setStatusCount();
        // While ReselectPending is set, the first row is not selected or shown automatically.
        if (model()->rowCount() > 0 && !state_.ReselectPending) {
            selectOnly(0);
            list()->setFocus();
            itemClick(0);
        }
        updatePrevNextAtStart(false);
        updatePrevNextAtEnd(false);
        return;
    }
    // The two roots.
    showNothing();
}

// The damage report is moved out of the busy scope, so its info box appears only after the busy
// cursor ends. The box is shown only when the damage text is non-empty.
void WrenMessage::showFolder(QTreeWidgetItem* item)
{
    FolderDamage damage;
    {
        BusyCursor busy;
        state_.CurrentFolderFile.clear();
        state_.CurrentFolderKey = TreePane::keyOf(item).trimmed();
        FolderView view = ListFolderView(programDir_, state_.CurrentFolderKey);
        state_.CurrentFolderFile = view.FolderFile;
        setPreviewText(QString());
        model()->setRows(std::move(view.Rows));
        setToolEnabled(ABKilla, false);
        setToolEnabled(ABDownload, false);
        setNoMessageState(view.Listed, view.Listed);
        damage = std::move(view.Damage);
    }
    if (!damage.Text.isEmpty())
        prompts().detailedInfoBox(damage.Text, QStringLiteral("Damaged Folder"), damage.Details, this);
    setStatusCount();
    if (model()->rowCount() > 0) {
        selectOnly(0);
        list()->setFocus();
        itemClick(0);
        list()->setFocus();
    }
}

// progress lives only for this call, so receivers of scanStarted must not keep the pointer. List
// repaints stay off while the rows are filled, and the counts refresh at once instead of being
// scheduled.
bool WrenMessage::runScan(ScanKind kind)
{
    BusyCursor busy;
    WaitInbox progress(this, state_.Settings.PlainBackground);
    emit scanStarted(&progress);
    std::vector<MessageRow> rows;
    list()->setUpdatesEnabled(false);
    clearPreview();
    const bool found = RunNewMailScan(kind, server_, state_, progress, rows);
    model()->setRows(std::move(rows));
    list()->setUpdatesEnabled(true);
    setStatusCount();
    refreshNewCounts();
    return found;
}

void WrenMessage::refreshConferencePictures()
{
    treePane_->showConferencePictures(state_.Settings, state_.ConfiguredOnlyMode);
}

// With ShowNewCounts off, a default NewCounts is passed, so the tree shows no counts.
void WrenMessage::refreshNewCounts()
{
    countsPending_ = false;
    NewCounts counts;
    if (state_.Settings.ShowNewCounts)
        counts = LoadNewCounts(server_, state_.MyName, pages_);
    treePane_->showCounts(counts);
}

// Changes the flags of the selected node's conference. On success the counts refresh, because the
// inbox counts depend on which conferences are scanned.
void WrenMessage::setConfFlags(int value)
{
    wcsrv::TUser user;
    if (!LookUpUser(server_, state_.MyName, pages_, user)) {
        InfoBox(QStringLiteral("Error accessing the user record"), QStringLiteral("User Conf Error"), this);
        return;
    }
    if (!server_.SetUserConfFlags(user.Id, TreePane::numberOf(selectedNode()), value))
        InfoBox(QStringLiteral("Error updating your Conference Flags"), QStringLiteral("Error Updating"), this);
    else
        refreshNewCounts();  // the inboxes count only the conferences scanned
}

// CurrentConf is cleared so that nodeClick reloads the node even when it is already the current
// one.
void WrenMessage::jumpToNode(NodeKind kind)
{
    BusyCursor busy;
    const QString key = NodeKey(kind);
    if (kind == NodeKind::Search)
        setNoMessageState(false, false);
    treePane_->selectOnly(key);
    state_.CurrentConf.clear();
    nodeClick(node(key));
}

}  // namespace wren
