// The settings store: named string values under key paths, kept in a per-user
// INI file. The value names are in settingnames.h.
//
// Hive numbers: 1 is the user's settings (the file below). 0 is the mailto
// handler registration, which the preferences keep with their own code; here
// it reads "" and refuses writes. Any other number makes the routines return
// at once (empty text, or false).
#pragma once

#include <QString>
#include <vector>

namespace wren {

// The key path of WrenMSG's own values; it maps to the top level of the file.
// Other key paths map to groups named by the path ("A\B" -> group "A/B"); key
// paths below this one map to groups relative to it.
inline constexpr const char kSettingsKey[] = "Software\\Vantrix\\WrenMSG";

inline constexpr int kMailtoHive = 0;
inline constexpr int kSettingsHive = 1;

// The settings file: $WRENMSG_SETTINGS when set, else
// $XDG_CONFIG_HOME/Vantrix/WrenMSG.conf (~/.config when XDG_CONFIG_HOME is unset).
QString SettingsFilePath();

// The stored text of a value; "" when the value, the key or the file is
// missing or unreadable. Value names containing "/" or "\" are refused ("").
QString ReadSetting(int hive, const QString& keyPath, const QString& valueName);

// Stores text as given (an empty text too) and writes the file to disk at
// once. False when the file cannot be written; the store then keeps what it
// had before.
bool WriteSetting(int hive, const QString& keyPath, const QString& valueName, const QString& text);

// One value to store, in the order it is written.
struct SettingPair {
    QString Name;
    QString Text;
    friend bool operator==(const SettingPair&, const SettingPair&) = default;
};

// Stores several values under one key path with one write to disk, in the
// given order. False when the file cannot be written; then none is kept.
bool WriteSettings(int hive, const QString& keyPath, const std::vector<SettingPair>& values);

// Makes sure the settings file exists so that the key can hold values. Keys
// need no creation of their own in the INI file; true when the file exists or
// was created.
bool CreateSettingsKey(int hive, const QString& keyPath);

}  // namespace wren
