// The places of the main window's left side as plain data: the group
// selector's items and what choosing one sets, and the tree's node list
// (roots, the new-mail views, conferences, their pictures). The window only
// renders them; each node and item carries its kind and number.
#pragma once

#include <QString>
#include <vector>

#include "client/core/mainstate.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// Pictures of the tree's picture list, by their index in it.
enum class TreePic {
    Root = 1,
    Conference = 4,
    ConferenceOpen = 5,
    SelectedConferences = 12,
    Search = 14,
    Inbox = 15,  // also the one special conference when only one is set
    DeletedMail = 16,
    SentMail = 17,
};

enum class NodeKind { PersonalRoot, ServerRoot, Conference, Folder, Inbox, InboxAll, SelConf, Search };

// The four views under "Personal Folders" that are no folder: the two
// inboxes, the selected conferences and the search results.
bool IsSpecialView(NodeKind kind);
// The two inbox views, where the read pointers follow their own rule.
bool IsInboxView(NodeKind kind);

// The key of a node ("Personal", "WCFolders", "Inbox", "InboxAll", "SelConf",
// "Search", "A" + number for a conference); a folder's key is its own.
QString NodeKey(NodeKind kind, int number = 0);

struct TreeNode {
    NodeKind Kind = NodeKind::PersonalRoot;
    int Number = 0;  // the conference number of a conference node, the folder number of a folder
    QString Key;
    QString Text;
    TreePic Picture = TreePic::Root;
    TreePic SelectedPicture = TreePic::Root;
    // Children of "Personal Folders" stand in alphabetical order of their
    // texts; conferences in enumeration order.
    bool SortedChild = false;
};

struct TreeNodes {
    // The personal root, its four views, then (unless PersonalOnlyMode) the
    // server root and its conferences. A node's parent is the last root before it.
    std::vector<TreeNode> Nodes;
    int ConfCount = 0;  // conferences enumerated, those left out included
};

// The pictures of a conference node: 4 and 5; with both special conferences
// set the sent-mail one shows 17 and the deleted-mail one 16; with only one
// set that one shows 15; in ConfiguredOnlyMode always 4 and 5.
std::pair<TreePic, TreePic> ConferencePictures(int conference, const SettingsValues& settings,
                                               bool configuredOnlyMode);

// The tree of the state's group and modes. Conferences whose description
// cannot be read are left out, and in ConfiguredOnlyMode those whose scan
// flags for MyName are 0. The live personal folders of programDir's folder
// index follow the four views under "Personal Folders" (in every mode): key
// "P" + the folder number, text the folder's name, pictures 4 and 5.
TreeNodes LoadTreeNodes(wcsrv::Server& server, const MainState& state, const CodePages& pages,
                        const QString& programDir);

// One conference of the server: its number and trimmed name.
struct ServerConference {
    int Number = 0;
    QString Name;
    friend bool operator==(const ServerConference&, const ServerConference&) = default;
};
// Every conference of every group, in enumeration order; those whose
// description cannot be read are left out. For the lists of the search and
// the preferences.
std::vector<ServerConference> ListServerConferences(wcsrv::Server& server, const CodePages& pages);

// --- Group selector --------------------------------------------------------------

enum class GroupItemKind { All, Configured, Personal, WinsPersonal, ServerGroup };

struct GroupItem {
    GroupItemKind Kind = GroupItemKind::All;
    int Number = 0;  // the conference group of a server group item
    QString Text;    // also the item's key
};

// The four fixed items, then one per conference group of the server
// ("3.  Sports"); a group whose name cannot be read still gets its item.
std::vector<GroupItem> LoadGroupItems(wcsrv::Server& server, const CodePages& pages);

// What choosing an item sets: ConfGroup and the two modes.
struct GroupChoice {
    int ConfGroup = 0;
    bool ConfiguredOnlyMode = false;
    bool PersonalOnlyMode = false;
};
GroupChoice ChooseGroup(GroupItemKind kind, int number);

}  // namespace wren
