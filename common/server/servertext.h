// The client side of the server: path forms, file copy between the server's
// file store and the local disk, reading a message text, and the conversion of
// message text between the base's OEM code page and the windows' text. Failures
// go back to the caller, which shows its own boxes.
#pragma once

#include <QByteArray>
#include <QString>

#include "wcsrv/wcsrv.h"

namespace wren {

// "wc:\conf(C)\message(I)": the text of a message (the server library's form).
QString MessageTextPath(int conference, int id);
// "wc:\conf(C)\message(I)\attach": its attached file.
QString AttachmentPath(int conference, int id);
// The same file as the attachment delete spells it: "...\Attach".
QString AttachmentDeletePath(int conference, int id);
// True when the first four characters are exactly "wc:\" (so "WC:\x" is local).
bool IsServerPath(const QString& path);

// Every read of a copy asks for up to this many bytes.
constexpr int CopyBufferSize = 8073;

// The step of a copy that failed.
enum class CopyStep { None, OpenSource, SameFile, OpenDestination, Read, Write, CloseSource, CloseDestination };

// How a copy went: which step failed and on which file.
struct CopyResult {
    CopyStep failedStep = CopyStep::None;
    QString file;           // the file the failed step worked on, as given
    bool onServer = false;  // that file is in the server's file store
    quint32 error = 0;      // a failed close: the server's last error or the system's error number

    bool ok() const { return failedStep == CopyStep::None; }
    explicit operator bool() const { return ok(); }
};

// Copies a file between the server's file store and the local disk, in any
// direction. Succeeds when the whole file was copied and both files were
// closed. A missing source creates nothing; an existing destination is
// replaced; a destination left incomplete is removed. When both files fail to
// close, the source's failure is the one reported.
CopyResult CopyServerFile(wcsrv::Server& server, const QString& source, const QString& destination);

// The box text for a failed close ("Error closing Source Handle on server,
// error N", or without "on server" for a local file); empty for any other
// result. Callers show it with the program's title before their own box.
QString CopyCloseErrorText(const CopyResult& result);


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

// The text of a message as the windows show it: read from the server, blanks
// trimmed at both ends, converted from the OEM code page. Empty when it
// cannot be read.
QString ReadMessageText(wcsrv::Server& server, int conference, int id, const CodePages& pages);

// A server-supplied attachment name made safe as a local file name: no
// directory parts, no "..", no control characters; never empty ("attachment").
QString SafeAttachmentName(const QString& serverName);

// A server-supplied name as a window shows it: the characters a file name
// may not hold are replaced, C0 controls and DEL by their control pictures
// ("\x1b" shows as U+241B), the rest (C1 controls, format characters such as
// direction overrides, line and paragraph separators, broken surrogates) by
// U+FFFD, so that nothing in the name acts on the screen.
QString ShownName(const QString& name);

}  // namespace wren
