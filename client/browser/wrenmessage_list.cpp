// The main window's right side: loading the list, showing a message in the
// preview (the item click), Previous/Next, the tool states, the filter and
// snoop boxes, "Mark as read", and the command dispatcher's browsing tools.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/headerfilter.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/readmarks.h"
#include "client/browser/wrenmessage.h"
#include "client/core/programdirs.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

// --- Tool states -------------------------------------------------------------

void WrenMessage::setAvailable(const QString& key, bool enabled)
{
    if (QAction* a = tool(key))
        a->setEnabled(enabled && !unavailable_.contains(key));
}

void WrenMessage::setToolEnabled(int index, bool enabled)
{
    if (QAction* a = tools_.value(index))
        a->setEnabled(enabled && !unavailable_.contains(a->objectName()));
}

void WrenMessage::setMenuEnabled(const QString& name, bool enabled)
{
    if (QAction* a = menuItems_.value(name))
        a->setEnabled(enabled && !unavailable_.contains(name));
}

void WrenMessage::setMessageState()
{
    for (int i = ABNew; i <= ABRefresh; ++i)
        setToolEnabled(i, true);
    for (const char* name : {"mnuMSGAddPersonal", "mnuMSGSearchAddresses", "mnuMSGNew", "mnuMSGPrev", "mnuMSGNext",
                             "mnuMSGKill", "mnuMSGEdit", "mnuMSGReply", "mnuMSGForward", "mnuMSGRefresh",
                             "mnuMSGPrint", "mnuMSGUserInfo"})
        setMenuEnabled(QString::fromLatin1(name), true);
}

void WrenMessage::setNoMessageState(bool allowPrint, bool allowKill)
{
    setToolEnabled(ABNew, true);
    setToolEnabled(ABEdit, false);
    setToolEnabled(ABReply, false);
    setToolEnabled(ABForward, false);
    for (const char* name : {"mnuMSGAddPersonal", "mnuMSGSearchAddresses", "mnuMSGPrev", "mnuMSGNext", "mnuMSGEdit",
                             "mnuMSGReply", "mnuMSGForward", "mnuMSGUserInfo"})
        setMenuEnabled(QString::fromLatin1(name), false);
    setMenuEnabled(QStringLiteral("mnuMSGNew"), true);
    setToolEnabled(ABKill, allowKill);
    setMenuEnabled(QStringLiteral("mnuMSGKill"), allowKill);
    setMenuEnabled(QStringLiteral("mnuMSGPrint"), allowPrint);
}

// --- Selection helpers -----------------------------------------------------------

int WrenMessage::firstSelectedRow() const
{
    const auto rows = list_->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& i : rows)
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

bool WrenMessage::isRowSelected(int row) const
{
    return list_->selectionModel()->isRowSelected(row, {});
}

void WrenMessage::selectOnly(int row)
{
    const QModelIndex index = model_->index(row, 0);
    mouseOnList_ = true;  // a programmatic move is not a keyboard move
    list_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mouseOnList_ = false;
    list_->scrollTo(index);
}

void WrenMessage::selectAllMessages()
{
    list_->selectAll();
}

void WrenMessage::updatePrevNextAtStart(bool /*mirror: the read window comes with later work*/)
{
    if (!isRowSelected(0))
        return;
    if (model_->rowCount() < 2) {
        setToolEnabled(ABPrev, false);
        setToolEnabled(ABNext, false);
    } else {
        setToolEnabled(ABPrev, false);
        setToolEnabled(ABNext, true);
    }
}

void WrenMessage::updatePrevNextAtEnd(bool /*mirror*/)
{
    const int last = model_->rowCount() - 1;
    if (last < 0 || !isRowSelected(last))
        return;
    if (model_->rowCount() < 2) {
        setToolEnabled(ABPrev, false);
        setToolEnabled(ABNext, false);
    } else {
        setToolEnabled(ABPrev, true);
        setToolEnabled(ABNext, false);
    }
}

