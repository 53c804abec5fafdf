// What waits in each place of the tree: the new messages of every conference
// (after the user's last-read pointer there) and the totals of the two
// inboxes, from one server call. The tree shows them after the node texts and
// in the nodes' accessible names.
#pragma once

#include <QHash>
#include <QString>

#include "client/messages/conferencetree.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

struct NewCounts {
    bool Loaded = false;        // false: MyName has no user record, or the server failed
    QHash<int, int> Conferences;  // conference number -> messages after the pointer
    // What the inbox scans would list: in the conferences whose scan flags
    // are not 0, the unread mail to MyName after the pointer ("Inbox"), and
    // all mail to MyName ("InboxAll").
    int Inbox = 0;
    int InboxAll = 0;
};

NewCounts LoadNewCounts(wcsrv::Server& server, const QString& myName, const CodePages& pages);

// The count of a node: a conference's new messages, an inbox's total; 0 for
// every other node and when nothing was loaded.
int NodeCount(const NewCounts& counts, NodeKind kind, int number);

// "3. Café Chat (12)"; the text alone for a count of 0.
QString CountedNodeText(const QString& text, int count);
// The accessible name: "3. Café Chat, 12 new" ("Inbox (All Mail), 12
// messages" for the all-mail inbox, whose mail is not all new); the text
// alone for a count of 0.
QString CountedNodeName(const QString& text, NodeKind kind, int count);

}  // namespace wren
