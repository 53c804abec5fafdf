/*
 * Turns server and settings data into the main window's group selector items and conference tree
 * nodes. LoadTreeNodes builds the node list in display order, keying nodes with NodeKey and
 * picking conference pictures with ConferencePictures. LoadGroupItems lists the selector's items.
 * ChooseGroup maps a chosen item to the group number and the two modes that LoadTreeNodes later
 * reads from the state.
 */
#include "client/messages/conferencetree.h"

#include <limits>

#include "client/messages/messagerows.h"
#include "client/folders/folderstore.h"

namespace wren {

bool IsSpecialView(NodeKind kind)
{
    return kind == NodeKind::Inbox || kind == NodeKind::InboxAll || kind == NodeKind::SelConf ||
           kind == NodeKind::Search;
}

bool IsInboxView(NodeKind kind)
{
    return kind == NodeKind::Inbox || kind == NodeKind::InboxAll;
}

QString NodeKey(NodeKind kind, int number)
{
    switch (kind) {
    case NodeKind::PersonalRoot:
        return QStringLiteral("Personal");
    case NodeKind::ServerRoot:
        return QStringLiteral("WCFolders");
    case NodeKind::Conference:
        return QStringLiteral("A") + QString::number(number);
    case NodeKind::Inbox:
        return QStringLiteral("Inbox");
    case NodeKind::InboxAll:
        return QStringLiteral("InboxAll");
    case NodeKind::SelConf:
        return QStringLiteral("SelConf");
    case NodeKind::Search:
        return QStringLiteral("Search");
    case NodeKind::Folder:
        // Folder nodes get an empty key here; LoadTreeNodes gives them the folder's own key
        // instead.
        break;
    }
    return {};
}

std::pair<TreePic, TreePic> ConferencePictures(int conference, const SettingsValues& settings,
                                               bool configuredOnlyMode)
{
    const int sent = settings.SentConfNumber, kill = settings.KillConfNumber;
    if (!configuredOnlyMode) {
        // Example with sent 5 and kill 0: conference 5 shows Inbox for both pictures. With sent 5
        // and kill 9, conference 5 shows SentMail and 9 shows DeletedMail. If both settings hold
        // the same number, the sent-mail pictures win.
        if (sent != 0 && kill != 0) {
            if (conference == sent)
                return {TreePic::SentMail, TreePic::SentMail};
            if (conference == kill)
                return {TreePic::DeletedMail, TreePic::DeletedMail};
        } else if ((sent != 0 && conference == sent) || (kill != 0 && conference == kill)) {
            return {TreePic::Inbox, TreePic::Inbox};
        }
    }
    return {TreePic::Conference, TreePic::ConferenceOpen};
}

TreeNodes LoadTreeNodes(wcsrv::Server& server, const MainState& state, const CodePages& pages,
                        const QString& programDir)
{
    TreeNodes tree;
    auto add = [&tree](NodeKind kind, const QString& text, TreePic picture, TreePic selected, int number = 0) {
        // SortedChild is set for the four special views only; roots and conferences keep
        // enumeration order.
        tree.Nodes.push_back({kind, number, NodeKey(kind, number), text, picture, selected,
                              kind != NodeKind::PersonalRoot && kind != NodeKind::ServerRoot &&
                                  kind != NodeKind::Conference});
    };

    const int group = state.ConfGroup;
    int c = server.GetFirstConference(group, 0);

    add(NodeKind::PersonalRoot, QStringLiteral("Personal Folders"), TreePic::Root, TreePic::Root);
    add(NodeKind::Inbox, QStringLiteral("Inbox (New Mail)"), TreePic::Inbox, TreePic::Inbox);
    add(NodeKind::InboxAll, QStringLiteral("Inbox (All Mail)"), TreePic::Inbox, TreePic::Inbox);
    add(NodeKind::Search, QStringLiteral("Search"), TreePic::Search, TreePic::Search);
    add(NodeKind::SelConf, QStringLiteral("Selected Conferences (All)"), TreePic::SelectedConferences,
        TreePic::SelectedConferences);
    for (const PersonalFolder& folder : LoadPersonalFolders(programDir)) {
        // A folder id above the int range is left out rather than truncated into a wrong Number.
        if (folder.FolderId > std::numeric_limits<int>::max())
            continue;
        tree.Nodes.push_back({NodeKind::Folder, int(folder.FolderId), folder.Key, folder.Text, TreePic::Conference,
                              TreePic::ConferenceOpen, true});
    }
    // In personal-only mode the server root and conferences are skipped, so ConfCount stays 0.
    if (state.PersonalOnlyMode)
        return tree;

    add(NodeKind::ServerRoot, QStringLiteral("WINS - Folders"), TreePic::Root, TreePic::Root);
    // A user that cannot be found leaves the id at 0 for the configured test.
    wcsrv::TUser user;
    const uint32_t userId = LookUpUser(server, state.MyName, pages, user) ? user.Id : 0;
    // The loop ends when the server returns a negative number. ConfCount is bumped before any
    // check, so left-out conferences are counted too.
    for (; c >= 0; c = server.GetNextConference(group, 0, c)) {
        ++tree.ConfCount;
        wcsrv::TConfDesc desc;
        if (!server.vbGetConfDesc(c, desc))
            continue;
        // Zero flags hide a conference only in configured-only mode.
        if (state.ConfiguredOnlyMode && server.GetUserConfFlags(userId, c) == 0)
            continue;
        const auto [picture, selected] = ConferencePictures(c, state.Settings, state.ConfiguredOnlyMode);
        // Node text is the number, ". " and the converted name, e.g. "12. General".
        add(NodeKind::Conference, QString::number(c) + QStringLiteral(". ") + FieldText(desc.Name, pages), picture,
            selected, c);
    }
    return tree;
}

std::vector<ServerConference> ListServerConferences(wcsrv::Server& server, const CodePages& pages)
{
    std::vector<ServerConference> out;
    // Uses group 0, the group ChooseGroup sets for all four fixed items.
    for (int c = server.GetFirstConference(0, 0); c >= 0; c = server.GetNextConference(0, 0, c)) {
        wcsrv::TConfDesc desc;
        if (server.vbGetConfDesc(c, desc))
            out.push_back({c, FieldText(desc.Name, pages)});
    }
    return out;
}

std::vector<GroupItem> LoadGroupItems(wcsrv::Server& server, const CodePages& pages)
{
    std::vector<GroupItem> items = {
        {GroupItemKind::All, 0, QStringLiteral("(All)")},
        {GroupItemKind::Configured, 0, QStringLiteral("(Configured)")},
        {GroupItemKind::Personal, 0, QStringLiteral("(Personal)")},
        {GroupItemKind::WinsPersonal, 0, QStringLiteral("(WINS/Personal)")},
    };
    const int count = server.GetConferenceGroupCount();
    for (int i = 0; i < count; ++i) {
        wcsrv::FixedText<32> name;
        server.vbGetConferenceGroup(i, name);  // a failing read still adds the item
        // The item's Number is the group index i, counted from 0, and its text has two blanks
        // after the dot.
        items.push_back({GroupItemKind::ServerGroup, i, QString::number(i) + QStringLiteral(".  ") + FieldText(name, pages)});
    }
    return items;
}

GroupChoice ChooseGroup(GroupItemKind kind, int number)
{
    switch (kind) {
    case GroupItemKind::Configured:
        return {0, true, false};
    case GroupItemKind::Personal:
        return {0, false, true};
    case GroupItemKind::ServerGroup:
        return {number, false, false};
    // All and WinsPersonal both fall through to group 0 with neither mode set, so choosing either
    // gives the same tree.
    case GroupItemKind::All:
    case GroupItemKind::WinsPersonal:
        break;
    }
    return {0, false, false};
}

}  // namespace wren
