// The address book window's construction, its group chooser, the listing of a
// group or of the server's users, finding a name, and its place on screen.
#include "client/addressbook/addressbookwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/groupchooser.h"
#include "client/addressbook/winsusers.h"
#include "client/messages/messagerows.h"
#include "client/messages/pictures.h"
#include "client/core/commandnames.h"
#include "client/core/settingforms.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "client/core/windowplace.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// A list row whose ID column sorts as text, as every column does.
QTreeWidgetItem* Row(const QStringList& cells)
{
    // Every row gets the same icon, and its cells follow the Column order, so the record number
    // lands in the hidden ColId cell.
    auto* item = new QTreeWidgetItem(cells);
    item->setIcon(0, ListPicture(ListPic::Read));
    return item;
}

}  // namespace

// Runs in order: ensure Personal exists, build the tools and menus the later calls enable, lay out
// the widgets, connect signals, then fill the chooser, place the window and select the last group.
msgContacts::msgContacts(wcsrv::Server& server, const QString& programDir, AddressBookHooks hooks, QWidget* parent)
    : QMainWindow(parent), server_(server), programDir_(programDir), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("msgContacts"));
    setWindowTitle(QStringLiteral("Address Book"));
    // The window deletes itself on close, which also clears the launcher's QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The server's code pages are fetched once and reused by every WINS user listing.
    pages_ = ServerCodePages(server_);
    EnsureDefaultGroup(programDir_);

    buildToolBar();
    buildMenus();

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(4, 4, 4, 4);
    auto* groupStrip = new QHBoxLayout;
    auto* groupLabel = new QLabel(QStringLiteral("Currently selected Group:"), central);
    chooser_ = new QComboBox(central);
    chooser_->setObjectName(QStringLiteral("cboGroups"));
    groupLabel->setBuddy(chooser_);
    groupStrip->addWidget(groupLabel);
    groupStrip->addWidget(chooser_, 1);
    v->addLayout(groupStrip);
    auto* searchStrip = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Type name or select from list:"), central);
    search_ = new QLineEdit(central);
    search_->setObjectName(QStringLiteral("txtSearch"));
    searchLabel->setBuddy(search_);
    searchStrip->addWidget(searchLabel);
    searchStrip->addWidget(search_, 1);
    v->addLayout(searchStrip);

    list_ = new QTreeWidget(central);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(QStringLiteral("Contacts"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Data/Business"),
                            QStringLiteral("Home"), QStringLiteral("ID")});
    // The ID column stays hidden but holds each row's record number or user ID.
    list_->setColumnHidden(ColId, true);
    list_->header()->setSectionsClickable(true);
    list_->header()->resizeSection(ColName, 170);
    list_->header()->resizeSection(ColEmail, 190);
    list_->header()->resizeSection(ColData, 100);
    v->addWidget(list_, 1);

    cancel_ = new QPushButton(QStringLiteral("&Cancel"), central);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    v->addLayout(buttons);
    setCentralWidget(central);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(status_, 1);

    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
    // Fills done in code set refilling_, so adding chooser items does not reload the list once per
    // item.
    connect(chooser_, &QComboBox::currentIndexChanged, this, [this] {
        if (!refilling_)
            reloadList();
    });
    // textEdited fires only for typing, not for text set from code.
    connect(search_, &QLineEdit::textEdited, this, &msgContacts::findName);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { showProperties(); });
    // One sort order is shared by all columns and flips on every click. After an ascending sort,
    // clicking a different column sorts it descending. Cells sort as text, so ID "10" comes before
    // "9".
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        list_->sortItems(column, sortOrder_);
    });

    // "(None)" first, then the stored group when it still exists.
    refilling_ = true;
    // Adding the first item moves the current index from -1 to 0 and would trigger a reload, so
    // the guard is set here. The reload is then done once, explicitly, on the next line.
    chooser_->addItem(NoGroupEntry);
    refilling_ = false;
    reloadList();
    refillChooser();
    placeWindow();
    // An empty stored value keeps whatever entry the refilled chooser shows.
    const QString last = ReadSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), SettingName::PABLastPAB);
    if (!last.isEmpty())
        showGroup(last);
}

