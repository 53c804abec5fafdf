// The main window's right side: loading the list, showing a message in the
// preview (the item click), Previous/Next, the tool states, the filter and
// snoop boxes, "Mark as read", and the command dispatcher's browsing tools.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QTreeView>

#include "client/browser/folderview.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/readmarks.h"
#include "client/browser/shownmessage.h"
#include "client/browser/wrenmessage.h"
#include "client/core/commandnames.h"
#include "client/core/programdirs.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

// --- Tool states -------------------------------------------------------------

void WrenMessage::setAvailable(const QString& key, bool enabled)
{
    // The key is looked up among the Band1 tools first, then among the menu items; a key that
    // matches neither changes nothing.
    QAction* a = tool(key);
    if (!a)
        a = menuItems_.value(key);
    if (a)
        a->setEnabled(enabled && CommandAvailable(key));
}

void WrenMessage::applyCommandStates(const std::vector<CommandState>& states)
{
    // Each entry goes through setAvailable, so the same CommandAvailable check covers every tool
    // and menu item in the list.
    for (const CommandState& c : states)
        setAvailable(c.name, c.enabled);
}

void WrenMessage::setMessageState()
{
    applyCommandStates(MessageShownState());
}

void WrenMessage::setNoMessageState(bool allowPrint, bool allowKill)
{
    applyCommandStates(NothingShownState(allowPrint, allowKill));
}

void WrenMessage::applyPrevNext(const std::optional<PrevNextState>& state)
{
    // An empty state leaves both tools as they are rather than disabling them.
    if (!state)
        return;
    setToolEnabled(ABPrev, state->previous);
    setToolEnabled(ABNext, state->next);
}

// --- Selection ------------------------------------------------------------------

void WrenMessage::selectAllMessages()
{
    list()->selectAll();
}

void WrenMessage::updatePrevNextAtStart(bool /*mirror: the read window comes with later work*/)
{
    // Only the row count and whether row 0 is selected are passed, so PrevNextAtStart decides the
    // Previous and Next states from the top of the list.
    applyPrevNext(PrevNextAtStart(model()->rowCount(), isRowSelected(0)));
}

void WrenMessage::updatePrevNextAtEnd(bool /*mirror*/)
{
    // The mirror of the start check, looking at the last row, for example row 9 of 10 rows.
    applyPrevNext(PrevNextAtEnd(model()->rowCount(), isRowSelected(model()->rowCount() - 1)));
}

bool WrenMessage::selectNextMessage(int focusFlag)
{
    // With an empty list nothing is selected and the caller learns that no step was taken.
    if (model()->rowCount() == 0)
        return false;
    const int i = firstSelectedRow();
    bool moved = false;
    // The step happens only from a selected row before the last one: with 5 rows and row 2
    // selected, row 3 is shown; with row 4 selected, or no selection (-1), nothing moves and false
    // is returned.
    if (i >= 0 && i < model()->rowCount() - 1) {
        selectOnly(i + 1);
        itemClick(i + 1);
        moved = true;
    }
    // A focusFlag of -1 leaves the keyboard focus where it is.
    if (focusFlag != -1)
        list()->setFocus();
    updatePrevNextAtEnd(false);
    return moved;
}

void WrenMessage::selectPreviousMessage(int focusFlag)
{
    if (model()->rowCount() == 0)
        return;
    const int i = firstSelectedRow();
    // Row 0, or no selection (-1), leaves the selection unchanged; the Previous and Next states
    // are still updated below.
    if (i > 0) {
        selectOnly(i - 1);
        itemClick(i - 1);
    }
    if (focusFlag != -1)
        list()->setFocus();
    updatePrevNextAtStart(false);
}

// --- List load -----------------------------------------------------------------

void WrenMessage::loadConference(int conference)
{
    // Painting is held off while the rows are replaced and turned back on at the end.
    list()->setUpdatesEnabled(false);
    // The last load's storage, so a large conference loaded again fills it in place.
    std::vector<MessageRow> rows = model()->releaseRows();
    LoadConferenceMessages(server_, conference, currentFilters(), state_, now().date(), rows);
    model()->setRows(std::move(rows));
    setLastRead(ShowLastRead(server_, state_.MyName, conference));
    list()->setUpdatesEnabled(true);
}

