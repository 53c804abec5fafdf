// A shown message as a text file and as a printed page: the saved file's
// lines and line ends, and the printed layout of the header values over the
// text. Plain routines; the dialogs are in messageoutput.h.
#pragma once

#include <QString>

class QPagedPaintDevice;

namespace wren {

// Every line feed not directly after a carriage return (also one at the
// start) becomes CR LF; lone carriage returns and everything else stay.
QString NormaliseLineEnds(const QString& text);

// The saved file's text: "To: " to, "From: " from (both trimmed), then the
// normalised body, every line ending with CR LF.
QString SavedMessageText(const QString& to, const QString& from, const QString& body);

// Writes the saved text in the ANSI code page (CP 1252 unless given),
// replacing an existing file. False with the reason in *error when the file
// cannot be created or written.
bool WriteMessageFile(const QString& path, const QString& to, const QString& from, const QString& body,
                      QString* error, int ansiCodePage = 1252);

// The values a printed message carries above its text (the main list's
// selected item's columns; To untrimmed, the others trimmed when printed).
struct PrintedMessage {
    QString to;
    QString from;
    QString subject;
    QString date;
    QString body;
};

// Lays the message out on the device: To in Arial bold 16 over a line of
// underscores and an empty line; "From:", "Subject:" and "Date:" in Arial 12;
// an empty line; then the text, plain.
void RenderMessage(QPagedPaintDevice& device, const PrintedMessage& message);

}  // namespace wren
