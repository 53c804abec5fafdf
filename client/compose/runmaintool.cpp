#include "client/compose/runmaintool.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidgetItem>
#include <algorithm>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/composerules.h"
#include "client/compose/killing.h"
#include "client/compose/opencompose.h"
#include "client/core/commandnames.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

void NothingToDo(WrenMessage& w)
{
    InfoBox(QStringLiteral("There isn't a message loaded to take action on!"), QStringLiteral("Nothing to do"), &w);
}

// The list entry a command works on: the first selected, else the current one.
int ChosenRow(WrenMessage& w)
{
    const int selected = w.firstSelectedRow();
    return selected >= 0 ? selected : w.list()->currentIndex().row();
}

void NewMessage(WrenMessage& w, const ComposeHooks& hooks)
{
    MessageListModel& model = *w.model();
    const int row = ChosenRow(w);
    int conference = 0;
    if (IsSpecialView(w.selectedNodeKind()) || model.rowCount() > 0)
        conference = row >= 0 && row < model.rowCount() ? model.row(row).conference : 0;
    else if (QTreeWidgetItem* node = w.selectedNode())
        conference = ConferenceOfNodeText(node->text(0));
    if (const auto refusal = NewMessageRefusal(conference, w.state().Settings)) {
        InfoBox(*refusal, QStringLiteral("Bad Conference Number"), &w);
        return;
    }
    OpenNewMessage(w, hooks, conference, TrimBlanks(w.state().MyName));
}

void ReplyWindow(WrenMessage& w, const ComposeHooks& hooks, ComposeKind kind)
{
    const int row = ChosenRow(w);
    const QString date = row >= 0 && row < w.model()->rowCount()
                             ? MessageListModel::cellText(w.model()->row(row), MessageListModel::ColDateTime)
                             : QString();
    OpenReplyWindow(w, hooks, kind, date);
}

// After a Kill: the entry before the last one removed is shown, or the one
// after it when it stood first.
void ShowNeighbour(WrenMessage& w, const std::vector<int>& removedRows, bool folder)
{
    MainState& st = w.state();
    const int last = removedRows.back();
    int before = 0;
    for (int r = 0; r < last; ++r)
        if (std::find(removedRows.begin(), removedRows.end(), r) == removedRows.end())
            ++before;
    const int target = last >= 1 ? std::max(before - 1, 0) : 0;
    st.ShiftSelect = false;
    w.selectOnly(target);
    if (folder || !st.FromReadWindow)
        w.list()->setFocus();
    st.CurrentItemText.clear();
    w.itemClick(target);
    if (folder)
        w.list()->setFocus();
}

void Kill(WrenMessage& w, const MainToolHooks& hooks)
{
    MainState& st = w.state();
    MessageListModel& model = *w.model();
    if (model.rowCount() == 0) {
        NothingToDo(w);
        return;
    }
    const bool folder = w.selectedNodeKind() == NodeKind::Folder;
    if (st.SilentKill) {
        st.SilentKill = false;
    } else if (!AskYesNo(folder ? QStringLiteral("Are you sure you want to delete the selected item(s)?")
                                : QStringLiteral("Are you sure you want to delete these message(s)?"),
                         QStringLiteral("Confirm Delete"), &w)) {
        return;
    }

    std::vector<int> rows;
    for (const QModelIndex& index : w.list()->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());

    w.list()->setUpdatesEnabled(false);
    std::vector<int> removed;
    if (folder)
        removed = hooks.KillFolderEntries ? hooks.KillFolderEntries(w, rows) : KillFolderRows(w, rows);
    else
        removed = KillServerRows(w, rows);
    if (!folder && !removed.empty())
        w.clearPreview();
    model.removeRowsAt(removed);
    w.setStatusCount();
    w.list()->setUpdatesEnabled(true);
    if (!folder && !removed.empty())
        w.refreshNewCounts();
    if (removed.empty() || model.rowCount() == 0)
        return;
    ShowNeighbour(w, removed, folder);
}

void TriggerMenuItem(WrenMessage& w, QLatin1StringView name)
{
    if (QAction* item = w.menuItem(name))
        item->trigger();
}

void RunHook(const std::function<void(WrenMessage&)>& hook, WrenMessage& w)
{
    if (hook)
        hook(w);
}

}  // namespace

