/*
 * Dispatches the main window's tool positions to actions on MainView. The first switch turns away
 * Prev, Next, Edit, Reply and Forward when the preview has no To or From. Kill asks for
 * confirmation unless SilentKill is set, deletes through the folder hook or the server, removes
 * the rows and then selects a neighbouring entry. RunSilentKill and RunMainToolFromReadWindow set
 * a state flag around one RunMainTool call and then reset it. InstallMainCommands captures the
 * view and the hooks by reference, so both must outlive the window.
 */
#include "client/compose/runmaintool.h"

#include <QWidget>
#include <algorithm>

#include "client/browser/maincommands.h"
#include "client/compose/composerules.h"
#include "client/compose/killing.h"
#include "client/compose/opencompose.h"
#include "client/core/commandnames.h"
#include "client/messages/mainview.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

void NothingToDo(MainView& w)
{
    InfoBox(QStringLiteral("There isn't a message loaded to take action on!"), QStringLiteral("Nothing to do"),
            w.widget());
}

void NewMessage(MainView& w, const ComposeHooks& hooks)
{
    const int row = w.chosenRow();
    int conference = 0;
    // In a special view, or when the list has rows, the conference comes from the chosen row, and
    // is 0 when no valid row is chosen. Otherwise it is read from the selected tree node's text.
    if (IsSpecialView(w.selectedNodeKind()) || w.rowCount() > 0)
        conference = row >= 0 && row < w.rowCount() ? w.row(row).conference : 0;
    else
        conference = ConferenceOfNodeText(w.selectedNodeText());
    if (const auto refusal = NewMessageRefusal(conference, w.state().Settings)) {
        InfoBox(*refusal, QStringLiteral("Bad Conference Number"), w.widget());
        return;
    }
    OpenNewMessage(w, hooks, conference, TrimBlanks(w.state().MyName));
}

void ReplyWindow(MainView& w, const ComposeHooks& hooks, ComposeKind kind)
{
    const int row = w.chosenRow();
    const QString date = row >= 0 && row < w.rowCount() ? CellText(w.row(row), ColDateTime) : QString();
    OpenReplyWindow(w, hooks, kind, date);
}

// After a Kill: the entry before the last one removed is shown, or the one
// after it when it stood first.
void ShowNeighbour(MainView& w, const std::vector<int>& removedRows, bool folder)
{
    MainState& st = w.state();
    // removedRows is never empty here, because Kill returns before this call when nothing was
    // removed. before counts the surviving rows below last. For example, with removed {2,5}, rows
    // 0, 1, 3 and 4 survive, so before is 4 and target is 3: old row 4, which stood just before 5.
    const int last = removedRows.back();
    int before = 0;
    for (int r = 0; r < last; ++r)
        if (std::find(removedRows.begin(), removedRows.end(), r) == removedRows.end())
            ++before;
    // When last is 0, or every earlier row was also removed, target is 0, the entry that followed.
    const int target = last >= 1 ? std::max(before - 1, 0) : 0;
    st.ShiftSelect = false;
    w.selectOnly(target);
    // Server kills coming from the read window leave the list's focus alone. Folder kills always
    // take focus, both here and again after showRow.
    if (folder || !st.FromReadWindow)
        w.focusList();
    st.CurrentItemText.clear();
    w.showRow(target);
    if (folder)
        w.focusList();
}

