/*
 * Turns one server call for the user's per-conference counts into the NewCounts the tree reads,
 * then picks and formats a node's count for its text and its accessible name. When the user lookup
 * or the server call fails, LoadNewCounts hands back Loaded false with every count at zero.
 */
#include "client/browser/newcounts.h"

#include <vector>

#include "client/messages/messagerows.h"

namespace wren {

NewCounts LoadNewCounts(wcsrv::Server& server, const QString& myName, const CodePages& pages)
{
    NewCounts out;
    wcsrv::TUser user;
    if (!LookUpUser(server, myName, pages, user))
        return out;
    const QByteArray name = AnsiToOemText(ServerUpperName(myName), pages);
    std::vector<wcsrv::TConfNewCounts> counts;
    if (!server.GetNewMessageCounts(user.Id, std::string_view(name.constData(), std::size_t(name.size())), counts))
        return out;
    out.Loaded = true;
    for (const wcsrv::TConfNewCounts& c : counts) {
        out.Conferences.insert(c.Conference, c.New);
        // Every conference gets its new count, but only those with flags other than 0 add to the
        // two inbox totals.
        if (c.Flags != 0) {
            out.Inbox += c.NewToMe;
            out.InboxAll += c.ToMe;
        }
    }
    return out;
}

int NodeCount(const NewCounts& counts, NodeKind kind, int number)
{
    switch (kind) {
    case NodeKind::Conference:
        // QHash::value gives 0 for a conference the server call did not report.
        return counts.Conferences.value(number);
    case NodeKind::Inbox:
        return counts.Inbox;
    case NodeKind::InboxAll:
        return counts.InboxAll;
    default:
        return 0;
    }
}

QString CountedNodeText(const QString& text, int count)
{
    return count > 0 ? QStringLiteral("%1 (%2)").arg(text).arg(count) : text;
}

QString CountedNodeName(const QString& text, NodeKind kind, int count)
{
    if (count <= 0)
        return text;
    // Example: a count of 1 gives "Inbox (All Mail), 1 message", and 5 gives "…, 5 messages".
    if (kind == NodeKind::InboxAll)
        return count == 1 ? QStringLiteral("%1, 1 message").arg(text) : QStringLiteral("%1, %2 messages").arg(text).arg(count);
    return QStringLiteral("%1, %2 new").arg(text).arg(count);
}

}  // namespace wren
