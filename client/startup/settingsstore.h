// The settings store: named string values under key paths, kept in a per-user
// INI file, plus the small window helpers every window uses (centring and the
// busy pointer).
//
// Hive numbers: 1 is the user's settings (the file below). 0 is the mailto
// handler registration, which the preferences keep with their own code; here
// it reads "" and refuses writes. Any other number makes the routines return
// at once (empty text, or false).
#pragma once

#include <QString>
#include <vector>

class QWidget;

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

// Centres a window on its screen (or the primary screen).
void CentreForm(QWidget* form);
// Centres a window on the window of its parent widget; on the screen (as
// CentreForm) when it has none.
void CentreOnOwner(QWidget* form);

// The hourglass pointer. ShowBusy may be called several times; ShowIdle
// restores the normal pointer however many times ShowBusy ran.
void ShowBusy();
void ShowIdle();
// True while the busy pointer set by ShowBusy is showing.
bool IsBusy();

// Shows the busy pointer for its lifetime. Ending it undoes one ShowBusy; when
// something in between already called ShowIdle it does nothing.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    unsigned generation_;
};

}  // namespace wren
