#include "client/preferences/mailtoregistration.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>

namespace wren {

QString ExecArgument(const QString& argument)
{
    // Inside double quotes, '"', '`', '$' and '\' are escaped with a backslash;
    // '%' would start a field code. Then the string value's own escapes.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';

    QString value;
    for (const QChar c : quoted) {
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

QString MailtoDesktopEntry(const QString& program)
{
    // The entry has the installed launcher's file name and so hides it: it
    // carries the same icon and menu categories.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=WrenMSG\n"
               "GenericName=Message Client\n"
               "Comment=Read and write the messages of a Wildcat! BBS\n"
               "Exec=%1 %u\n"
               "Icon=wrenmsg\n"
               "Terminal=false\n"
               "Categories=Network;Email;News;\n"
               "MimeType=%2;\n")
        .arg(ExecArgument(program), QLatin1String(MailtoMimeType));
}

QString UserApplicationsDir()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/applications"));
}

CommandResult RunCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    CommandResult result;
    if (!process.waitForStarted())
        return result;
    result.Started = true;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.Output = QStringLiteral("it did not finish within a minute");
        return result;
    }
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return result;
}

MailtoRegistration RegisterMailtoHandler(const QString& program, const CommandRunner& run)
{
    MailtoRegistration result;
    const QString dir = UserApplicationsDir();
    result.DesktopFile = QDir(dir).filePath(QLatin1String(DesktopFileName));

    if (!QDir().mkpath(dir)) {
        result.Failure = QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(dir));
        return result;
    }
    QSaveFile file(result.DesktopFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(MailtoDesktopEntry(program).toUtf8()) < 0 || !file.commit()) {
        result.Failure = QStringLiteral("The desktop entry %1 could not be written: %2.")
                             .arg(QDir::toNativeSeparators(result.DesktopFile), file.errorString());
        return result;
    }

    const QString xdgMime = QStringLiteral("xdg-mime");
    const CommandResult mime =
        run(xdgMime, {QStringLiteral("default"), QLatin1String(DesktopFileName), QLatin1String(MailtoMimeType)});
    if (!mime.Started) {
        result.Failure = QStringLiteral("The desktop entry was written, but xdg-mime could not be run to make it the "
                                        "default (is the xdg-utils package installed?).");
        return result;
    }
    if (mime.ExitCode != 0) {
        result.Failure = QStringLiteral("The desktop entry was written, but xdg-mime failed to make it the default "
                                        "(exit code %1)%2")
                             .arg(mime.ExitCode)
                             .arg(mime.Output.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + mime.Output);
        return result;
    }
    result.Ok = true;
    return result;
}

}  // namespace wren
