/*
 * Turns the argument list into StartupOptions in one pass. Words starting with "--", and "-h", are
 * matched as platform options, and parsing stops at the first bad one with Error set. Every other
 * word is kept for the classic command line. The classic words are then joined with blanks and
 * upper-cased, and "/N", "/O" and "MAILTO:" are looked for anywhere in that text. A mailto URL is
 * read again from the joined text before upper-casing, so its subject, body and cc keep their
 * letter case while only the address is upper-cased.
 */
#include "client/startup/commandline.h"

#include <QUrl>
#include <QUrlQuery>

namespace wren {

namespace {

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
// Returns false (and sets the error) when the value is missing.
bool TakeValue(const QStringList& arguments, qsizetype& i, const QString& name, const QString& inlineValue,
               bool hasInline, QString& target, QString& error)
{
    // An inline value is used even when it is empty, so "--server=" fails below rather than taking
    // the next argument.
    if (hasInline) {
        target = inlineValue;
    } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like: "--server --home" sets ServerPath to
        // "--home", and the caller's loop then skips that word because i was advanced.
        target = arguments.at(++i);
    } else {
        target.clear();
    }
    // Empty covers three cases: "--home=", "--home" as the last argument, and "--home" followed by
    // an empty argument.
    if (target.isEmpty()) {
        error = QStringLiteral("Option %1 needs a value.").arg(name);
        return false;
    }
    return true;
}

// A percent-decoded mailto field without the control characters that have no
// place in a one-line field (a body keeps its line ends).
QString DecodeMailtoField(const QString& encoded, bool keepLineEnds)
{
    // The text is turned into UTF-8 bytes before decoding, so a multi-byte sequence such as
    // "%C3%A9" becomes one character rather than two.
    QString text = QUrl::fromPercentEncoding(encoded.toUtf8());
    if (keepLineEnds)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Removes every character below 32, tabs included. In a body each CR LF has just become LF and
    // survives, while a lone CR is removed, so "a%0D%0Ab%0Dc" gives "a\nbc".
    text.removeIf([keepLineEnds](QChar c) { return c.unicode() < 32 && !(keepLineEnds && c == u'\n'); });
    return text;
}

// The address and the fields of a mailto URL given as "MAILTO:address?f=v&..."
// (any letter case) in the command line as typed.
void ReadMailto(const QString& rawLine, StartupOptions& options)
{
    static const QLatin1String kMailto("MAILTO:");
    // The caller has already found "MAILTO:" in the upper-cased copy of this same text, so p is
    // not -1 here.
    const qsizetype p = rawLine.indexOf(kMailto, 0, Qt::CaseInsensitive);
    const qsizetype start = p + kMailto.size();
    // The URL runs up to the first blank after the scheme; a blank written as %20 stays part of it
    // because decoding comes later.
    const qsizetype blank = rawLine.indexOf(QLatin1Char(' '), start);
    const QString url = blank < 0 ? rawLine.mid(start) : rawLine.mid(start, blank - start);
    // The query starts at the first "?". For "mailto:Ann@x?Subject=Hi%21&cc=b@x,,c@x" the address
    // becomes "ANN@X", the subject "Hi!" and the cc list "b@x", "c@x", with the empty entry
    // skipped.
    const qsizetype query = url.indexOf(QLatin1Char('?'));
    // "+" is a plain character in a mailto address; only %XX is decoded.
    options.MailtoAddress = DecodeMailtoField(query < 0 ? url : url.left(query), false).toUpper();
    if (query < 0)
        return;
    // The fields are kept encoded here and each one is decoded by DecodeMailtoField, so the same
    // control-character rules apply to all of them.
    const QUrlQuery fields(url.mid(query + 1));
    for (const auto& [name, value] : fields.queryItems(QUrl::FullyEncoded)) {
        // Field names match in any letter case. A repeated subject or body keeps the last one, and
        // every cc field adds its addresses.
        const QString key = name.toLower();
        if (key == QLatin1String("subject"))
            options.MailtoSubject = DecodeMailtoField(value, false);
        else if (key == QLatin1String("body"))
            options.MailtoBody = DecodeMailtoField(value, true);
        else if (key == QLatin1String("cc"))
            for (const QString& cc : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (const QString address = DecodeMailtoField(cc, false).trimmed(); !address.isEmpty())
                    options.MailtoCC.append(address);
    }
}

}  // namespace

StartupOptions ParseCommandLine(const QStringList& arguments)
{
    StartupOptions options;
    QStringList classic;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // "-h" is help; any other word of a dash and a letter is an option
        // this program does not have (the classic switches start with "/").
        if (!optionsEnded && arg == QLatin1String("-h")) {
            options.ShowHelp = true;
            continue;
        }
        // A dash followed by a letter, other than "-h", stops parsing with an error. "-5" and a
        // lone "-" do not match and fall through to the classic words.
        if (!optionsEnded && arg.size() > 1 && arg[0] == u'-' && arg[1].isLetter()) {
            options.Error = QStringLiteral("Unknown option %1.").arg(arg);
            return options;
        }
        // After "--", every word, even "--help", is classic text.
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            classic.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // For "--server=/x" the name is "--server" and the inline value is "/x". Without "=" the
        // inline value is empty, and TakeValue looks at the next argument instead.
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        const QString inlineValue = eq < 0 ? QString() : arg.mid(eq + 1);
        if (name == QLatin1String("--server")) {
            if (!TakeValue(arguments, i, name, inlineValue, eq >= 0, options.ServerPath, options.Error))
                return options;
        } else if (name == QLatin1String("--home")) {
            if (!TakeValue(arguments, i, name, inlineValue, eq >= 0, options.HomeDir, options.Error))
                return options;
        } else if (arg == QLatin1String("--help")) {
            options.ShowHelp = true;
        } else if (arg == QLatin1String("--version")) {
            options.ShowVersion = true;
        } else if (arg == QLatin1String("--check")) {
            options.Check = true;
        } else if (arg == QLatin1String("--register-mailto")) {
            options.RegisterMailto = true;
        } else {
            options.Error = QStringLiteral("Unknown option %1.").arg(arg);
            return options;
        }
    }

