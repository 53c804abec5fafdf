#include "client/core/programdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace wren {

namespace {

QString& HomeOverride()
{
    static QString dir;
    return dir;
}

// The entry of parent named name in any letter case (exact case first).
QString FindChildNoCase(const QString& parent, const QString& name, QDir::Filters kind)
{
    const QDir dir(parent);
    const QFileInfo exact(dir.filePath(name));
    if ((kind & QDir::Dirs) ? exact.isDir() : exact.isFile())
        return exact.absoluteFilePath();
    const QStringList entries = dir.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QFileInfo(dir.filePath(entry)).absoluteFilePath();
    }
    return {};
}

QString ChildDirOrDefault(const QString& programDir, const QString& name)
{
    const QString found = FindChildDirNoCase(programDir, name);
    return found.isEmpty() ? QDir::cleanPath(QDir(programDir).absoluteFilePath(name)) : found;
}

}  // namespace

void SetProgramDirOverride(const QString& dir)
{
    HomeOverride() = dir;
}

QString ProgramDir()
{
    QString dir = HomeOverride();
    if (dir.isEmpty())
        dir = qEnvironmentVariable("WRENMSG_HOME");
    if (dir.isEmpty())
        dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                  .filePath(QStringLiteral("WrenMSG"));
    dir = QDir::cleanPath(QDir().absoluteFilePath(dir));
    QDir().mkpath(dir);
    return dir;
}

QString InstallDataDir()
{
    QStringList candidates;
#ifdef WREN_DATA_DIR
    candidates << QStringLiteral(WREN_DATA_DIR);
#endif
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(WREN_BIN_TO_DATA));
#ifdef WREN_SOURCE_DOCS_DIR
    candidates << QStringLiteral(WREN_SOURCE_DOCS_DIR);
#endif
    for (const QString& c : candidates) {
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    }
    return {};
}

QStringList PluginDirs()
{
    QStringList dirs;
    if (!QCoreApplication::instance())
        return dirs;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString forms[] = {
        QStringLiteral(WREN_BIN_TO_PLUGINS),
        QStringLiteral("../lib/" WREN_LIBRARY_ARCHITECTURE "/wrenmsg/plugins"),
        QStringLiteral("../lib/wrenmsg/plugins"),
    };
    for (const QString& form : forms) {
        const QString dir = QDir::cleanPath(bin.filePath(form));
        if (!dirs.contains(dir))
            dirs << dir;
    }
    return dirs;
}

QString FindChildDirNoCase(const QString& parent, const QString& name)
{
    return FindChildNoCase(parent, name, QDir::Dirs);
}

QString WorkDir(const QString& programDir)
{
    return ChildDirOrDefault(programDir, QStringLiteral("Work"));
}

QString GroupsDir(const QString& programDir)
{
    return ChildDirOrDefault(programDir, QStringLiteral("Groups"));
}

QString TagLinesPath(const QString& programDir)
{
    const QString found = FindChildNoCase(programDir, QStringLiteral("TagLines.txt"), QDir::Files);
    return found.isEmpty() ? QDir(programDir).absoluteFilePath(QStringLiteral("TagLines.txt")) : found;
}

int DeleteWorkTempFiles(const QString& programDir)
{
    const QString work = FindChildDirNoCase(programDir, QStringLiteral("Work"));
    if (work.isEmpty())
        return 0;
    QDir dir(work);
    // Name filters match without regard to case unless asked otherwise.
    const QStringList files = dir.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    int deleted = 0;
    for (const QString& f : files) {
        if (dir.remove(f))
            ++deleted;
    }
    return deleted;
}

}  // namespace wren
