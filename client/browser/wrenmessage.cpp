// The main window as a whole: its actions, menus and toolbar, the panes put
// together, the load (the start's reads, settings, groups, first view), the
// window's settings and layout, the view toggles and its shutdown.
#include "client/browser/wrenmessage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>

#include "client/browser/mainstart.h"
#include "client/browser/messagelistmodel.h"
#include "client/messages/pictures.h"
#include "client/folders/recordfile.h"
#include "client/core/commandnames.h"
#include "client/core/programdirs.h"
#include "client/core/settingforms.h"
#include "client/core/version.h"
#include "client/help/aboutbox.h"
#include "client/help/contextids.h"
#include "client/help/whatsnew.h"
#include "client/startup/splashwindow.h"
#include "common/ui/prompts.h"
#include "client/browser/columnwidths.h"
#include "common/ui/accessiblecombo.h"
#include "common/ui/windowhelpers.h"

namespace wren {
namespace {

// Pane sizes, in pixels, of a window that has never been shown. The tree is
// wide enough for a conference name of twenty letters with its count.
constexpr int kStartTreeWidth = kClassicTreeWidth;
// Used by currentView in place of the list pane's height until the window is first visible.
constexpr int kStartListHeight = 180;

}  // namespace

WrenMessage::WrenMessage(wcsrv::Server& server, StartupState& startup, QWidget* parent)
    : QMainWindow(parent), server_(server), startup_(startup)
{
    setObjectName(QStringLiteral("WrenMessage"));
    setWindowIcon(ProgramIcon());
    NameComboBoxesByCaption();
    setWindowTitle(MainWindowCaption(false));
    resize(900, 620);
    version_ = ProgramVersion();
    // Only the OEM page is known here; applyLocalCodePage fills the ANSI page once the settings
    // are loaded.
    pages_ = CodePages::forOem(server_.GetServerCodePage());

    buildActions();
    buildMenus();
    buildToolBar();
    buildPanes();
    // The check mark starts from the model's own state, not from a table flag.
    viewIgnored_->setChecked(model()->showIgnored());
    // Nothing is shown yet: the commands that act on a message wait for one.
    setNoMessageState(false, false);

    auto* bar = statusBar();
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // Only the third panel, the message count, gets stretch 1, so it takes whatever width the
        // first two leave.
        bar->addWidget(statusPanels_[i], i == 2 ? 1 : 0);
    }
    NameValueLabel(statusPanels_[0], QStringLiteral("User name"));
    NameValueLabel(statusPanels_[1], QStringLiteral("Board"));
    NameValueLabel(statusPanels_[2], QStringLiteral("Message count"));
}

WrenMessage::~WrenMessage() = default;

QAction* WrenMessage::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                  const QKeySequence& shortcut, void (WrenMessage::*slot)())
{
    // Each item is stored in menuItems_ under its name so that menuItem() can find it later. A
    // null slot leaves it unconnected, which buildMenus relies on before making its own
    // connections. An item whose command is not available starts disabled.
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    menu->addAction(a);
    menuItems_.insert(name, a);
    if (!CommandAvailable(name))
        a->setEnabled(false);
    return a;
}

void WrenMessage::buildActions()
{
    // tools_ follows the order of MainTools; each action keeps its index as data and runs
    // runMainTool with that index, and the category property is read by buildToolBar to place
    // separators.
    tools_.resize(ToolCount);
    for (int i = 0; i < ToolCount; ++i) {
        const ToolDef& def = MainTools[i];
        auto* a = new QAction(QString::fromLatin1(def.caption), this);
        a->setObjectName(QString::fromLatin1(def.key));
        a->setToolTip(QString::fromLatin1(def.tooltip));
        a->setStatusTip(QString::fromLatin1(def.tooltip));
        a->setProperty("category", QString::fromLatin1(def.category));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { runMainTool(i); });
        tools_[i] = a;
        if (!CommandAvailable(a->objectName()))
            a->setEnabled(false);
    }
}