void WrenMessage::setStatusCount(bool moreToCome)
{
    const MessageListModel& m = *model();
    // For example 12 rows while a search is still adding, with 3 hidden, read "Total messages: 12+
    // (3 hidden)".
    QString text = QStringLiteral("Total messages: ") + QString::number(m.rowCount());
    if (moreToCome)
        text += u'+';
    // The hidden count is shown only while ignored messages are kept out of the list.
    if (m.hiddenCount() > 0 && !m.showIgnored())
        text += QStringLiteral(" (%1 hidden)").arg(m.hiddenCount());
    ShowValue(statusPanels_[2], text);
}

// --- Twit list ---------------------------------------------------------------------

void WrenMessage::applyTwitList(TwitList list)
{
    // The preview and CurrentItemText are cleared because itemClick skips a row whose key equals
    // CurrentItemText; after the list changes, a click on the same row shows it again.
    clearPreview();
    state_.CurrentItemText.clear();
    model()->setTwitList(std::move(list));
    setStatusCount();
}

void WrenMessage::toggleShowIgnored()
{
    clearPreview();
    state_.CurrentItemText.clear();
    // The menu item's check state is the single source for both the model and the saved setting.
    model()->setShowIgnored(viewIgnored_->isChecked());
    // A view choice: kept for the next start; when the file cannot be written it holds for this session.
    WriteShowIgnored(viewIgnored_->isChecked());
    setStatusCount();
}

void WrenMessage::ignoreCurrentAuthor()
{
    ignoreCurrent(TwitField::Author);
}

void WrenMessage::ignoreCurrentSubject()
{
    ignoreCurrent(TwitField::Subject);
}

void WrenMessage::ignoreCurrent(TwitField field)
{
    const int current = listPane_->currentRow();
    // The current row is preferred; without one the first selected row is used, and an
    // out-of-range row ends the call.
    const int row = current >= 0 ? current : firstSelectedRow();
    if (row < 0 || row >= model()->rowCount())
        return;
    const MessageRow& item = model()->row(row);
    TwitList list = model()->twitList();
    // The author or the subject of that row is added, depending on the field; when AddTwitEntry
    // returns false the twit list is neither written nor applied.
    if (!AddTwitEntry(list, field, field == TwitField::Author ? item.from() : item.subject()))
        return;
    // A failed write is reported, yet the new list is still applied to the list for this session.
    if (!WriteTwitList(list))
        InfoBox(QStringLiteral("Unable to save the twit list."), QStringLiteral("Error"), this);
    applyTwitList(std::move(list));
}

void WrenMessage::reloadMessages()
{
    state_.CurrentConf.clear();
    // Clearing CurrentItemText lets the message that is shown again be reloaded by itemClick
    // instead of being skipped.
    state_.CurrentItemText.clear();
    nodeClick(selectedNode());
}

void WrenMessage::filterClicked(int filter)
{
    // Today Only is kept in todayOnly_, which currentFilters reads, so it reloads every kind of
    // node.
    if (filter == FilterTodayOnly) {
        todayOnly_ = filterBox(FilterTodayOnly)->isChecked();
        state_.CurrentConf.clear();
        nodeClick(selectedNode());
        return;
    }
    // The other filter boxes do not reload a special view; the list stays as it is.
    if (IsSpecialView(selectedNodeKind()))
        return;
    state_.CurrentConf.clear();
    nodeClick(selectedNode());
}

void WrenMessage::snoopClicked()
{
    // showSnoopMode then brings the box, the "Mark as read" item and the caption in line with the
    // new setting.
    state_.Settings.SnoopMode = snoopBox()->isChecked();
    showSnoopMode();
}

void WrenMessage::showSnoopMode()
{
    snoopBox()->setChecked(state_.Settings.SnoopMode);
    // "Mark as read" is offered only in snoop mode.
    setMenuEnabled(CommandName::mnu_MarkRead, state_.Settings.SnoopMode);
    setWindowTitle(MainWindowCaption(state_.Settings.SnoopMode));
}

