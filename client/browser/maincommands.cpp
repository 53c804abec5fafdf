/*
 * Holds the main window's commands as constant tables, namely the toolbar tools, the menu captions
 * and the menu items with their keys, linked tools and flags. It also provides small functions
 * that turn a window state into lists of name/enabled pairs. Tools are named by their key and menu
 * items by their command name, so one list can carry both for the window to apply. ToolPicture
 * maps a tool to one of the list or tree pictures.
 */
#include "client/browser/maincommands.h"

#include "client/messages/pictures.h"
#include "client/core/commandnames.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace wren {

// Indexed by MainTool, so the entries must stay in the enum's order; Tool() and the window look
// tools up by that position.
const ToolDef MainTools[ToolCount] = {
    {"ABNew", "New", "Add a new message (CTRL-INS)", "Messages"},
    {"ABPrev", "Prev", "Previous Message (F11)", "Messages"},
    {"ABNext", "Next", "Next Message (F12)", "Messages"},
    {"ABKill", "Kill", "Kill this message (Del)", "Messages"},
    {"ABEdit", "Edit", "Edit this message (CTRL-E)", "Messages"},
    {"ABReply", "Reply", "Reply to this message (CTRL-R)", "Messages"},
    {"ABForward", "Forward", "Forward this message (CTRL-F)", "Messages"},
    {"ABRefresh", "Refresh", "Refresh the message list (F5)", "Messages"},
    {"ABInbox", "Inbox", "Open your inbox", "Messages"},
    {"ABSearch", "Search", "Search for messages", "Messages"},
    {"ABSelected", "Selected", "View your selected conferences", "Messages"},
    {"ABKilla", "Kill", "Kill this attachment", "Attachments"},
    {"ABDownload", "Download", "Download this attachment", "Attachments"},
    {"ABAddress", "Address book", "Open address book", "Tools"},
    {"ABTodays", " Todays Messages", "View todays messages", "Tools"},
    {"ABPFolder", " Personal Folder", "Add a new personal folder", "Tools"},
    {"ABOptions", "Options", "View WrenMSG options", "Tools"},
    {"ABExit", "Exit", "Exit WrenMSG (F9)", "Tools"},
};

// In MainMenu order; the '&' marks the Alt mnemonic letter in Qt.
const char* const MainMenuCaptions[int(MainMenu::Count)] = {"&File", "&View", "&Tools", "&Message", "&Help"};

namespace {
// A combined value of 0 stands for no shortcut.
constexpr QKeyCombination NoKey = QKeyCombination::fromCombined(0);
}  // namespace

