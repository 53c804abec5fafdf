/*
 * Makes this program the desktop's handler of mailto: links. When a desktop entry beside the
 * binary, in a folder the desktop searches, already claims the MIME type, any marked copy in the
 * user's folder that would hide it is removed and only xdg-mime is run. Otherwise an entry of its
 * own is written into the user's applications folder and then made the default. Commands go
 * through a CommandRunner, and each outcome comes back in a MailtoRegistration holding the entry
 * used, Ok and a failure text.
 */
#include "client/preferences/mailtoregistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>

namespace wren {

namespace {

// Marks an entry this program wrote, so that a later registration of the
// installed entry may remove it again.
constexpr char kCopyMark[] = "X-WrenMSG-Mailto-Copy=true";
// The comment line of the copies earlier versions wrote, which had no mark.
constexpr char kOldCopyComment[] = "Comment=Read and write the messages of a Wildcat! BBS";

// Characters that make an Exec argument need quotes.
bool NeedsQuotes(QChar c)
{
    // The backslash is in the list as well, so any argument holding one gets quoted.
    return c.isSpace() || QStringLiteral("\"'\\><~|&;$*?#()`").contains(c);
}

QString ReadEntry(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, which TakesMailto rejects.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TakesMailto(const QString& entry)
{
    // Example: "MimeType=a;b;" yields "a", "b" and an empty item, each compared whole, so a type
    // that only begins with the wanted one does not count.
    for (const QString& line : entry.split(u'\n'))
        if (line.startsWith(QLatin1String("MimeType=")) &&
            line.mid(9).split(u';').contains(QLatin1String(MailtoMimeType)))
            return true;
    return false;
}

// The folders the desktop searches for applications: the user's data folder
// first, then $XDG_DATA_DIRS.
QStringList ApplicationFolders()
{
    // Paths are cleaned so that InstalledDesktopEntry can compare them as strings; relative
    // entries in the variable are dropped.
    QStringList folders{UserApplicationsDir()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir + QStringLiteral("/applications"));
    return folders;
}

// Makes the entry in place the default handler of mailto: links.
MailtoRegistration MakeDefault(MailtoRegistration result, const CommandRunner& run)
{
    const QString xdgMime = QStringLiteral("xdg-mime");
    const CommandResult mime =
        run(xdgMime, {QStringLiteral("default"), QLatin1String(DesktopFileName), QLatin1String(MailtoMimeType)});
    // Not started means the command could not be launched at all; the entry stays in place and Ok
    // stays false.
    if (!mime.Started) {
        result.Failure = QStringLiteral("The desktop entry is in place, but xdg-mime could not be run to make it "
                                        "the default (is the xdg-utils package installed?).");
        return result;
    }
    // Under RunCommand a crashed command reports -1, so a crash also lands here, with any output
    // appended to the message.
    if (mime.ExitCode != 0) {
        result.Failure = QStringLiteral("The desktop entry is in place, but xdg-mime failed to make it the "
                                        "default (exit code %1)%2")
                             .arg(mime.ExitCode)
                             .arg(mime.Output.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + mime.Output);
        return result;
    }
    result.Ok = true;
    return result;
}

}  // namespace

QString ExecArgument(const QString& argument)
{
    // Two layers of escaping: first the Exec rules, quoting and escaping inside the quotes, then
    // the key file's escapes over the whole value. Example: a\b becomes "a\\b" in the first layer
    // and "a\\\\b" in the second; 50% becomes 50%%; an empty argument becomes "".
    const bool quote = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), NeedsQuotes);
    QString exec = quote ? QStringLiteral("\"") : QString();
    for (const QChar c : argument) {
        // Inside double quotes '"', '`', '$' and '\' are escaped with a
        // backslash; '%' would start a field code anywhere.
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            exec += u'\\';
        if (c == u'%')
            exec += u'%';
        exec += c;
    }
    if (quote)
        exec += u'"';

    QString value;
    for (const QChar c : exec) {
        if (c == u'\\')
            value += QLatin1String("\\\\");
        else if (c == u'\n')
            value += QLatin1String("\\n");
        else if (c == u'\t')
            value += QLatin1String("\\t");
        else if (c == u'\r')
            value += QLatin1String("\\r");
        else
            value += c;
    }
    return value;
}

// The multi-argument arg fills %1 to %3 in one pass, so the inserted texts are not scanned again
// for placeholders, and %u is left for the desktop to fill with the link; the copy mark is the
// last line.
QString MailtoDesktopEntry(const QString& program)
{
    // The entry has the installed launcher's file name and so hides it: it
    // carries the same icon and menu categories.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=WrenMSG\n"
               "GenericName=Message Client\n"
               "Comment=Read and write messages on a bulletin-board message server\n"
               "Exec=%1 %u\n"
               "Icon=wrenmsg\n"
               "Terminal=false\n"
               "Categories=Network;Email;News;\n"
               "MimeType=%2;\n"
               "%3\n")
        .arg(ExecArgument(program), QLatin1String(MailtoMimeType), QLatin1String(kCopyMark));
}

QString UserApplicationsDir()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is not used, the same as an unset one.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/applications"));
}

CommandResult RunCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merged channels put the command's error output into Output as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    CommandResult result;
    if (!process.waitForStarted())
        return result;
    result.Started = true;
    // After a minute the command is killed; Output then explains the wait and ExitCode keeps its
    // default.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.Output = QStringLiteral("it did not finish within a minute");
        return result;
    }
    // A crash reports -1 rather than an exit code that has no meaning after a crash.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return result;
}

QString InstalledDesktopEntry(const QString& program)
{
    const QFileInfo binary(program);
    // Example: /usr/bin/wrenmsg gives /usr/share/applications; a relative program path is resolved
    // from the current directory.
    const QString folder = QDir::cleanPath(binary.absolutePath() + QStringLiteral("/../share/applications"));
    const QString entry = folder + u'/' + QLatin1String(DesktopFileName);
    if (!ApplicationFolders().contains(folder) || !TakesMailto(ReadEntry(entry)))
        return {};
    return entry;
}

MailtoRegistration RegisterMailtoHandler(const QString& program, const CommandRunner& run)
{
    MailtoRegistration result;
    const QString dir = UserApplicationsDir();
    const QString userEntry = QDir(dir).filePath(QLatin1String(DesktopFileName));
    result.DesktopFile = InstalledDesktopEntry(program);
    if (!result.DesktopFile.isEmpty()) {
        // A copy an earlier registration wrote would hide the installed entry.
        const QString old = ReadEntry(userEntry);
        // The path check spares the installed entry itself when its folder is the user's own
        // applications folder; only copies with the mark or the old comment are removed, so an
        // entry the user wrote stays.
        if (userEntry != result.DesktopFile &&
            (old.contains(QLatin1String(kCopyMark)) || old.contains(QLatin1String(kOldCopyComment))))
            QFile::remove(userEntry);
        return MakeDefault(result, run);
    }
    result.DesktopFile = userEntry;

    if (!QDir().mkpath(dir)) {
        result.Failure = QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(dir));
        return result;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry untouched.
    QSaveFile file(result.DesktopFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(MailtoDesktopEntry(program).toUtf8()) < 0 || !file.commit()) {
        result.Failure = QStringLiteral("The desktop entry %1 could not be written: %2.")
                             .arg(QDir::toNativeSeparators(result.DesktopFile), file.errorString());
        return result;
    }
    return MakeDefault(result, run);
}

}  // namespace wren
