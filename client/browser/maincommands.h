// The main window's commands as data: the tools of the toolbar band "Band1",
// which tools and menu items this build has no command for yet, and the rules
// that enable them for the message-shown and nothing-shown states and for
// Previous/Next at the ends of the list. The window applies what these give.
#pragma once

#include <QIcon>
#include <QKeyCombination>
#include <QLatin1StringView>
#include <QString>
#include <optional>
#include <vector>

namespace wren {

// Tool positions of "Band1".
enum MainTool {
    ABNew, ABPrev, ABNext, ABKill, ABEdit, ABReply, ABForward, ABRefresh, ABInbox, ABSearch, ABSelected,
    ABKilla, ABDownload, ABAddress, ABTodays, ABPFolder, ABOptions, ABExit, ToolCount
};

struct ToolDef {
    const char* key;  // "ABNew"
    const char* caption;
    const char* tooltip;
    const char* category;  // "Messages", "Attachments", "Tools"
};

// The tools of "Band1", in band order.
extern const ToolDef MainTools[ToolCount];

// The menus of the menu bar, in their order, and their captions.
enum class MainMenu { File, View, Tools, Message, Help, Count };
extern const char* const MainMenuCaptions[int(MainMenu::Count)];

// What a menu item is besides its caption.
enum MenuFlag {
    MenuHidden = 1,        // stands hidden in its menu (kept for its shortcut or for later)
    MenuDisabled = 2,      // disabled until the window enables it
    MenuCheckable = 4,     // a check mark, off
    MenuChecked = 8,       // a check mark, on
    MenuSeparated = 16,    // a separator before it
};

// One item of the menus: its menu, name (CommandName), caption, key and the
// tool it runs (-1: the window connects it by name).
struct MenuItemDef {
    MainMenu menu;
    QLatin1StringView name;
    const char* caption;
    QKeyCombination key;
    int tool = -1;
    int flags = 0;
};
// The items of the menu bar's menus, in menu order.
extern const std::vector<MenuItemDef> MainMenuItems;

// The picture of a tool on the band.
QIcon ToolPicture(int tool);

// False for the tools and menu items whose commands come with later work:
// they are present and stay disabled.
bool CommandAvailable(QStringView name);

// One tool (by key) or menu item (by name) and whether it is enabled.
struct CommandState {
    QString name;
    bool enabled = false;
};

// The message-shown state: the tools "ABNew" to "ABRefresh" and the Message
// menu's items for a shown message enabled.
std::vector<CommandState> MessageShownState();
// The nothing-shown state: New enabled; Edit, Reply, Forward and the items
// that need a message disabled; Kill and Print as allowed. Previous, Next and
// Refresh keep their state.
std::vector<CommandState> NothingShownState(bool allowPrint, bool allowKill);

// Previous and Next after a move.
struct PrevNextState {
    bool previous = false;
    bool next = false;
};
// The first-item rule: nothing when the first item is not selected; with
// fewer than two items both off, else Previous off and Next on.
std::optional<PrevNextState> PrevNextAtStart(int rowCount, bool firstSelected);
// The last-item rule, its mirror image.
std::optional<PrevNextState> PrevNextAtEnd(int rowCount, bool lastSelected);

}  // namespace wren