void Kill(MainView& w, const MainToolHooks& hooks)
{
    MainState& st = w.state();
    if (w.rowCount() == 0) {
        NothingToDo(w);
        return;
    }
    const bool folder = w.selectedNodeKind() == NodeKind::Folder;
    if (st.SilentKill) {
        // The flag is cleared at once, so only this one Kill skips the question.
        st.SilentKill = false;
    } else if (!AskYesNo(folder ? QStringLiteral("Are you sure you want to delete the selected item(s)?")
                                : QStringLiteral("Are you sure you want to delete these message(s)?"),
                         QStringLiteral("Confirm Delete"), w.widget())) {
        return;
    }

    const std::vector<int> rows = w.selectedRows();
    std::vector<int> removed;
    if (folder)
        removed = hooks.KillFolderEntries ? hooks.KillFolderEntries(w, rows) : KillFolderRows(w, rows);
    else
        removed = KillServerRows(w, rows);
    // The preview is cleared and the new counts are refreshed only when server messages were
    // actually deleted. The refresh runs after removeRows.
    if (!folder && !removed.empty())
        w.clearPreview();
    w.removeRows(removed);
    if (!folder && !removed.empty())
        w.refreshNewCounts();
    // With nothing deleted, or an emptied list, there is no neighbour to show.
    if (removed.empty() || w.rowCount() == 0)
        return;
    ShowNeighbour(w, removed, folder);
}

void RunHook(const std::function<void(MainView&)>& hook, MainView& w)
{
    if (hook)
        hook(w);
}

}  // namespace

std::vector<int> KillServerRows(MainView& w, const std::vector<int>& rows)
{
    std::vector<KillItem> items;
    for (int r : rows)
        items.push_back({w.row(r).conference, w.row(r).number, NumberText(w.row(r).number)});
    std::vector<int> removed;
    // KillServerMessages returns indexes into items, which are mapped back to list rows. For
    // example, rows {3,7,9} with returned {0,2} give {3,9}.
    for (std::size_t i : KillServerMessages(w.server(), items, w.state().Settings.KillConfNumber, w.widget()))
        removed.push_back(rows[i]);
    return removed;
}

std::vector<int> KillFolderRows(MainView& w, const std::vector<int>& rows)
{
    // The folder file is resolved from the program directory, the selected node's key and the
    // current folder file.
    const QString file = FolderFileOfKey(w.programDir(), w.selectedNodeKey(), w.state().CurrentFolderFile);
    std::vector<qint64> numbers;
    for (int r : rows)
        numbers.push_back(w.row(r).number);
    std::vector<int> removed;
    // Indexes returned by KillFolderMessages refer to positions in numbers, and so in rows.
    for (std::size_t i : KillFolderMessages(file, numbers))
        removed.push_back(rows[i]);
    return removed;
}

void RunMainTool(MainView& w, ProgramHooks& hooks, int tool)
{
    const PreviewFields& shown = w.state().Preview;
    switch (tool) {
    // These tools act on the loaded message, so they need a preview with both To and From.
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
        w.triggerCommand(CommandName::mnu_Address);
        break;
    case ABTodays:
        w.toggleTodayOnly();
        break;
    case ABPFolder:
        w.triggerCommand(CommandName::mnuToolsAddPF);
        break;
    case ABOptions:
        w.triggerCommand(CommandName::mnu_Prefs);
        break;
    case ABExit:
        w.closeWindow();
        break;
    default:
        break;
    }
}

void RunSilentKill(MainView& w, ProgramHooks& hooks)
{
    w.state().SilentKill = true;
    RunMainTool(w, hooks, ABKill);
    w.state().SilentKill = false;  // also when Kill stopped before asking
}

void RunMainToolFromReadWindow(MainView& w, ProgramHooks& hooks, int tool)
{
    bool& flag = w.state().FromReadWindow;
    // The earlier value is restored rather than cleared, so a call made while the flag is already
    // set leaves it set.
    const bool before = flag;
    flag = true;
    RunMainTool(w, hooks, tool);
    flag = before;
}

void InstallMainCommands(MainView& w, ProgramHooks& hooks)
{
    // The lambdas keep references to w and hooks and do not copy them.
    w.setToolDispatcher([&w, &hooks](int tool) { RunMainTool(w, hooks, tool); });
    w.onEvent(MainEvent::OpenRequested, w.widget(), [&w, &hooks] { RunHook(hooks.MainTools.OpenReadWindow, w); });
}

}  // namespace wren
