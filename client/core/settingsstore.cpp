#include "client/core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace wren {

namespace {

// The QSettings group a key path maps to; nullopt-like false when the path is
// unusable (empty).
bool GroupForKey(const QString& keyPath, QString& group)
{
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (path.isEmpty())
        return false;

    // Registry key paths are case-insensitive.
    const QString own = QString::fromLatin1(kSettingsKey);
    if (path.compare(own, Qt::CaseInsensitive) == 0) {
        group.clear();
    } else if (path.startsWith(own + QLatin1Char('\\'), Qt::CaseInsensitive)) {
        group = path.mid(own.size() + 1);
    } else {
        group = path;
    }
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return true;
}

bool UsableValueName(const QString& valueName)
{
    // QSettings reads both separators as group separators.
    return !valueName.isEmpty() && !valueName.contains(QLatin1Char('/')) && !valueName.contains(QLatin1Char('\\'));
}

QString QualifiedName(const QString& group, const QString& valueName)
{
    return group.isEmpty() ? valueName : group + QLatin1Char('/') + valueName;
}

// Whether the file can be written (or created), checked before a write so
// that a read-only store is left alone.
bool CanWriteFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile() && info.isWritable();
    // Walk up to the first folder that exists: it must be a writable folder.
    QFileInfo dir(info.absolutePath());
    while (!dir.exists()) {
        const QString parent = dir.absolutePath();
        if (parent == dir.absoluteFilePath())
            return false;
        dir = QFileInfo(parent);
    }
    return dir.isDir() && dir.isWritable();
}

}  // namespace

QString SettingsFilePath()
{
    const QString overridePath = qEnvironmentVariable("WRENMSG_SETTINGS");
    if (!overridePath.isEmpty())
        return overridePath;
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when unset.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Vantrix/WrenMSG.conf"));
}

QString ReadSetting(int hive, const QString& keyPath, const QString& valueName)
{
    // Hive 0 (the mailto handler) is kept by the preferences' own code.
    if (hive != kSettingsHive)
        return {};
    QString group;
    if (!GroupForKey(keyPath, group) || !UsableValueName(valueName))
        return {};
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    const QVariant value = settings.value(QualifiedName(group, valueName));
    // A hand-edited file may hold "a, b", which the INI reader turns into a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool WriteSetting(int hive, const QString& keyPath, const QString& valueName, const QString& text)
{
    return WriteSettings(hive, keyPath, {{valueName, text}});
}

bool WriteSettings(int hive, const QString& keyPath, const std::vector<SettingPair>& values)
{
    if (hive != kSettingsHive)
        return false;
    QString group;
    if (!GroupForKey(keyPath, group))
        return false;
    for (const SettingPair& v : values) {
        if (!UsableValueName(v.Name))
            return false;
    }
    if (values.empty())
        return true;
    const QString path = SettingsFilePath();
    if (!CanWriteFile(path))
        return false;

    QSettings settings(path, QSettings::IniFormat);
    struct Previous {
        QString name;
        bool had;
        QVariant value;
    };
    std::vector<Previous> previous;
    previous.reserve(values.size());
    for (const SettingPair& v : values) {
        const QString name = QualifiedName(group, v.Name);
        previous.push_back({name, settings.contains(name), settings.value(name)});
        settings.setValue(name, v.Text);
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // QSettings keeps changes it could not save in a cache shared by the
    // whole process; put the old values back (last first, for names given
    // twice) so later reads do not see them.
    for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
        if (it->had)
            settings.setValue(it->name, it->value);
        else
            settings.remove(it->name);
    }
    return false;
}

bool CreateSettingsKey(int hive, const QString& keyPath)
{
    if (hive != kSettingsHive)
        return false;
    QString group;
    if (!GroupForKey(keyPath, group))
        return false;
    const QString path = SettingsFilePath();
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile();
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

}  // namespace wren
