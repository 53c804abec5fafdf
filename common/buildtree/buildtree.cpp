/*
 * Reads the build-tree marker beside a program into its plugin and data folders. An empty folder
 * name or a marker that cannot be opened gives nothing. Otherwise each "key=value" line fills a
 * known key, and other lines are skipped.
 */
#include "common/buildtree/buildtree.h"

#include <QDir>
#include <QFile>

namespace wren {

std::optional<BuildTreeFolders> BuildTreeOf(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return std::nullopt;
    QFile marker(QDir(programFolder).filePath(QLatin1String(BuildTreeMarkerName)));
    if (!marker.open(QIODevice::ReadOnly))
        return std::nullopt;
    BuildTreeFolders folders;
    // A few short lines; values are paths and may hold any character but a line break.
    for (const QByteArray& line : marker.read(1 << 16).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QFile::decodeName(line.mid(eq + 1));
        // The value is not trimmed; an empty value gives an empty folder, and any other is
        // cleaned.
        const QString folder = value.isEmpty() ? QString() : QDir::cleanPath(value);
        if (key == "PluginDir")
            folders.PluginDir = folder;
        else if (key == "DataDir")
            folders.DataDir = folder;
    }
    return folders;
}

}  // namespace wren
