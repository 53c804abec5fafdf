// What a compose window opens with: the new-message set-up, and the reply,
// forward and edit set-ups of the message the main window shows, with the
// body read from its work copy and quoted in the chosen style. Plain values;
// the windows put them on screen.
#pragma once

#include <QDateTime>
#include <QString>

#include "client/compose/composerules.h"
#include "client/core/mainstate.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

class QWidget;

namespace wren {

inline const QString kCrLf = QStringLiteral("\r\n");

// The text of a message's local copy (bytes in the base's code page) as the
// windows' text: every CR, with an LF right after it, is dropped; lone LFs
// stay. An unreadable copy gives an empty text.
QString ReadMessageBody(const QString& path, const CodePages& pages);

// The body a set-up quotes: the header block cut off when headers are hidden,
// re-wrapped for a reply, blanks trimmed at both ends.
QString PrepareBody(const QString& text, ComposeKind kind, bool hideHeaders);

// The body quoted the Wildcat way: "->" before every line that is not empty.
// A body of more than 20,000 characters is cut to its first 20,000 after the
// box "Maximum quoting limit has been exceeded!".
inline constexpr int kQuoteLimit = 20000;
QString QuoteWildcat(const QString& body, QWidget* parent = nullptr);

// A FidoNet address as a netmail name carries it: "(1:234/56.0)".
QString FidoAddressText(const wcsrv::TFidoAddress& address);

// Everything a compose window is opened with.
struct ComposeSetup {
    bool Ready = false;  // false: the set-up failed with its box; no window opens
    ComposeKind Kind = ComposeKind::New;
    QString To;
    QString From;
    QString Subject;
    QString Text;              // the editor's text, lines ending CR LF
    bool TextIsQuote = false;  // shown in the quote colour (reply, forward); else the typing colour
    int Caret = -1;            // caret position in the editor (a line end counts one); -1: at the end
    QString Caption;
    int TargetConf = 0;
    int ForwardConf = -1;      // a forward's chosen conference; -1 in other windows
    QString ConferenceName;    // trimmed
    ConferenceRules Rules;
    bool EditMode = false;
    bool SignatureShown = true;
    bool ConferenceListShown = false;
    bool FieldsEditable = true;  // To, From and Subject
    wcsrv::TMsgHeader SourceHeader;  // the message replied to, forwarded or edited
};

// A new message for a conference, from sender.
ComposeSetup PrepareNewMessage(wcsrv::Server& server, const CodePages& pages, int conference, const QString& sender);

// The reply, forward or edit of the message the state shows. listDateText is
// the "Date/Time" text of its list entry; now gives the dates the quote
// banners show. In a netmail conference the shown message's header is read
// for its addresses; when that fails the box "Unable to pull FidoNet Net
// Message (Address)" is shown and the set-up is not Ready.
ComposeSetup PrepareReplyWindow(wcsrv::Server& server, const CodePages& pages, ComposeKind kind,
                                const MainState& state, const QString& listDateText, const QDateTime& now,
                                QWidget* parent = nullptr);

}  // namespace wren
