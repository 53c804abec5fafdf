#include "client/spelling/programspellingsettings.h"

#include "client/core/settingsstore.h"

namespace wren {

QString ProgramSpellingSettings::Read(const QString& name)
{
    return ReadSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), name);
}

bool ProgramSpellingSettings::Write(const std::vector<std::pair<QString, QString>>& values)
{
    std::vector<SettingPair> pairs;
    pairs.reserve(values.size());
    for (const auto& [name, text] : values)
        pairs.push_back({name, text});
    return WriteSettings(kSettingsHive, QString::fromLatin1(kSettingsKey), pairs);
}

}  // namespace wren
