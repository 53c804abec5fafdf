// WrenMSG's command line: the platform options (--server, --home, --help or
// -h, --version) and the classic switches "/N", "/O" and "MAILTO:address".
#pragma once

#include <QString>
#include <QStringList>

namespace wren {

struct StartupOptions {
    // Platform options, kept as given.
    QString ServerPath;  // --server PATH: the message base to open
    QString HomeDir;     // --home DIR: the program folder
    bool ShowHelp = false;
    bool ShowVersion = false;
    bool Check = false;           // --check: start, report what was found, end
    bool RegisterMailto = false;  // --register-mailto: become the mailto: handler, end
    QString Error;  // not empty: a bad option; the caller prints it with the usage text and ends

    // The remaining arguments joined with blanks and upper-cased.
    QString CommandLine;
    bool PersonalOnlyMode = false;    // "/N"
    bool ConfiguredOnlyMode = false;  // "/O"
    bool MailtoMode = false;          // "MAILTO:" present: open only a new-message window
    QString MailtoAddress;            // percent-decoded, upper case, up to the next blank or "?"
    // Fields a browser may add after the address ("?subject=...&cc=...&body=..."),
    // percent-decoded and in their own letter case.
    QString MailtoSubject;
    QStringList MailtoCC;
    QString MailtoBody;
};

// Parses the arguments (without the program name). Arguments beginning with
// "--", and "-h", are platform options wherever they stand ("--" alone ends
// them; any other dash and letter is an unknown option); the rest is the
// classic command line.
StartupOptions ParseCommandLine(const QStringList& arguments);

// The text printed for --help.
QString UsageText();

}  // namespace wren
