// WrenMessage: the main window. A group selector and the tree of places on
// the left, the message list above the preview on the right, the toolbar
// "Band1", the menus, the filter bar and the status bar. It owns the shared
// state (MainState) and runs the node click, the item click and the tools.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include "client/messages/conferencetree.h"
#include "client/browser/maincommands.h"
#include "client/messages/mainview.h"
#include "client/messages/messagerows.h"
#include "client/browser/newmailscan.h"
#include "client/core/mainstate.h"
#include "client/browser/readmarks.h"
#include "client/twit/twitlist.h"
#include "client/startup/mainsettings.h"
#include "client/startup/startupstate.h"
#include "common/server/servertext.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTextEdit;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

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

    // The main window's load: configuration, settings, folders, groups and the
    // first view. False when the program must end (the configuration record
    // could not be read).
    bool load(frmSplash* splash = nullptr);

    MainState& state() override { return state_; }
    wcsrv::Server& server() override { return server_; }
    const StartupState& startup() const override { return startup_; }
    const CodePages& pages() const override { return pages_; }
    const SignatureVersion& version() const override { return version_; }
    QWidget* widget() override { return this; }

    // --- What the other windows ask of this one (MainView) ----------------------
    int rowCount() const override;
    const MessageRow& row(int row) const override;
    std::vector<int> selectedRows() const override;
    int chosenRow() const override;
    void showRow(int row) override { itemClick(row); }
    void focusList() override;
    void removeRows(const std::vector<int>& rows) override;
    void startListing() override;
    quint64 setRows(std::vector<MessageRow> rows) override;
    bool appendRows(std::vector<MessageRow> rows, quint64 load) override;
    bool showsLoad(quint64 load) const override;
    void endListing() override;
    const QTextDocument* previewDocument() const override;
    void showAttachmentName(const QString& name) override;
    QString selectedNodeText() const override;
    void setNodeText(const QString& key, const QString& text) override;
    void addTreeNode(const TreeNode& node) override { insertTreeNode(node, nullptr); }
    void showNode(const QString& key) override;
    void onCommand(QLatin1StringView name, QObject* context, std::function<void()> run) override;
    void triggerCommand(QLatin1StringView name) override;
    bool toolEnabled(int tool) const override;
    void setToolEnabled(int tool, bool enabled) override;
    void toggleTodayOnly() override;
    void closeWindow() override { close(); }
    void onEvent(MainEvent event, QObject* context, std::function<void()> run) override;
    void applyPreferences() override;
    const TwitList& twitList() const override;

    // --- Tree and group selector ---------------------------------------------
    void groupSelectorClick() override;
    void reloadTree();
    void nodeClick(QTreeWidgetItem* node);
    QTreeWidgetItem* node(const QString& key) const;
    QTreeWidgetItem* selectedNode() const;
    QString selectedNodeKey() const override;
    NodeKind selectedNodeKind() const override;
    static QString nodeKey(const QTreeWidgetItem* item);
    static NodeKind nodeKind(const QTreeWidgetItem* item);
    void selectNode(const QString& key);  // selects without running the node click
    // Adds a node under parent (a root without one; a folder under "Personal"),
    // in alphabetical order among the sorted children; removes one by key.
    QTreeWidgetItem* insertTreeNode(const TreeNode& node, QTreeWidgetItem* parent);
    void removeTreeNode(const QString& key) override;
    void setConfFlags(int value);          // the "ConfFlags" menu items

    // --- List and preview -------------------------------------------------------
    void loadConference(int conference);
    void itemClick(int row);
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
    // The user editor of WSTools for the selected message's sender (Message
    // menu "User Information (From)"), or for the preview's "To" or "From".
    void userInformationFrom();
    void previewUserInformation(const QString& field);

    // --- Commands --------------------------------------------------------------
    // Runs a tool of "Band1" (its position) through the installed dispatcher;
    // the toolbar, the Message menu and the other windows all come here.
    void runMainTool(int tool);
    void setToolDispatcher(std::function<void(int)> dispatcher) override { dispatcher_ = std::move(dispatcher); }
    // The browsing steps the dispatcher runs.
    void refreshKeepingSelection() override;
    // Selects a view of "Personal Folders" (Inbox, SelConf, Search) and shows it.
    void jumpToNode(NodeKind kind) override;
    void selectOnly(int row) override;
    int firstSelectedRow() const;

    // --- View toggles ----------------------------------------------------------
    void toggleToolBar();
    void toggleToFromBar();
    void togglePreviewPane();
    void toggleShowIgnored();  // "Show Ignored Messages"

    // --- Twit list ---------------------------------------------------------------
    // Adds the current message's author (or subject) to the twit list, hidden.
    void ignoreCurrentAuthor();
    void ignoreCurrentSubject();
    // Applies a changed twit list (the preferences' Save) to the list.
    void applyTwitList(TwitList list) override;

    // --- Widgets, for the windows that work with this one and for tests ----------
    QComboBox* groupSelector() const { return combo1_; }
    QTreeWidget* tree() const { return tree_; }
    QTreeView* list() const { return list_; }
    MessageListModel* model() const { return model_; }
    QTextEdit* previewText() const { return message_; }
    QString previewPlainText() const override { return previewRaw_; }
    QAction* tool(int index) const { return tools_.value(index); }
    QAction* tool(const QString& key) const;
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QCheckBox* filterBox(int filter) const;
    QCheckBox* snoopBox() const { return snoop_; }
    QString lastReadText() const;
    QString statusText() const;
    QString captionBarText() const;
    QString headerFieldText(const QString& name) const override;
    QToolBar* toolBar() const { return band1_; }
    QWidget* previewHeaderPanel() const { return headerPanel_; }
    QWidget* previewPanel() const { return previewPanel_; }
    QMenu* confFlagsMenu() const { return confFlagsMenu_; }
    QMenu* folderMenu() const { return folderMenu_; }  // "PFolders": "Delete", "Properties"
    QMenu* messageMenu() const { return messageMenu_; }
    ListFilters currentFilters() const;
    bool todayOnly() const { return todayOnly_; }
    QString programDir() const override { return programDir_; }
    QString workDir() const override;

    // The clock used for "Today Only", receipts and quote dates (tests fix it).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QDateTime now() const override;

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
    void buildFilterBar(QWidget* parent);
    void buildPanes();
    void buildPreview();
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                         void (WrenMessage::*slot)());

    void applySettings(const MainViewSettings& view);
    MainViewSettings currentView() const;
    void fillGroupSelector();
    void chooseFirstView();
    void showAndLayOut();
    void applyPaneSizes();
    QSize layoutNeeds(bool toolBarShown) const;
    void fitToScreen(const QRect& wanted, const QSize& needed);
    void shutdown();

    bool runScan(ScanKind kind);
    void showFolder(QTreeWidgetItem* item);
    void showFolderMessage(int row);
    void setPreviewText(const QString& text);
    void showPreviewFields(const PreviewFields& fields);
    void setLastRead(const QString& text);
    void setAvailable(const QString& key, bool enabled);  // a tool or a menu item
    void applyCommandStates(const std::vector<CommandState>& states);
    void applyPrevNext(const std::optional<PrevNextState>& state);
    void setMenuEnabled(const QString& name, bool enabled);
    bool isRowSelected(int row) const;
    void showMessagePopup();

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

    QComboBox* combo1_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QHash<QString, QTreeWidgetItem*> nodes_;
    QTreeView* list_ = nullptr;
    MessageListModel* model_ = nullptr;
    QSplitter* splitter_ = nullptr;       // tree pane | right side
    QSplitter* rightSplitter_ = nullptr;  // myListView / myMSGBar
    QWidget* treePane_ = nullptr;
    QWidget* listPane_ = nullptr;
    QWidget* previewPanel_ = nullptr;
    QWidget* headerPanel_ = nullptr;
    QLabel* captionBar_ = nullptr;
    QHash<QString, QLabel*> headerFields_;
    QPushButton* urlButton_ = nullptr;
    QTextEdit* message_ = nullptr;
    QString previewRaw_;
    QWidget* filterBar_ = nullptr;
    QCheckBox* filters_[5] = {};
    QCheckBox* snoop_ = nullptr;
    QLabel* lastRead_ = nullptr;
    QLabel* statusPanels_[3] = {};
    QAction* viewToFrom_ = nullptr;
    QAction* viewToolBar_ = nullptr;
    QAction* viewPreview_ = nullptr;
    QAction* viewIgnored_ = nullptr;
    void ignoreCurrent(TwitField field);
};

}  // namespace wren