bool WrenMessage::selectNextMessage(int focusFlag)
{
    if (model_->rowCount() == 0)
        return false;
    const int i = firstSelectedRow();
    bool moved = false;
    if (i >= 0 && i < model_->rowCount() - 1) {
        selectOnly(i + 1);
        itemClick(i + 1);
        moved = true;
    }
    if (focusFlag != -1)
        list_->setFocus();
    updatePrevNextAtEnd(false);
    return moved;
}

void WrenMessage::selectPreviousMessage(int focusFlag)
{
    if (model_->rowCount() == 0)
        return;
    const int i = firstSelectedRow();
    if (i > 0) {
        selectOnly(i - 1);
        itemClick(i - 1);
    }
    if (focusFlag != -1)
        list_->setFocus();
    updatePrevNextAtStart(false);
}

// --- List load -----------------------------------------------------------------

void WrenMessage::loadConference(int conference)
{
    list_->setUpdatesEnabled(false);
    std::vector<MessageRow> rows;
    LoadConferenceMessages(server_, conference, currentFilters(), state_, now().date(), rows);
    model_->setRows(std::move(rows));
    setLastRead(ShowLastRead(server_, state_.MyName, conference));
    list_->setUpdatesEnabled(true);
}

void WrenMessage::setStatusCount()
{
    statusPanels_[2]->setText(QStringLiteral("Total messages: ") + QString::number(model_->rowCount()));
}

void WrenMessage::setLastRead(const QString& text)
{
    lastRead_->setText(text);
}

void WrenMessage::reloadMessages()
{
    state_.CurrentConf.clear();
    state_.CurrentItemText.clear();
    nodeClick(selectedNode());
}

void WrenMessage::filterClicked(int filter)
{
    if (filter == FilterTodayOnly) {
        todayOnly_ = filters_[FilterTodayOnly]->isChecked();
        state_.CurrentConf.clear();
        nodeClick(selectedNode());
        return;
    }
    const QString key = selectedNodeKey();
    if (key == QLatin1String("Inbox") || key == QLatin1String("InboxAll") || key == QLatin1String("Search") ||
        key == QLatin1String("SelConf"))
        return;
    state_.CurrentConf.clear();
    nodeClick(selectedNode());
}

void WrenMessage::snoopClicked()
{
    state_.Settings.SnoopMode = snoop_->isChecked();
    setMenuEnabled(QStringLiteral("mnu_MarkRead"), state_.Settings.SnoopMode);
    setWindowTitle(MainWindowCaption(state_.Settings.SnoopMode));
}

// --- Preview ---------------------------------------------------------------------

void WrenMessage::clearPreview()
{
    state_.Preview.clear();
    for (QLabel* l : headerFields_)
        l->clear();
    setPreviewText(QString());
}

