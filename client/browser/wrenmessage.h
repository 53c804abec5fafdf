// WrenMessage: the main window. It assembles the tree pane (the group
// selector and the tree of places), the list pane (the filter bar and the
// message list) and the preview pane, with the toolbar "Band1", the menus and
// the status bar. It owns the shared state (MainState), runs the node click,
// the item click and the tools, and is what the other windows see of it
// (MainView).
#pragma once

#include <QHash>
#include <QMainWindow>

#include "client/browser/listpane.h"
#include "client/browser/maincommands.h"
#include "client/browser/newmailscan.h"
#include "client/browser/previewpane.h"
#include "client/browser/readmarks.h"
#include "client/browser/treepane.h"
#include "client/core/mainstate.h"
#include "client/messages/mainview.h"
#include "client/startup/mainsettings.h"
#include "client/startup/startupstate.h"
#include "client/twit/twitlist.h"
#include "common/server/servertext.h"

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QSplitter;
class QTextEdit;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace wren {

class MessageListModel;
class frmSplash;

class WrenMessage : public QMainWindow, public MainView {
    Q_OBJECT
public:
    // Tool positions of "Band1" (WrenMessage::ABNext and so on).
    using enum MainTool;

    WrenMessage(wcsrv::Server& server, StartupState& startup, QWidget* parent = nullptr);
    ~WrenMessage() override;

    // The main window's load: the start's reads (PrepareStart), settings,
    // groups and the first view. False when the program must end (the
    // configuration record could not be read).
    bool load(frmSplash* splash = nullptr);

    MainState& state() override { return state_; }
    wcsrv::Server& server() override { return server_; }
    const StartupState& startup() const override { return startup_; }
    const CodePages& pages() const override { return pages_; }
    const SignatureVersion& version() const override { return version_; }
    QWidget* widget() override { return this; }
    QString programDir() const override { return programDir_; }
    QString workDir() const override;
    // The clock used for "Today Only", receipts and quote dates (tests fix it).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QDateTime now() const override;

    // --- Tree and group selector ---------------------------------------------
    void groupSelectorClick() override;
    void reloadTree();
    void nodeClick(QTreeWidgetItem* node);
    QTreeWidgetItem* node(const QString& key) const { return treePane_->node(key); }
    QTreeWidgetItem* selectedNode() const { return treePane_->selected(); }
    QString selectedNodeKey() const override { return TreePane::keyOf(selectedNode()); }
    NodeKind selectedNodeKind() const override { return TreePane::kindOf(selectedNode()); }
    QString selectedNodeText() const override;
    static QString nodeKey(const QTreeWidgetItem* item) { return TreePane::keyOf(item); }
    static NodeKind nodeKind(const QTreeWidgetItem* item) { return TreePane::kindOf(item); }
    void selectNode(const QString& key) { treePane_->selectNode(key); }  // without the node click
    void setNodeText(const QString& key, const QString& text) override;
    void addTreeNode(const TreeNode& node) override { treePane_->addNode(node, nullptr); }
    void removeTreeNode(const QString& key) override { treePane_->removeNode(key); }
    void showNode(const QString& key) override;
    void setConfFlags(int value);  // the "ConfFlags" menu items

    // --- List and preview -------------------------------------------------------
    void loadConference(int conference);
    void itemClick(int row);
    void showRow(int row) override { itemClick(row); }
    bool selectNextMessage(int focusFlag) override;
    void selectPreviousMessage(int focusFlag) override;
    void updatePrevNextAtStart(bool mirror);
    void updatePrevNextAtEnd(bool mirror);
    void setMessageState();
    void setNoMessageState(bool allowPrint, bool allowKill);
    void selectAllMessages();
    void reloadMessages();  // "Reload MSG"
    void markAsRead();      // "Mark as read"
    void filterClicked(int filter);  // FilterToMe .. FilterTodayOnly
    void snoopClicked();
    void clearPreview() override;  // the preview fields and text
    // "Total messages: " and the list's count, followed by "+" while a
    // search is still adding to it.
    void setStatusCount(bool moreToCome = false) override;