void msgContacts::buildToolBar()
{
    toolBar_ = new QToolBar(QStringLiteral("Band1"), this);
    toolBar_->setObjectName(QStringLiteral("Band1"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(24, 24));
    // The entries must stay in Tool enum order, because tools_ is indexed by that enum elsewhere,
    // e.g. tools_[ABDelete].
    const struct {
        const char* key;
        const char* tip;
        const char* caption;
        QIcon icon;
        void (msgContacts::*slot)();
    } tools[ToolCount] = {
        {"ABNewContact", "Add a new contact", "New Contact", ListPicture(ListPic::Unread), &msgContacts::newContact},
        {"ABNewGroup", "Add a new group", "New Group", TreePicture(TreePic::Root), &msgContacts::newGroup},
        {"ABProperties", "View this contacts properties", "Properties", ListPicture(ListPic::Read),
         &msgContacts::showProperties},
        {"ABDelete", "Delete this contact", "Delete Contact", ListPicture(ListPic::DeletedMail),
         &msgContacts::deleteContact},
        {"ABPrint", "Print this contact list", "Print List", TreePicture(TreePic::SelectedConferences),
         &msgContacts::printList},
        {"ABSendMail", "Send a message to this contact", "Send Mail", ListPicture(ListPic::SentMail),
         &msgContacts::sendMail},
    };
    for (int i = 0; i < ToolCount; ++i) {
        auto* a = new QAction(tools[i].icon, QString::fromLatin1(tools[i].caption), this);
        a->setObjectName(QString::fromLatin1(tools[i].key));
        a->setToolTip(QString::fromLatin1(tools[i].tip));
        // Each entry's member-function pointer becomes the slot of its action.
        connect(a, &QAction::triggered, this, tools[i].slot);
        toolBar_->addAction(a);
        tools_[i] = a;
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void msgContacts::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* refresh = file->addAction(QStringLiteral("&Refresh List"), this, &msgContacts::reloadList);
    // The object name is what menuItem() looks up.
    refresh->setObjectName(CommandName::mnuRefresh);
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("&Exit"), this, &QWidget::close);
    exit->setObjectName(CommandName::mnuExit);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    toolsMenu_ = menuBar()->addMenu(QStringLiteral("&Tools"));
    // The action gets an object name so setToolsFor can find it through menuItem().
    QAction* import = toolsMenu_->addAction(QStringLiteral("&Import List"));
    import->setObjectName(CommandName::mnuImport);
    import->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    import->setVisible(false);
    QAction* exportList = toolsMenu_->addAction(QStringLiteral("E&xport List"));
    exportList->setObjectName(CommandName::mnuExport);
    exportList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportList->setVisible(false);
    toolsMenu_->addSeparator();
    QAction* search = toolsMenu_->addAction(QStringLiteral("&Search on this Address"), this,
                                            &msgContacts::searchOnAddress);
    search->setObjectName(CommandName::mnuSearch);
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    toolsMenu_->addSeparator();
    QAction* convert = toolsMenu_->addAction(QStringLiteral("&Convert OLD PAB"), this,
                                             &msgContacts::convertOldAddressBook);
    convert->setObjectName(CommandName::mnuConvert);
    convert->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
}

// findChild searches all descendants, which includes actions owned by the menus. It returns null
// when no child has the name.
QAction* msgContacts::menuItem(const QString& name) const
{
    return findChild<QAction*>(name);
}

QString msgContacts::statusText() const
{
    return status_->text();
}

bool msgContacts::winsShown() const
{
    // Which source is shown is decided only by the chooser's current text.
    return chooser_->currentText() == WinsUsersEntry;
}

QString msgContacts::shownGroup() const
{
    // The trimmed text is what closeEvent stores as the last group.
    return TrimBlanks(chooser_->currentText());
}

void msgContacts::refillChooser()
{
    RefillGroupChooser(chooser_, programDir_);
}

void msgContacts::showGroup(const QString& text)
{
    ChooseGroupEntry(chooser_, text);
}

void msgContacts::placeWindow()
{
    // This default size holds when there is no usable stored place.
    resize(620, 420);
    if (std::optional<QRect> wanted = StoredPlace(SettingName::AddressBookWindow, LogicalDpi(*this))) {
        // A stored place smaller than 300 by 200 is enlarged to at least that size.
        wanted->setWidth(std::max(wanted->width(), 300));
        wanted->setHeight(std::max(wanted->height(), 200));
        // A place stored on a screen that is gone falls back to the centre.
        if (QGuiApplication::screenAt(wanted->center())) {
            setGeometry(*wanted);
            return;
        }
    }
    CentreForm(this);
}

// Enables every tool, then disables by case. With no group, only New Group stays on. With WINS
// Users, New Contact and Delete go off. An empty list turns off Properties, Delete, Print and Send
// Mail. For example, an empty WINS list leaves only New Group enabled.
void msgContacts::setToolsFor(bool none, bool wins, bool empty)
{
    for (int t = 0; t < ToolCount; ++t)
        tools_[t]->setEnabled(true);
    if (none) {
        for (int t : {ABNewContact, ABProperties, ABDelete, ABPrint, ABSendMail})
            tools_[t]->setEnabled(false);
    } else if (wins) {
        tools_[ABNewContact]->setEnabled(false);
        tools_[ABDelete]->setEnabled(false);
    }
    if (empty)
        for (int t : {ABProperties, ABDelete, ABPrint, ABSendMail})
            tools_[t]->setEnabled(false);
    // With no group chosen the whole Tools menu is disabled, whatever the items' own states.
    toolsMenu_->setEnabled(!none);
    menuItem(CommandName::mnuImport)->setEnabled(!none && !wins);
    menuItem(CommandName::mnuConvert)->setEnabled(!none && !wins);
    // Search also needs the SearchOnAddress hook to be set.
    menuItem(CommandName::mnuSearch)->setEnabled(!none && bool(hooks_.SearchOnAddress));
}

void msgContacts::reloadList()
{
    // Also guards the direct calls, not only the chooser signal.
    if (refilling_)
        return;
    list_->clear();
    const QString text = chooser_->currentText();
    // An empty chooser is treated the same as "(None)".
    const bool none = text == NoGroupEntry || text.isEmpty();
    const bool wins = text == WinsUsersEntry;
    if (wins)
        listWinsUsers();
    else if (!none)
        listGroup(text);
    // Emptiness is measured after listing, so a missing group file or a failed user read counts as
    // empty.
    setToolsFor(none, wins, list_->topLevelItemCount() == 0);
    // E.g. three rows give "Status: (Loaded 3 addresses)".
    status_->setText(QStringLiteral("Status: (Loaded ") + QString::number(list_->topLevelItemCount()) +
                     QStringLiteral(" addresses)"));
}

void msgContacts::listWinsUsers()
{
    // The second column reads "Security" for server users; listGroup sets it back to "Email".
    list_->headerItem()->setText(ColEmail, QStringLiteral("Security"));
    BusyCursor busy;
    const WinsUserList users = ListWinsUsers(server_, pages_);
    // Only an error is reported here; rows that were returned are still listed.
    if (users.FirstFailed)
        InfoBox(QStringLiteral("Error getting User information"), QStringLiteral("Database Error"), this);
    QList<QTreeWidgetItem*> rows;
    for (const WinsUserRow& u : users.Rows)
        rows << Row({u.Name, u.Security, u.DataNumber, u.Phone, QString::number(u.Id)});
    list_->addTopLevelItems(rows);
    // The first user becomes the current row.
    if (!rows.isEmpty())
        list_->setCurrentItem(rows.front());
}

void msgContacts::listGroup(const QString& group)
{
    list_->headerItem()->setText(ColEmail, QStringLiteral("Email"));
    BusyCursor busy;
    const auto contacts = ReadContacts(programDir_, group);
    if (!contacts) {
        // The name is shown trimmed and upper-cased, e.g. "work " gives "WORK.PAB". The list stays
        // empty.
        InfoBox(QStringLiteral("Unable to locate your address book: ") + TrimBlanks(group).toUpper() +
                    QStringLiteral(".PAB"),
                QStringLiteral("Missing file"), this);
        return;
    }
    QList<QTreeWidgetItem*> rows;
    for (const ContactEntry& c : *contacts)
        rows << Row({ContactDisplayName(c.Record), TrimBlanks(c.Record.Email), TrimBlanks(c.Record.Data),
                     TrimBlanks(c.Record.Phone), QString::number(c.Number)});
    list_->addTopLevelItems(rows);
}

// Selects the first row, in current display order, whose Name starts with the typed text, ignoring
// letter case. Empty text or no match leaves the selection unchanged.
void msgContacts::findName(const QString& typed)
{
    if (typed.isEmpty())
        return;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->text(ColName).startsWith(typed, Qt::CaseInsensitive)) {
            // Switching to single selection for the change, then back to extended, leaves exactly
            // the matched row selected while keeping multi-selection for the user.
            list_->setSelectionMode(QAbstractItemView::SingleSelection);
            list_->clearSelection();
            list_->setCurrentItem(item);
            item->setSelected(true);
            list_->scrollToItem(item);
            list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
            return;
        }
    }
}

void msgContacts::closeEvent(QCloseEvent* event)
{
    // Saves the window place and the shown group together in one write; the constructor reads the
    // group back as PABLastPAB. "(None)" and "WINS Users" are saved as they appear.
    std::vector<SettingPair> values =
        PlaceValues(SettingName::AddressBookWindow, geometry(), isMinimized(), LogicalDpi(*this));
    values.push_back({SettingName::PABLastPAB, shownGroup()});
    WriteSettings(kSettingsHive, QString::fromLatin1(kSettingsKey), values);
    // The close always goes ahead.
    event->accept();
}

}  // namespace wren
