// MainView: what the other windows (compose, reader, search, folders, address
// book, preferences) and the command dispatcher need of the main window,
// without its widgets. The main window implements it; tests hand in a fake.
// Rows are numbered as the list shows them.
#pragma once

#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <functional>
#include <vector>

#include "client/core/mainstate.h"
#include "client/core/version.h"
#include "client/messages/conferencetree.h"
#include "client/messages/messagerows.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

class QObject;
class QTextDocument;
class QWidget;

namespace wren {

struct StartupState;
struct TwitEntry;
using TwitList = std::vector<TwitEntry>;

// What happens in the main window that other windows follow.
enum class MainEvent {
    // A double-click on a list that holds messages: open the shown message.
    OpenRequested,
    // The "Search" node was chosen: the search window is to be shown.
    SearchChosen,
    // The window has saved its settings and let go of the server at the end
    // (the folders pack then).
    ShuttingDown,
};

class MainView {
public:
    virtual ~MainView() = default;

    // --- The program's state ------------------------------------------------
    virtual MainState& state() = 0;
    virtual wcsrv::Server& server() = 0;
    virtual const StartupState& startup() const = 0;
    virtual const CodePages& pages() const = 0;
    virtual const VersionNumber& version() const = 0;
    virtual QString programDir() const = 0;
    virtual QString workDir() const = 0;
    virtual QDateTime now() const = 0;
    // The parent of boxes and dialogs, and of what lives as long as the window.
    virtual QWidget* widget() = 0;

    // --- The message list ----------------------------------------------------
    virtual int rowCount() const = 0;
    virtual const MessageRow& row(int row) const = 0;
    virtual std::vector<int> selectedRows() const = 0;  // ascending
    // The entry a command works on: the first selected, else the current one;
    // -1 when there is none.
    virtual int chosenRow() const = 0;
    virtual void selectOnly(int row) = 0;
    // Shows a row in the preview, as a click on it does.
    virtual void showRow(int row) = 0;
    virtual void focusList() = 0;
    // Takes the rows away (their numbers before any is removed), the list
    // not redrawn in between, and updates the count.
    virtual void removeRows(const std::vector<int>& rows) = 0;
    // A list filled in slices: the list is emptied and not redrawn until the
    // first slice is shown. setRows returns the load it starts; appendRows
    // adds to it, false when the list has been loaded again since.
    virtual void startListing() = 0;
    virtual quint64 setRows(std::vector<MessageRow> rows) = 0;
    virtual bool appendRows(std::vector<MessageRow> rows, quint64 load) = 0;
    virtual bool showsLoad(quint64 load) const = 0;
    virtual void endListing() = 0;
    virtual bool selectNextMessage(int focusFlag) = 0;
    virtual void selectPreviousMessage(int focusFlag) = 0;
    virtual void refreshKeepingSelection() = 0;
    // "Total messages: " and the count, "+" while more is to come.
    virtual void setStatusCount(bool moreToCome = false) = 0;
    virtual void refreshNewCounts() = 0;

    // --- The preview ---------------------------------------------------------
    virtual void clearPreview() = 0;
    virtual QString previewPlainText() const = 0;
    virtual const QTextDocument* previewDocument() const = 0;
    virtual QString headerFieldText(const QString& name) const = 0;  // "To", "From", "Attach", "Flags"
    virtual void showAttachmentName(const QString& name) = 0;

    // --- The tree ------------------------------------------------------------
    virtual NodeKind selectedNodeKind() const = 0;
    virtual QString selectedNodeKey() const = 0;
    virtual QString selectedNodeText() const = 0;
    virtual void setNodeText(const QString& key, const QString& text) = 0;
    // A folder node under "Personal Folders", in alphabetical order.
    virtual void addTreeNode(const TreeNode& node) = 0;
    virtual void removeTreeNode(const QString& key) = 0;
    // Selects the node alone and shows it, as a click on it does.
    virtual void showNode(const QString& key) = 0;
    // Selects one of the views of "Personal Folders" and shows it.
    virtual void jumpToNode(NodeKind kind) = 0;
    // The tree again, for the group the selector shows.
    virtual void groupSelectorClick() = 0;

    // --- Commands ------------------------------------------------------------
    // Menu items and tools by their names (CommandName), tools by position.
    virtual void onCommand(QLatin1StringView name, QObject* context, std::function<void()> run) = 0;
    // Who runs the tools of the toolbar and the Message menu (by position).
    virtual void setToolDispatcher(std::function<void(int)> dispatcher) = 0;

    virtual void triggerCommand(QLatin1StringView name) = 0;
    virtual bool toolEnabled(int tool) const = 0;
    virtual void setToolEnabled(int tool, bool enabled) = 0;
    virtual void toggleTodayOnly() = 0;
    virtual void closeWindow() = 0;
    // Runs run (while context lives) each time the event happens.
    virtual void onEvent(MainEvent event, QObject* context, std::function<void()> run) = 0;

    // --- Options -------------------------------------------------------------
    // After the preferences are saved: code page, fonts, snoop mode, the
    // conferences' pictures and the counts follow them.
    virtual void applyPreferences() = 0;
    virtual const TwitList& twitList() const = 0;
    virtual void applyTwitList(TwitList list) = 0;
};

}  // namespace wren