    // What the other windows ask of the list (MainView).
    int rowCount() const override;
    const MessageRow& row(int row) const override;
    std::vector<int> selectedRows() const override { return listPane_->selectedRows(); }
    int chosenRow() const override;
    void selectOnly(int row) override { listPane_->selectOnly(row); }
    int firstSelectedRow() const { return listPane_->firstSelectedRow(); }
    void focusList() override;
    void removeRows(const std::vector<int>& rows) override;
    void startListing() override;
    quint64 setRows(std::vector<MessageRow> rows) override;
    bool appendRows(std::vector<MessageRow> rows, quint64 load) override;
    bool showsLoad(quint64 load) const override;
    void endListing() override;
    const QTextDocument* previewDocument() const override;
    void showAttachmentName(const QString& name) override;

    // --- Options applied at once (the preferences' Save) -------------------------
    // The preview takes the message font and colours; the list and the tree
    // take theirs when asked.
    void applyFonts(bool list, bool tree);
    // The local files' code page follows the LocalCodePage setting, or the
    // base's code page when none is chosen: kept as pages().ansi and set for
    // the whole program (SetLocalCodePage).
    void applyLocalCodePage();
    // The snoop box, "Mark as read" and the caption follow SnoopMode.
    void showSnoopMode();
    // The conference nodes take the pictures of the special conferences.
    void refreshConferencePictures();
    // Reads the new-message counts again (one server call) and shows them
    // after the conference and inbox texts and in their accessible names,
    // changing the texts in place so selection and expansion stay; with
    // ShowNewCounts off the nodes show their plain texts. Run after whatever
    // reads, marks, kills, sends, scans or refreshes.
    void refreshNewCounts() override;
    // The same, once the event loop runs again (the window shows first);
    // several requests before then make one.
    void scheduleNewCounts();
    bool newCountsPending() const { return countsPending_; }
    void applyPreferences() override;
    // The user editor of WSTools for the selected message's sender (Message
    // menu "User Information (From)"), or for the preview's "To" or "From".
    void userInformationFrom();
    void previewUserInformation(const QString& field);

    // --- Commands --------------------------------------------------------------
    // Runs a tool of "Band1" (its position) through the installed dispatcher;
    // the toolbar, the Message menu and the other windows all come here.
    void runMainTool(int tool);
    void setToolDispatcher(std::function<void(int)> dispatcher) override { dispatcher_ = std::move(dispatcher); }
    void onCommand(QLatin1StringView name, QObject* context, std::function<void()> run) override;
    void triggerCommand(QLatin1StringView name) override;
    bool toolEnabled(int tool) const override;
    void setToolEnabled(int tool, bool enabled) override;
    void toggleTodayOnly() override;
    void closeWindow() override { close(); }
    void onEvent(MainEvent event, QObject* context, std::function<void()> run) override;
    // The browsing steps the dispatcher runs.
    void refreshKeepingSelection() override;
    // Selects a view of "Personal Folders" (Inbox, SelConf, Search) and shows it.
    void jumpToNode(NodeKind kind) override;

    // --- View toggles ----------------------------------------------------------
    void toggleToolBar();
    void toggleToFromBar();
    void togglePreviewPane();
    void toggleShowIgnored();  // "Show Ignored Messages"

    // --- Twit list ---------------------------------------------------------------
    // Adds the current message's author (or subject) to the twit list, hidden.
    void ignoreCurrentAuthor();
    void ignoreCurrentSubject();
    const TwitList& twitList() const override;
    // Applies a changed twit list (the preferences' Save) to the list.
    void applyTwitList(TwitList list) override;