// --- Preview ---------------------------------------------------------------------

void WrenMessage::clearPreview()
{
    // Both the shared state and the pane are cleared, so state_.Preview never keeps fields that
    // the pane no longer shows.
    state_.Preview.clear();
    previewPane_->clear();
}

void WrenMessage::showPreviewFields(const PreviewFields& fields)
{
    // The fields are kept in the shared state as well as shown, so the other windows read the same
    // values.
    state_.Preview = fields;
    previewPane_->showFields(fields);
}

void WrenMessage::itemClick(int row)
{
    if (row < 0 || row >= model()->rowCount())
        return;
    const MessageRow& item = model()->row(row);
    // The item text is the number; the conference tells apart equal numbers of the scan views.
    const QString itemKey = NumberText(item.number) + QLatin1Char('/') + QString::number(item.conference);
    // Clicking the message that is already shown does nothing, unless the click is a right-click
    // that must open the popup.
    if (itemKey == state_.CurrentItemText && !state_.ListRightClick)
        return;

    if (selectedNodeKind() == NodeKind::Folder) {
        showFolderMessage(row);
        return;
    }
    // The tool states are set before the Shift check, so a Shift-click still enables the message
    // tools.
    setMessageState();
    // A Shift-click only extends the selection. The item does not count as
    // shown, so a plain click on it afterwards shows it.
    if (state_.ShiftSelect)
        return;
    state_.CurrentItemText = itemKey;

    ShownMessage m = LoadShownMessage(server_, pages_, item.conference, item.number, state_.Settings, workDir());
    previewPane_->setCaption(m.CaptionBar);
    // Outside the search view an unreadable header triggers a refresh of the conference and ends
    // here without the popup or the Previous and Next update; in the search view only the error is
    // shown.
    if (m.Outcome == ShowOutcome::HeaderUnreadable) {
        if (selectedNodeKind() != NodeKind::Search) {
            InfoBox(QStringLiteral("Unable to open selected message. Refreshing Conference!"), QStringLiteral("Error"),
                    this);
            BusyCursor busy;
            runMainTool(ABRefresh);
            return;
        }
        InfoBox(QStringLiteral("Unable to open the selected message."), QStringLiteral("Error"), this);
    } else {
        showPreviewFields(m.Fields);
        // The attachment tools follow whether the loaded message has an attachment.
        setToolEnabled(ABKilla, m.HasAttachment);
        setToolEnabled(ABDownload, m.HasAttachment);
        state_.CurrentMsgId = m.Id;
        state_.CurrentMsgConf = m.Conference;
        // A header-only twit entry keeps the text back (until ignored messages are shown).
        const bool textWithheld = model()->twitMark(row) == TwitMark::HeaderOnly && !model()->showIgnored();
        setPreviewText(textWithheld ? QStringLiteral("(Text not shown: the author or subject is on your twit list.)")
                                    : m.PreviewText);
        // A failed copy to the temporary directory shows any close error first, then the copy
        // error, and stops before the header block is kept or read rules run.
        if (m.Outcome == ShowOutcome::CopyFailed) {
            if (const QString closeError = CopyCloseErrorText(m.Copy); !closeError.isEmpty())
                InfoBox(closeError, QString(), this);
            InfoBox(QStringLiteral("Unable to copy to the temporary directory"), QStringLiteral("Error"), this);
            return;
        }
        state_.CurrentHeaderBlock = m.HeaderBlock;
        // A message whose text was kept back is not marked read and sends no receipt.
        if (!state_.Settings.SnoopMode && !textWithheld) {
            const ReadOutcome outcome = ApplyReadRules(server_, state_.MyName, m.Header, m.ReceiptAddress,
                                                       IsInboxView(selectedNodeKind()), version_, now());
            if (outcome.markedRead) {
                model()->markRead(row);
                // The header is updated as well, so CurrentHeader stored below already counts the
                // message as received.
                m.Header.Received = 1;
            }
            // The new-message counts are read again only when the rules changed something.
            if (outcome.markedRead || outcome.lastReadLabel || outcome.receiptSent)
                refreshNewCounts();
        }
        setLastRead(ShowLastRead(server_, state_.MyName, m.Conference));
        state_.CurrentHeader = m.Header;
    }

    if (state_.ListRightClick)
        showMessagePopup();
    updatePrevNextAtStart(false);
    updatePrevNextAtEnd(false);
}