std::vector<int> KillServerRows(WrenMessage& w, const std::vector<int>& rows)
{
    const MessageListModel& model = *w.model();
    std::vector<KillItem> items;
    for (int r : rows)
        items.push_back({model.row(r).conference, model.row(r).number, NumberText(model.row(r).number)});
    std::vector<int> removed;
    for (std::size_t i : KillServerMessages(w.server(), items, w.state().Settings.KillConfNumber, &w))
        removed.push_back(rows[i]);
    return removed;
}

std::vector<int> KillFolderRows(WrenMessage& w, const std::vector<int>& rows)
{
    const MessageListModel& model = *w.model();
    const QString file = FolderFileOfKey(w.programDir(), w.selectedNodeKey(), w.state().CurrentFolderFile);
    std::vector<qint64> numbers;
    for (int r : rows)
        numbers.push_back(model.row(r).number);
    std::vector<int> removed;
    for (std::size_t i : KillFolderMessages(file, numbers))
        removed.push_back(rows[i]);
    return removed;
}

void RunMainTool(WrenMessage& w, ProgramHooks& hooks, int tool)
{
    const PreviewFields& shown = w.state().Preview;
    switch (tool) {
    case ABPrev:
    case ABNext:
    case ABEdit:
    case ABReply:
    case ABForward:
        if (shown.PreviewTo.isEmpty() || shown.PreviewFrom.isEmpty()) {
            NothingToDo(w);
            return;
        }
        break;
    default:
        break;
    }
    switch (tool) {
    case ABNew:
        NewMessage(w, hooks.Compose);
        break;
    case ABPrev:
        w.selectPreviousMessage(0);
        break;
    case ABNext:
        w.selectNextMessage(0);
        break;
    case ABKill:
        Kill(w, hooks.MainTools);
        break;
    case ABEdit:
        ReplyWindow(w, hooks.Compose, ComposeKind::Edit);
        break;
    case ABReply:
        ReplyWindow(w, hooks.Compose, ComposeKind::Reply);
        break;
    case ABForward:
        ReplyWindow(w, hooks.Compose, ComposeKind::Forward);
        break;
    case ABRefresh:
        w.refreshKeepingSelection();
        break;
    case ABInbox:
        w.jumpToNode(NodeKind::Inbox);
        break;
    case ABSearch:
        w.jumpToNode(NodeKind::Search);
        break;
    case ABSelected:
        w.jumpToNode(NodeKind::SelConf);
        break;
    case ABKilla:
        RunHook(hooks.MainTools.DeleteAttachment, w);
        break;
    case ABDownload:
        RunHook(hooks.MainTools.SaveAttachment, w);
        break;
    case ABAddress:
        TriggerMenuItem(w, CommandName::mnu_Address);
        break;
    case ABTodays:
        if (QCheckBox* today = w.filterBox(FilterTodayOnly)) {
            today->setChecked(!today->isChecked());
            w.filterClicked(FilterTodayOnly);
        }
        break;
    case ABPFolder:
        TriggerMenuItem(w, CommandName::mnuToolsAddPF);
        break;
    case ABOptions:
        TriggerMenuItem(w, CommandName::mnu_Prefs);
        break;
    case ABExit:
        w.close();
        break;
    default:
        break;
    }
}

void RunSilentKill(WrenMessage& w, ProgramHooks& hooks)
{
    w.state().SilentKill = true;
    RunMainTool(w, hooks, ABKill);
    w.state().SilentKill = false;  // also when Kill stopped before asking
}

void RunMainToolFromReadWindow(WrenMessage& w, ProgramHooks& hooks, int tool)
{
    bool& flag = w.state().FromReadWindow;
    const bool before = flag;
    flag = true;
    RunMainTool(w, hooks, tool);
    flag = before;
}

void InstallMainCommands(WrenMessage& w, ProgramHooks& hooks)
{
    w.setToolDispatcher([&w, &hooks](int tool) { RunMainTool(w, hooks, tool); });
    QObject::connect(&w, &WrenMessage::readWindowRequested, &w,
                     [&w, &hooks] { RunHook(hooks.MainTools.OpenReadWindow, w); });
    // The menu's Kill then gives the list the focus on its current entry.
    if (QAction* kill = w.menuItem(CommandName::mnuMSGKill))
        QObject::connect(kill, &QAction::triggered, &w, [&w] {
            QTreeView* list = w.list();
            list->setFocus();
            const QModelIndex current = list->currentIndex();
            if (current.isValid()) {
                list->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                list->scrollTo(current);
            }
        });
}

}  // namespace wren