    // --- Widgets, for the assembling code and for tests --------------------------
    QComboBox* groupSelector() const { return treePane_->groupSelector(); }
    QTreeWidget* tree() const { return treePane_->tree(); }
    QTreeView* list() const { return listPane_->view(); }
    MessageListModel* model() const { return listPane_->model(); }
    QTextEdit* previewText() const { return previewPane_->text(); }
    QString previewPlainText() const override { return previewPane_->rawText(); }
    QAction* tool(int index) const { return tools_.value(index); }
    QAction* tool(const QString& key) const;
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QCheckBox* filterBox(int filter) const { return listPane_->filterBox(filter); }
    QCheckBox* snoopBox() const { return listPane_->snoopBox(); }
    QString lastReadText() const { return listPane_->lastReadText(); }
    QString statusText() const;
    QString captionBarText() const { return previewPane_->caption(); }
    QString headerFieldText(const QString& name) const override { return previewPane_->fieldText(name); }
    QToolBar* toolBar() const { return band1_; }
    QWidget* previewHeaderPanel() const { return previewPane_->header(); }
    QWidget* previewPanel() const { return previewPane_; }
    QMenu* confFlagsMenu() const { return confFlagsMenu_; }
    QMenu* folderMenu() const { return folderMenu_; }  // "PFolders": "Delete", "Properties"
    QMenu* messageMenu() const { return messageMenu_; }
    ListFilters currentFilters() const { return listPane_->filters(todayOnly_); }
    bool todayOnly() const { return todayOnly_; }

signals:
    // The scan progress window of the current scan (tests drive its Cancel).
    void scanStarted(QWidget* progressWindow);
    // The window has saved its settings and let go of the server; what is
    // kept locally may be tidied now (the personal folders pack on exit).
    void shuttingDown();
    // The "Search" node was chosen: the search window is to be shown.
    void searchChosen();
    // A double-click on a list that holds messages: open the shown message
    // in the read window.
    void readWindowRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildPanes();
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                         void (WrenMessage::*slot)());

    void applySettings(const MainViewSettings& view);
    MainViewSettings currentView() const;
    void chooseFirstView();
    void showAndLayOut();
    void applyPaneSizes();
    QSize layoutNeeds(bool toolBarShown) const;
    void fitToScreen(const QRect& wanted, const QSize& needed);

    bool runScan(ScanKind kind);
    void showFolder(QTreeWidgetItem* item);
    void showFolderMessage(int row);
    void setPreviewText(const QString& text) { previewPane_->setText(text); }
    void showPreviewFields(const PreviewFields& fields);
    void setLastRead(const QString& text) { listPane_->setLastRead(text); }
    void setAvailable(const QString& key, bool enabled);  // a tool or a menu item
    void applyCommandStates(const std::vector<CommandState>& states);
    void applyPrevNext(const std::optional<PrevNextState>& state);
    void setMenuEnabled(const QString& name, bool enabled) { setAvailable(name, enabled); }
    bool isRowSelected(int row) const { return listPane_->isRowSelected(row); }
    void showMessagePopup();
    void ignoreCurrent(TwitField field);

    wcsrv::Server& server_;
    StartupState& startup_;
    MainState state_;
    CodePages pages_;
    SignatureVersion version_;
    QString programDir_;
    bool todayOnly_ = false;
    bool closing_ = false;
    bool countsPending_ = false;
    int paneTreeWidth_ = 200;
    int paneListHeight_ = 180;
    std::function<QDateTime()> clock_;
    std::function<void(int)> dispatcher_;

    QToolBar* band1_ = nullptr;
    QVector<QAction*> tools_;
    QHash<QString, QAction*> menuItems_;
    QMenu* messageMenu_ = nullptr;
    QMenu* confFlagsMenu_ = nullptr;
    QMenu* folderMenu_ = nullptr;
    QList<QAction*> confFlagItems_;
    QAction* prevNextSeparator_ = nullptr;
    QAction* viewToFrom_ = nullptr;
    QAction* viewToolBar_ = nullptr;
    QAction* viewPreview_ = nullptr;
    QAction* viewIgnored_ = nullptr;

    TreePane* treePane_ = nullptr;
    ListPane* listPane_ = nullptr;
    PreviewPane* previewPane_ = nullptr;
    QSplitter* splitter_ = nullptr;       // tree pane | right side
    QSplitter* rightSplitter_ = nullptr;  // list pane / preview pane
    QLabel* statusPanels_[3] = {};
};

}  // namespace wren