void WrenMessage::showFolderMessage(int row)
{
    if (state_.ShiftSelect)
        return;
    // A folder message has no conference, so its key always ends in "/0".
    state_.CurrentItemText = NumberText(model()->row(row).number) + QStringLiteral("/0");
    if (!QFileInfo(state_.CurrentFolderFile).isFile())
        return;
    const ShownFolderMessage m = LoadShownFolderMessage(state_.CurrentFolderFile, model()->row(row).number,
                                                        selectedNodeText(), state_.Settings);
    setPreviewText(m.PreviewText);
    // The preview text is set even when the message is not found; the fields and the header block
    // only when it is.
    if (m.Found) {
        state_.CurrentHeaderBlock = m.HeaderBlock;
        showPreviewFields(m.Fields);
    }
    if (state_.ListRightClick) {
        messageMenu_->setDefaultAction(menuItems_.value(CommandName::mnuMSGNew));
        // ListRightClick is reset before exec, since exec blocks until the menu closes.
        state_.ListRightClick = false;
        messageMenu_->exec(QCursor::pos());
    }
    // The caption is set after the popup has closed.
    previewPane_->setCaption(m.CaptionBar);
}

void WrenMessage::showMessagePopup()
{
    QAction* prev = menuItems_.value(CommandName::mnuMSGPrev);
    QAction* next = menuItems_.value(CommandName::mnuMSGNext);
    // Previous and Next are hidden only while the popup is open and shown again once exec returns.
    prev->setVisible(false);
    next->setVisible(false);
    prevNextSeparator_->setVisible(false);
    // Cleared so that a later click on this same row shows the message again.
    state_.CurrentItemText.clear();
    messageMenu_->setDefaultAction(menuItems_.value(CommandName::mnuMSGNew));
    state_.ListRightClick = false;
    messageMenu_->exec(QCursor::pos());
    prev->setVisible(true);
    next->setVisible(true);
    prevNextSeparator_->setVisible(true);
}

// --- Mark as read ------------------------------------------------------------------

void WrenMessage::markAsRead()
{
    const std::vector<int> rows = selectedRows();
    std::vector<SelectedMessage> items;
    for (int r : rows)
        items.push_back({model()->row(r).number, model()->row(r).conference});
    bool marked = false;
    // MarkAsRead returns positions in items, which follows the order of rows: with rows {2, 5, 7}
    // and a returned position 1, row 5 is marked.
    for (std::size_t i : MarkAsRead(server_, state_.MyName, items, version_, now())) {
        model()->markRead(rows[i]);
        marked = true;
    }
    if (marked)
        refreshNewCounts();
}

// --- Commands ------------------------------------------------------------------------

void WrenMessage::refreshKeepingSelection()
{
    BusyCursor busy;
    const int selected = firstSelectedRow();
    // The selected message is remembered by its number text and conference, because the reload
    // below replaces the rows and their positions can change.
    const QString remembered = selected >= 0 ? NumberText(model()->row(selected).number) : QString();
    const int rememberedConf = selected >= 0 ? model()->row(selected).conference : -1;
    state_.CurrentConf.clear();
    // ReselectPending is set only for the node click and reset after the reselection.
    state_.ReselectPending = true;
    nodeClick(selectedNode());
    const int found = remembered.isEmpty() ? -1 : model()->findItem(remembered, rememberedConf);
    if (found >= 0) {
        selectOnly(found);
        // Cleared so itemClick does not skip the same key and shows the message again.
        state_.CurrentItemText.clear();
        itemClick(found);
    } else {
        // When the message is gone after the reload, nothing stays selected.
        list()->clearSelection();
    }
    list()->viewport()->update();
    state_.ReselectPending = false;
    refreshNewCounts();
}

void WrenMessage::runMainTool(int index)
{
    // Without an installed dispatcher a tool does nothing.
    if (dispatcher_)
        dispatcher_(index);
}

}  // namespace wren