void WrenMessage::buildMenus()
{
    using namespace CommandName;
    QMenuBar* mb = menuBar();
    // Menus are created in MainMenu order, so d.menu indexes straight into this array.
    QMenu* menus[int(MainMenu::Count)];
    for (int m = 0; m < int(MainMenu::Count); ++m)
        menus[m] = mb->addMenu(QString::fromLatin1(MainMenuCaptions[m]));
    for (const MenuItemDef& d : MainMenuItems) {
        QMenu* menu = menus[int(d.menu)];
        if (d.flags & MenuSeparated)
            menu->addSeparator();
        // A key with no combined value gives an empty sequence, which addMenuItem skips, so the
        // item gets no shortcut.
        const QKeySequence key = d.key.toCombined() ? QKeySequence(d.key) : QKeySequence();
        QAction* a = addMenuItem(menu, d.name, QString::fromLatin1(d.caption), key, nullptr);
        a->setVisible(!(d.flags & MenuHidden));
        if (d.flags & MenuDisabled)
            a->setEnabled(false);
        // An item is checkable when either flag is set, so MenuChecked alone also makes a
        // checkable item.
        a->setCheckable(d.flags & (MenuCheckable | MenuChecked));
        a->setChecked(d.flags & MenuChecked);
        // Items tied to a toolbar tool run the same runMainTool index as its button.
        if (const int tool = d.tool; tool >= 0)
            connect(a, &QAction::triggered, this, [this, tool] { runMainTool(tool); });
    }
    messageMenu_ = menus[int(MainMenu::Message)];
    // Previous, Next and the separator after them leave the list's pop-up.
    const QList<QAction*> items = messageMenu_->actions();
    // The action just before Kill in the Message menu is kept as the separator to leave out of the
    // list's pop-up.
    prevNextSeparator_ = items.at(items.indexOf(menuItem(mnuMSGKill)) - 1);
    // Ctrl+N, as in other mail programs, besides the classic key.
    menuItem(mnuMSGNew)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_N)});
    viewToFrom_ = menuItem(mnuViewToFrom);
    viewToolBar_ = menuItem(mnuViewToolBar);
    viewPreview_ = menuItem(mnuViewPreview);
    viewIgnored_ = menuItem(mnuViewIgnored);

    // Checkable actions invert their check mark when chosen; the toggles follow it.
    const std::pair<QLatin1StringView, void (WrenMessage::*)()> handlers[] = {
        {mnuViewToFrom, &WrenMessage::toggleToFromBar},
        {mnuViewToolBar, &WrenMessage::toggleToolBar},
        {mnuViewPreview, &WrenMessage::togglePreviewPane},
        {mnuViewIgnored, &WrenMessage::toggleShowIgnored},
        {mnuToolsTodays, &WrenMessage::reloadMessages},
        {mnu_LoadConf, &WrenMessage::reloadTree},
        {mnu_LoadMSG, &WrenMessage::reloadMessages},
        {mnu_MarkRead, &WrenMessage::markAsRead},
        {mnuMSGUserInfo, &WrenMessage::userInformationFrom},
        {mnuMSGSelectAll, &WrenMessage::selectAllMessages},
        {mnuMSGIgnoreAuthor, &WrenMessage::ignoreCurrentAuthor},
        {mnuMSGIgnoreSubject, &WrenMessage::ignoreCurrentSubject},
    };
    // These connections are made after addMenuItem was given a null slot, so each item has exactly
    // one handler here.
    for (const auto& [name, handler] : handlers)
        connect(menuItem(name), &QAction::triggered, this, handler);
    connect(menuItem(mnu_Exit), &QAction::triggered, this, &QWidget::close);
    // The menu's Kill then gives the list the focus on its current entry.
    connect(menuItem(mnuMSGKill), &QAction::triggered, this, [this] {
        list()->setFocus();
        if (const QModelIndex current = list()->currentIndex(); current.isValid()) {
            list()->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            list()->scrollTo(current);
        }
    });
    // Each hidden reload sets both mode flags before reloading; mnu_LoadWINSPersonal clears both,
    // mnu_LoadPersonal sets only the personal one.
    const struct {
        QLatin1StringView name;
        bool personal, configured;
    } hiddenReloads[] = {{mnu_LoadPersonal, true, false}, {mnu_LoadWINSPersonal, false, false},
                         {mnu_LoadConfigured, false, true}};
    for (const auto& h : hiddenReloads)
        connect(menuItem(h.name), &QAction::triggered, this, [this, personal = h.personal, configured = h.configured] {
            state_.PersonalOnlyMode = personal;
            state_.ConfiguredOnlyMode = configured;
            reloadTree();
        });
    connect(menuItem(mnuHelpContents), &QAction::triggered, this, [] { ShowHelpContext(HelpContextContents); });
    connect(menuItem(mnuHelpAbout), &QAction::triggered, this, [this] { ShowAboutBox(this); });
    connect(menuItem(mnuHelpWhatsNew), &QAction::triggered, this, [this] { ShowWhatsNew(this); });

    // Pop-up menus stand hidden in the menu bar: that is where screen readers
    // look for menus (a free-standing pop-up is no child of any window).
    confFlagsMenu_ = mb->addMenu(QStringLiteral("Conference scan flags"));
    confFlagsMenu_->setObjectName(QStringLiteral("ConfFlags"));
    confFlagsMenu_->menuAction()->setVisible(false);
    confFlagsMenu_->setAccessibleName(confFlagsMenu_->title());
    const char* const flagCaptions[4] = {"Do not scan this conference for new mail",
                                         "Scan this conference for mail to you only",
                                         "Scan this conference for mail to you and mail to ALL",
                                         "Scan this conference for all mail"};
    // Flag values 0 to 3 follow the caption order; the action's name is mnuConfFlag plus the
    // digit, and choosing it passes that value to setConfFlags.
    for (int v = 0; v < 4; ++v) {
        QAction* a = confFlagsMenu_->addAction(QString::fromLatin1(flagCaptions[v]));
        a->setCheckable(true);
        a->setObjectName(mnuConfFlag + QString::number(v));
        connect(a, &QAction::triggered, this, [this, v] { setConfFlags(v); });
        confFlagItems_.append(a);
    }
    confFlagsMenu_->addSeparator();
    // The cancel item has no connection; choosing it only closes the menu.
    confFlagsMenu_->addAction(QStringLiteral("Cancel this menu"));

    // The folder pop-up is parented to the window but never added to the menu bar.
    folderMenu_ = new QMenu(QStringLiteral("PFolders"), this);
    folderMenu_->setObjectName(QStringLiteral("PFolders"));
    addMenuItem(folderMenu_, mnuPFDelete, QStringLiteral("Delete"), {}, nullptr);
    addMenuItem(folderMenu_, mnuPFProperties, QStringLiteral("Properties"), {}, nullptr);
}

