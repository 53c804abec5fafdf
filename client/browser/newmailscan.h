// The new-mail scans behind "Inbox (New Mail)", "Inbox (All Mail)" and
// "Selected Conferences (All)": one pass over the server's conferences chosen
// by MyName's scan flags, filling the message list's rows.
#pragma once

#include <QString>
#include <vector>

#include "client/core/mainstate.h"
#include "client/messages/messagerows.h"
#include "client/messages/scanprogress.h"
#include "wcsrv/wcsrv.h"

namespace wren {

enum class ScanKind {
    MailToMe,             // "Inbox": unread mail to MyName after the last-read pointer
    AllConferences,       // "InboxAll": all mail to MyName
    SelectedConferences,  // "SelConf": unread mail to anyone after the pointer, conference 0 left out
};

// Runs one scan: clears rows and state.Preview, fills rows, sets
// state.ConfCount, shows the scan's nothing-found box when nothing was listed.
// Returns whether at least one message was listed. Conferences are those of
// every group; the group selector does not apply.
bool RunNewMailScan(ScanKind kind, wcsrv::Server& server, MainState& state, ScanProgress& progress,
                    std::vector<MessageRow>& rows);

inline bool ScanMailToMe(wcsrv::Server& server, MainState& state, ScanProgress& progress,
                         std::vector<MessageRow>& rows)
{
    return RunNewMailScan(ScanKind::MailToMe, server, state, progress, rows);
}
inline bool ScanAllConferences(wcsrv::Server& server, MainState& state, ScanProgress& progress,
                               std::vector<MessageRow>& rows)
{
    return RunNewMailScan(ScanKind::AllConferences, server, state, progress, rows);
}
inline bool ScanSelectedConferences(wcsrv::Server& server, MainState& state, ScanProgress& progress,
                                    std::vector<MessageRow>& rows)
{
    return RunNewMailScan(ScanKind::SelectedConferences, server, state, progress, rows);
}

}  // namespace wren
