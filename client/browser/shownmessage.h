// Loading the server message the preview (and the read window) shows: one
// plain routine that reads the header, builds the fields and the flags text,
// keeps the work folder's copy of the text and cuts the header block off. The
// window only puts the result on screen and does the read bookkeeping.
#pragma once

#include <QString>

#include "client/core/mainstate.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

enum class ShowOutcome {
    Shown,             // everything below is filled in
    HeaderUnreadable,  // the message is gone (or cannot be read): only CaptionBar is set
    CopyFailed,        // the text could not be copied to the work folder: fields and the subject line only
};

struct ShownMessage {
    ShowOutcome Outcome = ShowOutcome::HeaderUnreadable;
    // "Current Conference (" + name + ")", or "Current Conference (Unknown)".
    QString CaptionBar;
    wcsrv::TMsgHeader Header;
    int Conference = 0;
    int Id = 0;
    // PreviewTo, PreviewFrom, PreviewSubject, PreviewConfNumber,
    // PreviewMsgNumber, PreviewTempFile, PreviewAttachment ("None" when
    // there is none) and PreviewFlags ("Pvt ", "Rec ", " RReq").
    PreviewFields Fields;
    bool HasAttachment = false;
    // "Subject: " + subject + CR LF, then CR LF and the text: its body when
    // headers are hidden, the whole text otherwise.
    QString PreviewText;
    QString HeaderBlock;     // cut off the text, or "(No Header Available)"
    QString ReceiptAddress;  // of a "Return-receipt-to:" line of the text; "" when none
    CopyResult Copy;         // why the copy failed (CopyFailed)
};

// Loads message number `number` of `conference` for showing. Deletes the
// program's earlier copies from the work folder (making the folder when
// missing) and copies the message's text there as "<id>.tmp". Changes
// nothing on the server.
ShownMessage LoadShownMessage(wcsrv::Server& server, const CodePages& pages, int conference, int number,
                              const SettingsValues& settings, const QString& workDir);

// The flags text of a header: "Pvt " when private, "Rec " when received,
// " RReq" when a receipt was requested, in that order.
QString PreviewFlagsText(const wcsrv::TMsgHeader& header);

// The preview text as the text box shows it: line ends as line breaks, and the
// control character 1 of kludge lines as "@", the way readers of FidoNet mail
// know them.
QString PreviewDisplayText(const QString& previewText);

}  // namespace wren
