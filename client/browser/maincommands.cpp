#include "client/browser/maincommands.h"

#include "client/messages/pictures.h"
#include "client/core/commandnames.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace wren {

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

namespace {

// Commands whose windows are not built yet: their tools and menu items stay
// disabled. Every command has its window now.
constexpr std::array<const char16_t*, 0> kUnavailable{};

CommandState Tool(MainTool tool, bool enabled)
{
    return {QString::fromLatin1(MainTools[tool].key), enabled};
}

}  // namespace

bool CommandAvailable(QStringView name)
{
    return std::none_of(std::begin(kUnavailable), std::end(kUnavailable),
                        [name](const char16_t* u) { return name == QStringView(u); });
}

std::vector<CommandState> MessageShownState()
{
    std::vector<CommandState> out;
    for (int t = ABNew; t <= ABRefresh; ++t)
        out.push_back(Tool(MainTool(t), true));
    using namespace CommandName;
    for (QLatin1StringView name : {mnuMSGAddPersonal, mnuMSGSearchAddresses, mnuMSGNew, mnuMSGPrev, mnuMSGNext,
                                   mnuMSGKill, mnuMSGEdit, mnuMSGReply, mnuMSGForward, mnuMSGRefresh, mnuMSGPrint,
                                   mnuMSGUserInfo})
        out.push_back({name, true});
    return out;
}

std::vector<CommandState> NothingShownState(bool allowPrint, bool allowKill)
{
    std::vector<CommandState> out = {Tool(ABNew, true), Tool(ABEdit, false), Tool(ABReply, false),
                                     Tool(ABForward, false)};
    using namespace CommandName;
    for (QLatin1StringView name : {mnuMSGAddPersonal, mnuMSGSearchAddresses, mnuMSGPrev, mnuMSGNext, mnuMSGEdit,
                                   mnuMSGReply, mnuMSGForward, mnuMSGUserInfo})
        out.push_back({name, false});
    out.push_back({mnuMSGNew, true});
    out.push_back(Tool(ABKill, allowKill));
    out.push_back({mnuMSGKill, allowKill});
    out.push_back({mnuMSGPrint, allowPrint});
    return out;
}

std::optional<PrevNextState> PrevNextAtStart(int rowCount, bool firstSelected)
{
    if (!firstSelected)
        return std::nullopt;
    return rowCount < 2 ? PrevNextState{false, false} : PrevNextState{false, true};
}

std::optional<PrevNextState> PrevNextAtEnd(int rowCount, bool lastSelected)
{
    if (rowCount < 1 || !lastSelected)
        return std::nullopt;
    return rowCount < 2 ? PrevNextState{false, false} : PrevNextState{true, false};
}

QIcon ToolPicture(int tool)
{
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