void WrenMessage::buildToolBar()
{
    band1_ = new QToolBar(QStringLiteral("Band1"), this);
    band1_->setObjectName(QStringLiteral("Band1"));
    band1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    band1_->setIconSize(QSize(24, 24));
    band1_->setMovable(false);
    QString lastCategory;
    for (int i = 0; i < ToolCount; ++i) {
        QAction* a = tools_[i];
        const QString category = a->property("category").toString();
        // A separator goes in each time the category changes after the first tool, so tools of one
        // category sit together between separators.
        if (!lastCategory.isEmpty() && category != lastCategory)
            band1_->addSeparator();
        lastCategory = category;
        a->setIcon(ToolPicture(i));
        band1_->addAction(a);
        if (QWidget* w = band1_->widgetForAction(a))
            w->setAccessibleName(a->text().trimmed() + QStringLiteral(": ") + a->toolTip());
    }
    addToolBar(Qt::TopToolBarArea, band1_);
}

QAction* WrenMessage::tool(const QString& key) const
{
    // Linear search by object name; returns null when no tool has that key.
    for (QAction* a : tools_)
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QString WrenMessage::statusText() const
{
    return statusPanels_[2]->text();
}

QString WrenMessage::workDir() const
{
    return WorkDir();
}

QDateTime WrenMessage::now() const
{
    // An installed clock_ replaces the system clock, so receipt times and similar stamps can come
    // from it.
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

// --- Load --------------------------------------------------------------------

bool WrenMessage::load(frmSplash* splash)
{
    // splash may be null; status() then does nothing.
    auto status = [splash](const QString& text) {
        if (splash)
            splash->setStatus(text);
    };
    CentreForm(this);
    status(QStringLiteral("Searching for Wildcat Servers..."));
    const std::optional<MainStart> start = ReadMainStart(server_, pages_);
    // Without the start data the load stops and returns false, leaving the window unshown.
    if (!start) {
        InfoBox(QStringLiteral("Error accessing the VAVUduvod MakeWild Information"), QStringLiteral("MakeWild Error"));
        return false;
    }
    state_.MyName = start->SysopName;
    ShowValue(statusPanels_[1], start->BbsName);
    programDir_ = start->ProgramDir;

    SetupHelp(this);
    // The window's present layout is read as the starting view, then the INI loader fills state_
    // and view before the code page and the settings are applied.
    MainViewSettings view = currentView();
    InitialINILoader(state_, view, programDir_);
    applyLocalCodePage();
    applySettings(view);
    ShowValue(statusPanels_[0], TrimBlanks(state_.MyName));

    status(QStringLiteral("Loading Conferences..."));
    treePane_->setGroups(LoadGroupItems(server_, pages_));
    // Index -1 leaves no group shown until chooseFirstView picks one.
    groupSelector()->setCurrentIndex(-1);
    if (splash)
        splash->close();
    // A mailto start keeps this window hidden behind its one new-message
    // window and saves no window state.
    if (startup_.Options.MailtoMode) {
        // Turning off save-on-exit keeps closeEvent's CloseINILoader from storing this hidden
        // window's layout; whether that holds depends on how CloseINILoader reads the flag.
        state_.Settings.SaveSettingsOnExit = false;
        return true;
    }
    chooseFirstView();
    return true;
}

void WrenMessage::chooseFirstView()
{
    const auto& options = startup_.Options;
    // An item's key is its text.
    QComboBox* groups = groupSelector();
    auto selectKey = [groups](const QString& key) {
        // findText gives -1 for an unknown key, which clears the selector; the checks after it
        // rely on that.
        groups->setCurrentIndex(groups->findText(key));
        groups->repaint();
    };
    if (options.PersonalOnlyMode) {
        selectKey(QStringLiteral("(Personal)"));
        showAndLayOut();
        groupSelectorClick();
        jumpToNode(NodeKind::Inbox);
    } else if (options.ConfiguredOnlyMode) {
        selectKey(QStringLiteral("(Configured)"));
        showAndLayOut();
        groupSelectorClick();
    } else {
        selectKey(state_.Settings.LastGroupKey);
        showAndLayOut();
        raise();
        activateWindow();
        // The stored group is opened only when it matched an item.
        if (groups->currentIndex() >= 0)
            groupSelectorClick();
    }
    setAvailable(QStringLiteral("ABNew"), true);
    // No stored group matched: fall back to "(All)".
    if (groups->currentText().trimmed().isEmpty()) {
        selectKey(QStringLiteral("(All)"));
        groupSelectorClick();
    }
}

void WrenMessage::showAndLayOut()
{
    show();
    // Letting events run gives the shown window a real frame, which fitToScreen measures through
    // frameGeometry.
    QApplication::processEvents();
    fitToScreen(geometry(), layoutNeeds(!band1_->isHidden()));
    applyPaneSizes();
}

MainViewSettings WrenMessage::currentView() const
{
    // A zero or negative logical DPI falls back to 96 for the twip conversions.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    MainViewSettings v;
    for (int c = 0; c < 7; ++c)
        v.ColumnWidths[std::size_t(c)] = PixelsToTwips(list()->header()->sectionSize(c), dpi);
    // normalGeometry gives the restored rectangle of a maximised or minimised window, so the saved
    // size is the normal one.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    v.Top = PixelsToTwips(g.top(), dpi);
    v.Left = PixelsToTwips(g.left(), dpi);
    v.Height = PixelsToTwips(g.height(), dpi);
    v.Width = PixelsToTwips(g.width(), dpi);
    // Before the window is first shown the panes have no real size yet; their
    // starting sizes stand in for them.
    v.TreePaneWidth = PixelsToTwips(isVisible() ? treePane_->width() : kStartTreeWidth, dpi);
    v.ListPaneHeight = PixelsToTwips(isVisible() ? listPane_->height() : kStartListHeight, dpi);
    for (int i = 0; i < 5; ++i)
        v.FilterChecks[std::size_t(i)] = filterBox(i)->isChecked() ? CheckBoxChecked : 0;
    v.SnoopChecked = snoopBox()->isChecked();
    v.ToolBarVisible = viewToolBar_->isChecked();
    v.ToFromBarVisible = viewToFrom_->isChecked();
    v.PreviewPaneVisible = viewPreview_->isChecked();
    v.Minimised = isMinimized();
    v.SelectedGroupText = groupSelector()->currentText().trimmed();
    return v;
}

void WrenMessage::applyLocalCodePage()
{
    pages_.ansi = ChooseLocalCodePage(state_.Settings.LocalCodePage, pages_.oem);
    SetLocalCodePage(pages_.ansi);
}

void WrenMessage::applySettings(const MainViewSettings& view)
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const SettingsValues& s = state_.Settings;
    for (int c = 0; c < 7; ++c)
        if (view.ColumnWidths[std::size_t(c)])
            list()->header()->resizeSection(c, std::max(8, TwipsToPixels(*view.ColumnWidths[std::size_t(c)], dpi)));
    paneTreeWidth_ = TwipsToPixels(view.TreePaneWidth, dpi);
    paneListHeight_ = TwipsToPixels(view.ListPaneHeight, dpi);
    const int w = TwipsToPixels(view.Width, dpi), h = TwipsToPixels(view.Height, dpi);
    // A stored size is used only when both sides exceed 100 pixels; otherwise the constructor's
    // 900 by 620 stays.
    if (w > 100 && h > 100) {
        // The stored size may be too small for the captions (the first-run
        // size is): the window opens at least as large as its layout needs,
        // and never larger than its screen.
        fitToScreen(QRect(TwipsToPixels(view.Left, dpi), TwipsToPixels(view.Top, dpi), w, h),
                    layoutNeeds(view.ToolBarVisible));
    }
    // The splitters can place their panes only once the window has its size.
    applyPaneSizes();

    for (int i = 0; i < 5; ++i)
        filterBox(i)->setChecked(view.FilterChecks[std::size_t(i)] != 0);
    todayOnly_ = view.FilterChecks[FilterTodayOnly] != 0;
    snoopBox()->setChecked(s.SnoopMode);
    // Mark as read is enabled only in snoop mode.
    setMenuEnabled(CommandName::mnu_MarkRead, s.SnoopMode);
    setWindowTitle(view.Caption.isEmpty() ? MainWindowCaption(s.SnoopMode) : view.Caption);

    // The toggles read the check mark, so each bar is hidden by unchecking its action and then
    // calling its toggle; bars stored as visible are left as built.
    if (!view.ToolBarVisible && viewToolBar_->isChecked()) {
        viewToolBar_->setChecked(false);
        toggleToolBar();
    }
    if (!view.ToFromBarVisible && viewToFrom_->isChecked()) {
        viewToFrom_->setChecked(false);
        toggleToFromBar();
    }
    if (!view.PreviewPaneVisible && viewPreview_->isChecked()) {
        viewPreview_->setChecked(false);
        togglePreviewPane();
    }

    if (!s.PlainBackground)
        previewPane_->tintHeader();
    applyFonts(view.ListFontLoaded, view.TreeFontLoaded);
}

void WrenMessage::applyFonts(bool list, bool tree)
{
    const SettingsValues& s = state_.Settings;
    previewPane_->applyLook(s);
    if (list)
        listPane_->applyLook(s);
    if (tree) {
        // The tree pane follows the font unless the user set its width.
        const auto [fittedBefore, fitted] = treePane_->applyLook(s);
        const int shown = isVisible() ? treePane_->width() : paneTreeWidth_;
        // The width follows the font only when the shown width is within 1 pixel of the start
        // width or of the width fitted to the old font. For example, shown 200 and fittedBefore
        // 200 with fitted 230 gives 230; a pane dragged to 260 keeps 260.
        if (std::abs(shown - kStartTreeWidth) <= 1 || std::abs(shown - fittedBefore) <= 1) {
            paneTreeWidth_ = fitted;
            if (isVisible())
                splitter_->setSizes({paneTreeWidth_, std::max(100, splitter_->width() - paneTreeWidth_)});
        }
    }
}

void WrenMessage::fitToScreen(const QRect& wanted, const QSize& needed)
{
    // The window's frame (known once it is shown) must fit on the screen too.
    const QRect frame = frameGeometry(), client = geometry();
    // Frame margins are the difference between frame and client rectangles; for example, a frame
    // left of 100 with a client left of 108 gives a left margin of 8.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    const QRect wantedFrame = wanted.marginsAdded(margins);
    QScreen* screen = ScreenFor(wantedFrame);
    // With no screen for the rectangle, an empty rectangle is passed as the available area.
    const QRect fitted = FitWindow(wantedFrame, needed.grownBy(margins), screen ? screen->availableGeometry() : QRect());
    setGeometry(fitted.marginsRemoved(margins));
}

QSize WrenMessage::layoutNeeds(bool toolBarShown) const
{
    // The filter bar sits right of the tree pane; the toolbar spans the window.
    int width = paneTreeWidth_ + splitter_->handleWidth() + listPane_->filterBar()->sizeHint().width();
    if (toolBarShown)
        width = std::max(width, band1_->sizeHint().width());
    return {width, minimumSizeHint().height()};
}

void WrenMessage::applyPaneSizes()
{
    // The window's width stands in when the splitter is not yet laid out, and the list gets a
    // height of at least 200 to share; each second pane keeps at least 100 or 80 pixels.
    const int across = std::max(splitter_->width(), width());
    splitter_->setSizes({paneTreeWidth_, std::max(100, across - paneTreeWidth_)});
    const int down = std::max(rightSplitter_->height(), 200);
    rightSplitter_->setSizes({paneListHeight_, std::max(80, down - paneListHeight_)});
}

// --- View toggles --------------------------------------------------------------

void WrenMessage::toggleToolBar()
{
    band1_->setVisible(viewToolBar_->isChecked());
    // Pending events run so the layout drops the toolbar's space before the repaint.
    QApplication::processEvents();
    if (!band1_->isVisible())
        repaint();
}

void WrenMessage::toggleToFromBar()
{
    previewPane_->header()->setVisible(viewToFrom_->isChecked());
}

void WrenMessage::togglePreviewPane()
{
    if (!viewPreview_->isChecked()) {
        previewPane_->hide();
    } else {
        previewPane_->show();
        previewPane_->header()->setVisible(viewToFrom_->isChecked());
        const int inner = rightSplitter_->height();
        // The inner height is split in half, with the odd pixel going to the list: 401 gives 201
        // and 200.
        rightSplitter_->setSizes({inner - inner / 2, inner / 2});
    }
}

// --- Shutdown ------------------------------------------------------------------

void WrenMessage::closeEvent(QCloseEvent* event)
{
    // closing_ makes the shutdown run once; a later close event is only accepted.
    if (!closing_) {
        CloseHelp();
        closing_ = true;
        band1_->hide();
        QApplication::processEvents();
        // Settings are taken before the window is hidden, while its geometry is real.
        const MainViewSettings view = currentView();
        hide();
        QApplication::processEvents();
        CloseINILoader(state_, view);
        // Work copies are deleted and the server context is dropped only after the settings are
        // written.
        DeleteWorkFiles(WorkDir());
        server_.WildcatServerDeleteContext();
        const auto windows = QApplication::topLevelWidgets();
        // Other visible top-level windows are closed in reverse order of QApplication's list; this
        // window and hidden ones are skipped.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (*it != this && (*it)->isVisible())
                (*it)->close();
        emit shuttingDown();
    }
    event->accept();
}

bool WrenMessage::eventFilter(QObject* watched, QEvent* event)
{
    // Until both panes exist the filter does nothing of its own.
    if (!treePane_ || !listPane_)
        return QMainWindow::eventFilter(watched, event);
    QTreeWidget* tree = this->tree();
    QTreeView* list = this->list();
    const bool onTree = watched == tree->viewport();
    const bool onList = watched == list->viewport();
    if ((onTree || onList) && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const bool right = me->button() == Qt::RightButton;
        if (onTree) {
            // Every tree press records whether it was a right click. A right press is consumed
            // here and opens the node under the pointer directly, and the nodeChosen handler skips
            // nodes while the flag is set.
            state_.TreeRightClick = right;
            if (right) {
                if (QTreeWidgetItem* item = tree->itemAt(me->position().toPoint())) {
                    tree->setCurrentItem(item);
                    nodeClick(item);
                }
                return true;
            }
        } else {
            const Qt::KeyboardModifiers mods = me->modifiers();
            // Shift counts only without Ctrl, so Ctrl+Shift+click is not treated as a range
            // selection.
            state_.ShiftSelect = (mods & Qt::ShiftModifier) && !(mods & Qt::ControlModifier);
            state_.ListRightClick = right;
            if (right) {
                const QModelIndex index = list->indexAt(me->position().toPoint());
                if (index.isValid()) {
                    // A right click on an unselected row selects only that row; on a selected row
                    // the multiple selection is kept for the pop-up.
                    if (!isRowSelected(index.row()))
                        selectOnly(index.row());
                    itemClick(index.row());
                }
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && onTree) {
        // After a click in the tree is released, focus moves to the message list.
        list->setFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

void WrenMessage::buildPanes()
{
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setChildrenCollapsible(false);
    treePane_ = new TreePane(splitter_);
    connect(treePane_, &TreePane::groupChosen, this, &WrenMessage::groupSelectorClick);
    connect(treePane_, &TreePane::nodeChosen, this, [this](QTreeWidgetItem* item) {
        if (!state_.TreeRightClick)
            nodeClick(item);
    });
    tree()->viewport()->installEventFilter(this);

    rightSplitter_ = new QSplitter(Qt::Vertical, splitter_);
    rightSplitter_->setObjectName(QStringLiteral("RightSplitter"));
    rightSplitter_->setChildrenCollapsible(false);
    listPane_ = new ListPane(rightSplitter_);
    connect(listPane_, &ListPane::filterClicked, this, &WrenMessage::filterClicked);
    connect(listPane_, &ListPane::snoopClicked, this, &WrenMessage::snoopClicked);
    connect(listPane_, &ListPane::rowChosen, this, &WrenMessage::itemClick);
    connect(listPane_, &ListPane::openRequested, this, &WrenMessage::readWindowRequested);
    list()->viewport()->installEventFilter(this);
    previewPane_ = new PreviewPane(rightSplitter_);
    connect(previewPane_, &PreviewPane::userInformationRequested, this, &WrenMessage::previewUserInformation);

    // When the splitter grows, the preview pane takes twice the share of the list pane; in the
    // outer splitter only the right side stretches, so the tree keeps its width.
    rightSplitter_->setStretchFactor(0, 1);
    rightSplitter_->setStretchFactor(1, 2);
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);
}

}  // namespace wren
