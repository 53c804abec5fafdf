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
    const QString text = LocalFileText(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            result.Lines.append(line);
    }
    return result;
}

}  // namespace wren