    const QString rawLine = classic.join(QLatin1Char(' '));
    // The switch tests below run on this upper-cased copy, so "/n" and "mailto:" match too.
    options.CommandLine = rawLine.toUpper();
    const QString& line = options.CommandLine;
    if (line.trimmed().isEmpty())
        return options;

    // This is a plain substring search over the whole line, not a match on separate words.
    options.PersonalOnlyMode = line.contains(QLatin1String("/N"));
    options.ConfiguredOnlyMode = line.contains(QLatin1String("/O"));
    if (line.contains(QLatin1String("MAILTO:"))) {
        options.MailtoMode = true;
        // rawLine is passed, not the upper-cased copy, so the mailto fields keep their case.
        ReadMailto(rawLine, options);
    }
    return options;
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: wrenmsg [options] [/N] [/O] [mailto:ADDRESS]\n"
        "\n"
        "  /N               start in the personal view with the new-mail inbox open\n"
        "  /O               start with only the configured conferences listed\n"
        "  mailto:ADDRESS   open only a new message to ADDRESS\n"
        "\n"
        "Options:\n"
        "  --server PATH    open the message base at PATH instead of the default\n"
        "                   (else $WCSRV_SERVER, else the library's default base)\n"
        "  --home DIR       keep the program folder (folders, address book, work\n"
        "                   files, tag lines) in DIR (else $WRENMSG_HOME, else\n"
        "                   $XDG_DATA_HOME/WrenMSG)\n"
        "  --check          start on the message base, report whether the base, the\n"
        "                   main window, the help pages and the WSTools plugin are\n"
        "                   found, and end (exit code 1 when one is missing)\n"
        "  --register-mailto  make WrenMSG the desktop's program for mailto: links\n"
        "                   (as the preferences' button does) and end\n"
        "  -h, --help       show this text and end\n"
        "  --version        show the program's version and end\n"
        "\n"
        "The settings file is $XDG_CONFIG_HOME/Vantrix/WrenMSG.conf unless\n"
        "$WRENMSG_SETTINGS names another.\n");
}

}  // namespace wren
