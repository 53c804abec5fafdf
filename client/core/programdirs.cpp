#include "client/core/programdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include "common/buildtree/buildtree.h"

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
    MakePrivateDir(dir);
    return dir;
}

QString InstallDataDir(const QString& programFolder)
{
    QStringList candidates;
#ifdef WREN_DATA_DIR
    candidates << QStringLiteral(WREN_DATA_DIR);
#endif
    if (!programFolder.isEmpty())
        candidates << QDir(programFolder).filePath(QStringLiteral(WREN_BIN_TO_DATA));
    if (const auto tree = BuildTreeOf(programFolder); tree && !tree->DataDir.isEmpty())
        candidates << tree->DataDir;
    for (const QString& c : candidates) {
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    }
    return {};
}

QString InstallDataDir()
{
    return InstallDataDir(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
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

QString GroupsDir(const QString& programDir)
{
    return ChildDirOrDefault(programDir, QStringLiteral("Groups"));
}

QString TagLinesPath(const QString& programDir)
{
    const QString found = FindChildNoCase(programDir, QStringLiteral("TagLines.txt"), QDir::Files);
    return found.isEmpty() ? QDir(programDir).absoluteFilePath(QStringLiteral("TagLines.txt")) : found;
}

QString DownloadFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !downloads.isEmpty() && QFileInfo(downloads).isDir() ? QDir::cleanPath(downloads) : QDir::homePath();
}

QString WorkDir()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/WrenMSG/work"));
}

bool MakePrivateDir(const QString& dir)
{
    const QString path = QDir::cleanPath(QDir().absoluteFilePath(dir));
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    const QString parent = info.absolutePath();
    if (parent == path || !MakePrivateDir(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || QFileInfo(path).isDir();
}

bool MakeWorkDir(const QString& workDir)
{
    return MakePrivateDir(workDir) &&
           QFile::setPermissions(workDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

namespace {

// The list of the files the program made in a work folder, one name a line.
QString NotedFilesPath(const QString& workDir)
{
    return QDir(workDir).filePath(QStringLiteral(".wrenmsg-made"));
}

bool PlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\n') &&
           !name.contains(u'\r') && !name.contains(QChar(u'\0'));
}

}  // namespace

void NoteWorkFile(const QString& workDir, const QString& name)
{
    if (!PlainName(name))
        return;
    QFile list(NotedFilesPath(workDir));
    if (list.open(QIODevice::WriteOnly | QIODevice::Append))
        list.write(name.toUtf8() + '\n');
}

int DeleteWorkFiles(const QString& workDir)
{
    QFile list(NotedFilesPath(workDir));
    if (!list.open(QIODevice::ReadOnly))
        return 0;
    // The list is the program's own and short; a long one is no list of ours.
    const QByteArray noted = list.read(1 << 20);
    list.close();
    const QDir dir(workDir);
    int deleted = 0;
    for (const QByteArray& line : noted.split('\n')) {
        const QString name = QString::fromUtf8(line);
        if (!PlainName(name))
            continue;
        const QFileInfo file(dir.filePath(name));
        if ((file.isFile() || file.isSymLink()) && QFile::remove(file.filePath()))
            ++deleted;
    }
    QFile::remove(list.fileName());
    return deleted;
}

}  // namespace wren
