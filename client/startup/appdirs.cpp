#include "client/startup/appdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "client/core/programdirs.h"
#include "client/startup/commandline.h"
#include "common/text/textutil.h"
#include "wcsrv/wcsrv.h"

namespace wren {

void ApplyStartupOptions(const StartupOptions& options)
{
    if (!options.HomeDir.isEmpty())
        SetProgramDirOverride(options.HomeDir);
    if (!options.ServerPath.isEmpty())
        wcsrv::SetDefaultServerPath(QFile::encodeName(options.ServerPath).toStdString());
}

bool PrepareProgramDirs(const QString& programDir)
{
    bool ok = QDir().mkpath(GroupsDir(programDir));
    ok = MakeWorkDir(WorkDir()) && ok;
    DeleteWorkFiles(WorkDir());
    return ok;
}

TagLines LoadTagLines(const QString& path)
{
    TagLines result;
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return result;
    result.Loaded = true;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QByteArray bytes = file.read(MaxTagLineFileBytes);
    QStringList warnings;
    if (!file.atEnd()) {
        // A line the cap cuts through is no tag line either.
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
        warnings << QStringLiteral("The tag line file %1 is larger than 1 MB; only the tag lines of its first 1 MB "
                                   "were read.")
                        .arg(path);
    }
    const QString text = LocalFileText(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int tooLong = 0;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.size() > MaxTagLineLength)
            ++tooLong;
        else if (!line.trimmed().isEmpty())
            result.Lines.append(line);
    }
    if (tooLong == 1)
        warnings << QStringLiteral("1 line of the tag line file %1 is longer than %2 characters and was left out: a "
                                   "tag line is one short line.")
                        .arg(path, QString::number(MaxTagLineLength));
    else if (tooLong > 1)
        warnings << QStringLiteral("%1 lines of the tag line file %2 are longer than %3 characters and were left "
                                   "out: a tag line is one short line.")
                        .arg(QString::number(tooLong), path, QString::number(MaxTagLineLength));
    result.Warning = warnings.join(QLatin1Char('\n'));
    return result;
}

}  // namespace wren