// Built once at static initialisation by an immediately called lambda; within each menu the items
// appear in the order listed. A tool value such as ABNew links the item to that toolbar tool, and
// flags are MenuFlag bits ORed together.
const std::vector<MenuItemDef> MainMenuItems = [] {
    using namespace CommandName;
    using M = MainMenu;
    return std::vector<MenuItemDef>{
        {M::File, mnu_Exit, "Exit WrenMessage", Qt::Key_F9},
        {M::File, mnuFileViewPAB, "View Address Book", NoKey, -1, MenuHidden | MenuDisabled},
        {M::View, mnuViewToFrom, "To/From Bar", NoKey, -1, MenuChecked},
        {M::View, mnuViewToolBar, "ToolBar", NoKey, -1, MenuChecked},
        {M::View, mnuViewPreview, "Preview Pane", NoKey, -1, MenuChecked},
        {M::View, mnuViewIgnored, "Show Ignored Messages", NoKey, -1, MenuCheckable | MenuSeparated},
        {M::Tools, mnu_Address, "Open address book", Qt::CTRL | Qt::Key_A},
        {M::Tools, mnuToolsCheckMail, "Check for New Mail", NoKey, -1, MenuHidden | MenuDisabled},
        {M::Tools, mnuToolsUpdateDelay, "Message Update Delay", NoKey, -1, MenuHidden | MenuDisabled},
        {M::Tools, mnuToolsTodays, "Todays Messages only", Qt::CTRL | Qt::Key_T, -1, MenuHidden},
        {M::Tools, mnuToolsPack, "Pack Personal Folders", NoKey},
        {M::Tools, mnuToolsAddPF, "Add Personal Folder", NoKey},
        {M::Tools, mnuToolsURLList, "Open URL List", Qt::CTRL | Qt::Key_B},
        {M::Tools, mnu_Prefs, "Change Options", Qt::CTRL | Qt::Key_O},
        {M::Message, mnuMSGNew, "New", Qt::CTRL | Qt::Key_Insert, ABNew},
        {M::Message, mnuMSGPrev, "Previous", Qt::Key_F11, ABPrev},
        {M::Message, mnuMSGNext, "Next", Qt::Key_F12, ABNext},
        {M::Message, mnuMSGKill, "Kill", Qt::Key_Delete, ABKill, MenuSeparated},
        {M::Message, mnuMSGEdit, "Edit", Qt::CTRL | Qt::Key_E, ABEdit},
        {M::Message, mnuMSGReply, "Reply", Qt::CTRL | Qt::Key_R, ABReply},
        {M::Message, mnuMSGForward, "Forward", Qt::CTRL | Qt::Key_F, ABForward},
        {M::Message, mnuMSGPrint, "Print", Qt::CTRL | Qt::Key_P},
        {M::Message, mnuMSGRefresh, "Refresh", Qt::Key_F5, ABRefresh},
        {M::Message, mnu_LoadConf, "Reload Conf", Qt::Key_F2, -1, MenuSeparated},
        {M::Message, mnu_LoadMSG, "Reload MSG", Qt::Key_F3},
        {M::Message, mnu_LoadPersonal, "Reload Personal", NoKey, -1, MenuHidden},
        {M::Message, mnu_LoadWINSPersonal, "Reload WINS/Personal", NoKey, -1, MenuHidden},
        {M::Message, mnu_LoadConfigured, "Reload Only Configured", NoKey, -1, MenuHidden},
        {M::Message, mnuMSGSave, "Save this Message", Qt::CTRL | Qt::Key_S, -1, MenuSeparated},
        {M::Message, mnu_MarkRead, "Mark as read", Qt::CTRL | Qt::Key_Q, -1, MenuDisabled},
        {M::Message, mnuMSGAddPersonal, "Add (Personal Address)", NoKey, -1, MenuSeparated},
        {M::Message, mnuMSGSearchAddresses, "Search on these addresses", NoKey},
        {M::Message, mnuMSGUserInfo, "User Information (From)", Qt::CTRL | Qt::Key_U},
        {M::Message, mnuMSGSelectAll, "Select All Messages", Qt::CTRL | Qt::Key_L},
        {M::Message, mnuMSGIgnoreAuthor, "Ignore messages from this author", NoKey, -1, MenuSeparated},
        {M::Message, mnuMSGIgnoreSubject, "Ignore messages with this subject", NoKey},
        {M::Help, mnuHelpContents, "Contents", Qt::Key_F1},
        {M::Help, mnuHelpAbout, "About", NoKey},
        {M::Help, mnuHelpWhatsNew, "Whats New", NoKey},
    };
}();

namespace {

// Commands whose windows are not built yet: their tools and menu items stay
// disabled. Every command has its window now.
constexpr std::array<const char16_t*, 0> kUnavailable{};

// The state takes the tool's key as its name, so Tool(ABEdit, false) gives {"ABEdit", false}.
CommandState Tool(MainTool tool, bool enabled)
{
    return {QString::fromLatin1(MainTools[tool].key), enabled};
}

}  // namespace

// Compares the name with each listed UTF-16 string; with the list empty, none_of gives true for
// any name.
bool CommandAvailable(QStringView name)
{
    return std::none_of(std::begin(kUnavailable), std::end(kUnavailable),
                        [name](const char16_t* u) { return name == QStringView(u); });
}

