// Sending a composed message: the names looked up on the server (with their
// questions), the stored text built from its pieces, one message per
// recipient with its sent-mail copy and attachment, the reply count of the
// message answered, and the replacement of an edited message. Boxes and
// questions go through the prompts seam; nothing here knows a window.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "client/compose/composerules.h"
#include "client/core/version.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

class QWidget;

namespace wren {

// The message as the compose window holds it when Send is pressed.
struct ComposedMessage {
    ComposeKind Kind = ComposeKind::New;
    QString To;
    QString From;
    QStringList CC;
    bool BlindCopies = false;
    QString Subject;
    QString Text;         // the editor's text, lines ending CR LF
    QString AttachPath;   // full local path of the attachment; "" for none
    bool Private = false;
    bool ReceiptRequested = false;
    bool Signature = false;  // the "Signature?" box (new messages and replies)
    QString TagLine;         // the chosen tag line; "" or "(None)" for none
    int TargetConf = 0;      // a forward: the conference chosen in its list
    wcsrv::TMsgHeader SourceHeader;  // the message replied to, forwarded or edited
};

// What sending takes from the program's settings.
struct SendSettings {
    QString SignatureText;
    bool QuoteExchangeStyle = false;
    int SentConfNumber = 0;  // 0: no sent-mail copies
    VersionNumber Version;
    CodePages Pages;
};

enum class SendOutcome {
    Sent,       // every message was stored
    Refused,    // a box or a No answer stopped it before anything was stored
    Incomplete  // some messages could not be stored (a box named each); the rest were
};

struct SendResult {
    SendOutcome Outcome = SendOutcome::Refused;
    QString ToText;     // the To field as it now reads (upper-cased in a new message)
    QString TypedText;  // the editor's text after re-wrapping
    // Every message stored, in order: each recipient's message followed by
    // its sent-mail copy when one was stored.
    std::vector<wcsrv::TMsgHeader> Stored;
    bool SourceDeleted = false;  // an edit replaced its source message
};

// The pieces of the stored text.
QString ProgramLine(const VersionNumber& version, bool twoBlanks);
QString CcBlock(const QStringList& cc);
QString AttachmentNote(const QString& fileName, qint64 size);
QString TagLineBlock(const QString& tagLine);
QString CcNotice(const QString& toText);

// The netmail address in a name such as "SAM SMITH (1:234/56.0)": zone, net,
// node and point as the integers after the first "(", ":", "/" and "." of
// the part in parentheses (0 where one is missing).
wcsrv::TFidoAddress ParseFidoAddress(const QString& name);

// The FidoNet attribute word of a netmail reply.
inline constexpr uint16_t kNetmailAttributes = 1044;

// Sends the message: checks the fields, looks every name up (asking about
// those not found), and only then stores one message for the To recipient
// and one for each CC, each with its sent-mail copy (marked read, with its
// own copy of the attachment) and its attachment. A reply or forward counts
// the reply on its source; an edit deletes its source only after the edited
// message was stored. A reply to a message with a MSGID (imported, or sent
// out by an export) starts with a "\1REPLY:" line naming it, and an edit
// keeps its source's, so that the thread holds on a FidoNet network; the
// preview cuts such lines off as it does an imported message's. A No answer
// or a refusal stores nothing.
SendResult SendComposedMessage(const ComposedMessage& message, wcsrv::Server& server, const SendSettings& settings,
                               QWidget* parent = nullptr);

}  // namespace wren
