// The send form's plain routines: the library's tag line, the text a message
// is stored with, an imported file as message text, the lookups with their
// questions and the message written to the mail conference.
#pragma once

#include <QByteArrayView>
#include <QString>

#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

class QWidget;

namespace wren {

// "---WrenStats Tools Library (v.1.00 Build 6)": the library's version.
QString LibraryTagLine();

// The text stored for a message body: wrapped at 75 characters, a blank line,
// the tag line and a line break, blanks trimmed at both ends; CR LF line ends.
QString LibraryMessageText(const QString& body);

// An imported file as message text: each line followed by CR LF (an empty
// file gives one line break). Bytes are read in the windows' code page that
// goes with the base (pages.ansi: 1252 beside a 437 base, 1251 beside 866).
QString ImportedMessageText(QByteArrayView fileBytes, const CodePages& pages = {});

// What the send form holds when Send is pressed.
struct LibraryMessage {
    QString To, From, Subject, Body;
    bool ReturnReceipt = false;
};

enum class SendOutcome { Incomplete, Declined, Failed, Sent };

// Sends the message to conference 0 as a private message, asking about names
// the server does not know and reporting the outcome in the form's boxes
// (parent: the form). An address with "@" in To is sent without lookups.
SendOutcome SendLibraryMessage(wcsrv::Server* server, const LibraryMessage& message, QWidget* parent = nullptr);

// The system operator's name from the configuration record, upper-cased;
// empty when the record cannot be read.
QString SysopName(wcsrv::Server* server);

// The base's code pages (the default pair when there is no server).
CodePages ServerPages(wcsrv::Server* server);

}  // namespace wren
