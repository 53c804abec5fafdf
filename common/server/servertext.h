// The client side of the server: path forms, file copy between the server's
// file store and the local disk, and the conversion of message text between
// the base's OEM code page and the windows' text.
#pragma once

#include <QByteArray>
#include <QString>

#include "wcsrv/wcsrv.h"

namespace wren {

// "wc:\conf(C)\message(I)": the text of a message.
QString MessageTextPath(int conference, int id);
// "wc:\conf(C)\message(I)\attach": its attached file.
QString AttachmentPath(int conference, int id);
// The same file as the attachment delete spells it: "...\Attach".
QString AttachmentDeletePath(int conference, int id);
// True when the first four characters are exactly "wc:\" (so "WC:\x" is local).
bool IsServerPath(const QString& path);

// Every read of a copy asks for up to this many bytes.
constexpr int CopyBufferSize = 8073;

// Copies a file between the server's file store and the local disk, in any
// direction. True when the whole file was copied and both files were closed.
// A missing source creates nothing; an existing destination is replaced.
// Close failures are reported through prompts() with the program's title.
bool CopyServerFile(wcsrv::Server& server, const QString& source, const QString& destination);

// The code pages of one base: its OEM page and the windows' page that goes
// with it (437 with 1252, 866 with 1251).
struct CodePages {
    int oem = 437;
    int ansi = 1252;
    static CodePages forOem(int oemCodePage);
};

// OEM bytes to the windows' text, one character per byte.
QString OemToAnsiText(QByteArrayView oem, const CodePages& pages = {});
// The windows' text to OEM bytes, one byte per character; a character the OEM
// page lacks becomes '?'.
QByteArray AnsiToOemText(const QString& text, const CodePages& pages = {});
// The windows' text in the ANSI code page itself (for texts stored unconverted).
QByteArray TextToAnsiBytes(const QString& text, const CodePages& pages = {});
QString AnsiBytesToText(QByteArrayView ansi, const CodePages& pages = {});

// A server-supplied attachment name made safe as a local file name: no
// directory parts, no "..", no control characters; never empty ("attachment").
QString SafeAttachmentName(const QString& serverName);

}  // namespace wren