std::vector<CommandState> MessageShownState()
{
    std::vector<CommandState> out;
    // Relies on the enum order: ABNew through ABRefresh are the eight tools New, Prev, Next, Kill,
    // Edit, Reply, Forward and Refresh, all turned on.
    for (int t = ABNew; t <= ABRefresh; ++t)
        out.push_back(Tool(MainTool(t), true));
    using namespace CommandName;
    // The twelve Message-menu items that act on a shown message, all turned on.
    for (QLatin1StringView name : {mnuMSGAddPersonal, mnuMSGSearchAddresses, mnuMSGNew, mnuMSGPrev, mnuMSGNext,
                                   mnuMSGKill, mnuMSGEdit, mnuMSGReply, mnuMSGForward, mnuMSGRefresh, mnuMSGPrint,
                                   mnuMSGUserInfo})
        out.push_back({name, true});
    return out;
}

std::vector<CommandState> NothingShownState(bool allowPrint, bool allowKill)
{
    // New stays usable with nothing shown, and the three tools that need a message go off.
    std::vector<CommandState> out = {Tool(ABNew, true), Tool(ABEdit, false), Tool(ABReply, false),
                                     Tool(ABForward, false)};
    using namespace CommandName;
    // The Previous and Next menu items are turned off, but the Prev, Next and Refresh tools and
    // the Refresh item are left out of the list, so they keep their state.
    for (QLatin1StringView name : {mnuMSGAddPersonal, mnuMSGSearchAddresses, mnuMSGPrev, mnuMSGNext, mnuMSGEdit,
                                   mnuMSGReply, mnuMSGForward, mnuMSGUserInfo})
        out.push_back({name, false});
    out.push_back({mnuMSGNew, true});
    // Kill follows allowKill for both the tool and the menu item, and Print follows allowPrint.
    out.push_back(Tool(ABKill, allowKill));
    out.push_back({mnuMSGKill, allowKill});
    out.push_back({mnuMSGPrint, allowPrint});
    return out;
}

// Nothing is returned unless the first item is selected, which leaves the buttons as they are.
// With 1 row the result is both off, and with 5 rows it is Previous off and Next on. A row count
// of 0 with firstSelected true also gives both off.
std::optional<PrevNextState> PrevNextAtStart(int rowCount, bool firstSelected)
{
    if (!firstSelected)
        return std::nullopt;
    return rowCount < 2 ? PrevNextState{false, false} : PrevNextState{false, true};
}

// An empty list gives nothing even when lastSelected is true. With 1 row the result is both off,
// and with 5 rows it is Previous on and Next off.
std::optional<PrevNextState> PrevNextAtEnd(int rowCount, bool lastSelected)
{
    if (rowCount < 1 || !lastSelected)
        return std::nullopt;
    return rowCount < 2 ? PrevNextState{false, false} : PrevNextState{true, false};
}

QIcon ToolPicture(int tool)
{
    // Several tools share one picture. ABAddress, ABPFolder, ABOptions and any number outside the
    // enum fall through to the root tree picture.
    switch (tool) {
    case ABNew:
        return ListPicture(ListPic::Unread);
    case ABKill:
        return ListPicture(ListPic::DeletedMail);
    case ABForward:
        return ListPicture(ListPic::SentMail);
    case ABInbox:
        return ListPicture(ListPic::NewMail);
    case ABKilla:
        return ListPicture(ListPic::AttachmentUnread);
    case ABDownload:
        return ListPicture(ListPic::AttachmentRead);
    case ABPrev:
    case ABNext:
    case ABEdit:
    case ABReply:
    case ABRefresh:
        return ListPicture(ListPic::Read);
    case ABSearch:
        return TreePicture(TreePic::Search);
    case ABSelected:
        return TreePicture(TreePic::SelectedConferences);
    case ABExit:
        return TreePicture(TreePic::DeletedMail);
    case ABTodays:
        return TreePicture(TreePic::Inbox);
    }
    return TreePicture(TreePic::Root);
}

}  // namespace wren
