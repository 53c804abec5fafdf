// Read bookkeeping on the server for the message the user is shown: the
// last-read pointer and its label, the read mark, and return receipts. Snoop
// mode is the caller's: in snoop mode it simply does not call ApplyReadRules.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "client/core/version.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// The program's version as the receipt's signature line shows it.
using SignatureVersion = VersionNumber;

// The "Last read" label for MyName's pointer in a conference: "Last read:  N"
// with N the message number of the last-read id, or "Last read:  N/A" when
// MyName has no user record. Changes nothing on the server.
QString ShowLastRead(wcsrv::Server& server, const QString& myName, int conference);

// Moves MyName's last-read pointer of the header's conference forward to the
// header's id. Returns the new label text when the pointer moved; nothing when
// it already stood at or past the id or on failure ("Unable to locate user",
// "Unable to set last read pointer", both titled "Update Pointers").
std::optional<QString> UpdateLastRead(wcsrv::Server& server, const QString& myName, const wcsrv::TMsgHeader& header);

// Sets the message's received flag; on failure shows "There was an error
// marking this message as READ!".
bool MarkMessageRead(wcsrv::Server& server, const wcsrv::TMsgHeader& header);

// A return receipt ready to post: the header and the text.
struct ReturnReceipt {
    wcsrv::TMsgHeader header;
    QString text;
};

// Builds the receipt for the answered message. address empty: to the
// answered message's sender; otherwise to the address (user id 0). now is the
// moment of reading shown in the text.
ReturnReceipt BuildReturnReceipt(const wcsrv::TMsgHeader& answered, const QString& address, const QDateTime& now,
                                 const SignatureVersion& version, const CodePages& pages = {});

// Posts a return receipt for the answered message, to address when it is not
// empty (cut before its first line end, blanks trimmed, nothing else), else
// to the sender.
// The answered message is not changed. On failure shows "There was an error
// sending the Return Receipt". now invalid: the current time.
bool SendReturnReceipt(wcsrv::Server& server, const wcsrv::TMsgHeader& answered, const QString& address,
                       const SignatureVersion& version, const QDateTime& now = {});

// What showing a message changed, for the window to reflect.
struct ReadOutcome {
    bool receiptSent = false;
    bool markedRead = false;  // the list row is now read
    std::optional<QString> lastReadLabel;  // new "Last read" text when the pointer moved
};

// The bookkeeping after a server message is shown in the preview (not called
// in snoop mode). For a message to myName: the return receipt (to the sender
// when one was requested and the message is unread; else to receiptAddress,
// the address the shown text named, when the message is unread), then the
// read mark. Then the last-read pointer: outside the inboxes for any message
// of a conference other than 0 and for conference-0 mail to myName; in the
// inbox views ("Inbox", "InboxAll") for conference 0 only.
ReadOutcome ApplyReadRules(wcsrv::Server& server, const QString& myName, const wcsrv::TMsgHeader& header,
                           const QString& receiptAddress, bool inboxView, const SignatureVersion& version,
                           const QDateTime& now = {});

// A selected list item of the "Mark as read" command.
struct SelectedMessage {
    int number = 0;      // numeric value of the item text
    int conference = 0;  // numeric value of the "C " column
};

// The "Mark as read" command over the selected items, in list order: for each
// message to MyName answers a requested receipt (or one the text asks for),
// marks it read. Does not move the last-read pointer. Returns the indexes (in
// items) of the messages it marked read. A message that cannot be read shows
// "Error accessing the selected message!" and the command goes on.
std::vector<std::size_t> MarkAsRead(wcsrv::Server& server, const QString& myName,
                                    const std::vector<SelectedMessage>& items, const SignatureVersion& version,
                                    const QDateTime& now = {});

}  // namespace wren
