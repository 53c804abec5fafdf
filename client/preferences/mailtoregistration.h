// Making WrenMSG the desktop's mailto: handler. When the program was
// installed with its desktop entry "wrenmsg.desktop" where the desktop looks
// for entries, that entry is made the default with xdg-mime; otherwise (a
// build tree, a moved install) an entry of the same name that starts this
// program is written to the user's applications folder first. The entry's
// text is one function, for the system-wide install to reuse.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace wren {

inline constexpr char DesktopFileName[] = "wrenmsg.desktop";
inline constexpr char MailtoMimeType[] = "x-scheme-handler/mailto";

// One argument of a desktop entry's Exec line: "%" doubled; quoted only when
// it holds a character the desktop-entry rules reserve (blank, quote,
// backslash, "$", ";" and the like), and then with '"', '`', '$' and '\'
// escaped; and the escapes of a string value applied (so a backslash in a
// path becomes four).
QString ExecArgument(const QString& argument);

// The text of the desktop entry that starts program for mailto: links (the
// link is handed over as the program's one argument).
QString MailtoDesktopEntry(const QString& program);

// The user's applications folder: $XDG_DATA_HOME/applications, or
// ~/.local/share/applications when XDG_DATA_HOME is unset or not absolute.
QString UserApplicationsDir();

// The desktop entry installed with program: <bin>/../share/applications/
// wrenmsg.desktop, when it exists, takes mailto: links and lies in a folder
// the desktop searches ($XDG_DATA_HOME or $XDG_DATA_DIRS, /usr/local/share
// and /usr/share by default). Empty otherwise.
QString InstalledDesktopEntry(const QString& program);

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
    QString DesktopFile;  // the entry registered: the installed one, or where the copy was (or was to be) written
    QString Failure;      // what failed, as a sentence for the user; empty when Ok
};

// Registers the installed desktop entry of program, removing a copy an
// earlier registration wrote (which would hide it); without one, writes the
// entry for program into the user's applications folder. Then runs
// "xdg-mime default wrenmsg.desktop x-scheme-handler/mailto".
MailtoRegistration RegisterMailtoHandler(const QString& program, const CommandRunner& run = RunCommand);

}  // namespace wren
