// Opening the compose windows: a new message for a conference, the reply,
// forward or edit of the message the main window shows, and the lone
// new-message window of a mailto start. The windows call hooks, which
// outlive them.
#pragma once

#include <QString>

#include "client/compose/composerules.h"

namespace wren {

class ComposeWindow;
struct ComposeHooks;
class MSGAdd;
class MSGReply;
class MainView;

// A new-message window for a conference, from sender, shown modeless.
MSGAdd* OpenNewMessage(MainView& main, const ComposeHooks& hooks, int conference, const QString& sender);

// The reply window for the shown message (kind Reply, Forward or Edit);
// listDateText is the "Date/Time" text of its list entry. Nothing when the
// set-up failed with its box.
MSGReply* OpenReplyWindow(MainView& main, const ComposeHooks& hooks, ComposeKind kind,
                          const QString& listDateText);

// The new-message window of a mailto start: to the command line's address,
// from MyName, in conference 0, with the subject, CC names and text the
// mailto URL carried.
MSGAdd* OpenMailtoCompose(MainView& main, const ComposeHooks& hooks);

}  // namespace wren