void WrenMessage::setPreviewText(const QString& text)
{
    previewRaw_ = text;
    // The view shows line ends as line breaks, and kludge lines with the "@"
    // readers of FidoNet mail know, instead of an invisible control character.
    QString shown = text;
    shown.replace(kCrLf, QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    shown.replace(QChar(1), QLatin1Char('@'));
    message_->setPlainText(shown);
    message_->moveCursor(QTextCursor::Start);
}

void WrenMessage::itemClick(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const MessageRow& item = model_->row(row);
    const QString itemText = NumberText(item.number);
    // The item text is the number; the conference tells apart equal numbers of the scan views.
    const QString itemKey = itemText + QLatin1Char('/') + QString::number(item.conference);
    if (itemKey == state_.CurrentItemText && !state_.ListRightClick)
        return;

    // Personal folder messages come with the folders; only server messages show here.
    setMessageState();
    // A Shift-click only extends the selection. The item does not count as
    // shown, so a plain click on it afterwards shows it.
    if (state_.ShiftSelect)
        return;
    state_.CurrentItemText = itemKey;

    const int number = item.number;
    const int conference = item.conference;
    wcsrv::TConfDesc desc;
    captionBar_->setText(server_.vbGetConfDesc(conference, desc)
                             ? QStringLiteral("Current Conference (") + FieldText(desc.Name, pages_) +
                                   QStringLiteral(")")
                             : QStringLiteral("Current Conference (Unknown)"));

    const int id = server_.GetMsgIdFromNumber(conference, number);
    wcsrv::TMsgHeader header;
    bool headerRead = id > 0 && server_.vbGetMessageById(conference, id, header);
    if (!headerRead) {
        if (selectedNodeKey() != QLatin1String("Search")) {
            InfoBox(QStringLiteral("Unable to open selected message. Refreshing Conference!"), QStringLiteral("Error"),
                    this);
            BusyCursor busy;
            runMainTool(ABRefresh);
            return;
        }
        InfoBox(QStringLiteral("Unable to open the selected message."), QStringLiteral("Error"), this);
    }

    if (headerRead) {
        PreviewFields& p = state_.Preview;
        p.PreviewFlags.clear();
        p.PreviewTo = FieldText(header.To.Name, pages_);
        p.PreviewFrom = FieldText(header.From.Name, pages_);
        p.PreviewConfNumber = QString::number(conference);
        p.PreviewMsgNumber = QString::number(number);
        p.PreviewSubject = FieldText(header.Subject, pages_);
        QString preview = QStringLiteral("Subject: ") + p.PreviewSubject + kCrLf;
        if (header.Private > 0)
            p.PreviewFlags += QStringLiteral("Pvt ");
        if (header.Received > 0)
            p.PreviewFlags += QStringLiteral("Rec ");
        if (header.ReceiptRequested > 0)
            p.PreviewFlags += QStringLiteral(" RReq");

        const QString attachment = FieldText(header.AttachedFile, pages_);
        const bool hasAttachment = !attachment.isEmpty();
        setToolEnabled(ABKilla, hasAttachment);
        setToolEnabled(ABDownload, hasAttachment);
        p.PreviewAttachment = hasAttachment ? attachment : QStringLiteral("None");

        const QString work = workDir();
        p.PreviewTempFile = QDir(work).filePath(QString::number(id) + QStringLiteral(".tmp"));
        state_.CurrentMsgId = id;
        state_.CurrentMsgConf = conference;

        const QString serverPath = MessageTextPath(conference, id);
        const QString text = ReadMessageText(server_, conference, id, pages_);

        // Only the shown message's text copy is kept in the work folder.
        QDir workDirectory(work);
        if (!workDirectory.exists())
            QDir().mkpath(work);
        for (const QString& f : workDirectory.entryList(QDir::Files))
            workDirectory.remove(f);

        headerFields_.value(QStringLiteral("To"))->setText(p.PreviewTo);
        headerFields_.value(QStringLiteral("From"))->setText(p.PreviewFrom);
        headerFields_.value(QStringLiteral("Attach"))->setText(p.PreviewAttachment);
        headerFields_.value(QStringLiteral("Flags"))->setText(p.PreviewFlags);

        if (const CopyResult copied = CopyServerFile(server_, serverPath, p.PreviewTempFile); !copied) {
            setPreviewText(preview);
            if (const QString closeError = CopyCloseErrorText(copied); !closeError.isEmpty())
                InfoBox(closeError, QString(), this);
            InfoBox(QStringLiteral("Unable to copy to the temporary directory"), QStringLiteral("Error"), this);
            return;
        }

        state_.ReceiptAddress.clear();
        if (state_.Settings.HideHeaders) {
            preview += kCrLf + StripHeaderBlock(text, state_.CurrentHeaderBlock, state_.ReceiptAddress);
        } else {
            FindReceiptAddress(text, state_.ReceiptAddress);
            preview += kCrLf + text;
            QString ignored = state_.ReceiptAddress;
            StripHeaderBlock(text, state_.CurrentHeaderBlock, ignored);
        }
        setPreviewText(preview);

        if (!state_.Settings.SnoopMode) {
            const ReadOutcome outcome =
                ApplyReadRules(server_, state_, header, selectedNodeKey(), version_, now());
            if (outcome.picture == 3)
                model_->setPicture(row, 3);
            if (outcome.markedRead)
                header.Received = 1;
        }
        setLastRead(ShowLastRead(server_, state_.MyName, conference));
        state_.CurrentHeader = header;
        state_.ReceiptAddress.clear();
    }

    if (state_.ListRightClick)
        showMessagePopup();
    updatePrevNextAtStart(false);
    updatePrevNextAtEnd(false);
}

void WrenMessage::showMessagePopup()
{
    QAction* prev = menuItems_.value(QStringLiteral("mnuMSGPrev"));
    QAction* next = menuItems_.value(QStringLiteral("mnuMSGNext"));
    prev->setVisible(false);
    next->setVisible(false);
    prevNextSeparator_->setVisible(false);
    state_.CurrentItemText.clear();
    messageMenu_->setDefaultAction(menuItems_.value(QStringLiteral("mnuMSGNew")));
    state_.ListRightClick = false;
    messageMenu_->exec(QCursor::pos());
    prev->setVisible(true);
    next->setVisible(true);
    prevNextSeparator_->setVisible(true);
}

// --- Mark as read ------------------------------------------------------------------

void WrenMessage::markAsRead()
{
    std::vector<int> rows;
    for (const QModelIndex& i : list_->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    std::vector<SelectedMessage> items;
    for (int r : rows)
        items.push_back({model_->row(r).number, model_->row(r).conference});
    for (std::size_t i : MarkAsRead(server_, state_, items, version_, now()))
        model_->setPicture(rows[i], 3);
}

// --- Commands ------------------------------------------------------------------------

void WrenMessage::refreshKeepingSelection()
{
    BusyCursor busy;
    const int selected = firstSelectedRow();
    const QString remembered = selected >= 0 ? NumberText(model_->row(selected).number) : QString();
    const int rememberedConf = selected >= 0 ? model_->row(selected).conference : -1;
    state_.CurrentConf.clear();
    state_.ReselectPending = true;
    nodeClick(selectedNode());
    const int found = remembered.isEmpty() ? -1 : model_->findItem(remembered, rememberedConf);
    if (found >= 0) {
        selectOnly(found);
        state_.CurrentItemText.clear();
        itemClick(found);
    } else {
        list_->clearSelection();
    }
    list_->viewport()->update();
    state_.ReselectPending = false;
}

void WrenMessage::runMainTool(int index)
{
    const bool shown = !state_.Preview.PreviewTo.isEmpty() && !state_.Preview.PreviewFrom.isEmpty();
    switch (index) {
    case ABPrev:
    case ABNext:
    case ABEdit:
    case ABReply:
    case ABForward:
        if (!shown) {
            InfoBox(QStringLiteral("There isn't a message loaded to take action on!"), QStringLiteral("Nothing to do"),
                    this);
            return;
        }
        break;
    default:
        break;
    }
    switch (index) {
    case ABPrev:
        selectPreviousMessage(0);
        break;
    case ABNext:
        selectNextMessage(0);
        break;
    case ABRefresh:
        refreshKeepingSelection();
        break;
    case ABInbox:
        jumpToNode(QStringLiteral("Inbox"));
        break;
    case ABSelected:
        jumpToNode(QStringLiteral("SelConf"));
        break;
    case ABTodays:
        filters_[FilterTodayOnly]->setChecked(!filters_[FilterTodayOnly]->isChecked());
        filterClicked(FilterTodayOnly);
        break;
    case ABExit:
        close();
        break;
    default:
        // New, Kill, Edit, Reply, Forward, Search, the attachment tools, the
        // address book, folders and options come with later work; their tools
        // stay disabled until then.
        break;
    }
}

}  // namespace wren
