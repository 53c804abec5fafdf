// Making WrenMSG the desktop's mailto: handler: a desktop entry
// "wrenmsg.desktop" in the user's applications folder that handles
// x-scheme-handler/mailto, made the default with xdg-mime. The entry's text
// is one function, for the system-wide install to reuse.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace wren {

inline constexpr char DesktopFileName[] = "wrenmsg.desktop";
inline constexpr char MailtoMimeType[] = "x-scheme-handler/mailto";

// One argument of a desktop entry's Exec line: quoted, with the characters
// that quoting reserves escaped, "%" doubled, and the escapes of a string
// value applied (so a backslash in a path becomes four).
QString ExecArgument(const QString& argument);

// The text of the desktop entry that starts program for mailto: links (the
// link is handed over as the program's one argument).
QString MailtoDesktopEntry(const QString& program);

// The user's applications folder: $XDG_DATA_HOME/applications, or
// ~/.local/share/applications when XDG_DATA_HOME is unset or not absolute.
QString UserApplicationsDir();

// What a program run said.
struct CommandResult {
    bool Started = false;  // false: it could not be run at all (not installed)
    int ExitCode = -1;
    QString Output;        // standard error and output, trimmed
};
// Runs a program with arguments and waits for it (a minute at most). The
// registration takes another runner in tests.
using CommandRunner = std::function<CommandResult(const QString& program, const QStringList& arguments)>;
CommandResult RunCommand(const QString& program, const QStringList& arguments);

struct MailtoRegistration {
    bool Ok = false;
    QString DesktopFile;  // where the entry was (or was to be) written
    QString Failure;      // what failed, as a sentence for the user; empty when Ok
};

// Writes the desktop entry for program into the user's applications folder
// and runs "xdg-mime default wrenmsg.desktop x-scheme-handler/mailto".
MailtoRegistration RegisterMailtoHandler(const QString& program, const CommandRunner& run = RunCommand);

}  // namespace wren
