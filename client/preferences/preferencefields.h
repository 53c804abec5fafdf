// The values of the preferences dialog as plain data: each value's setting
// name, stored form and place in the running program's state, in the order
// "&Save" writes them. The dialog's controls carry the setting names as their
// object names, so an option is one line of the table and one control.
// Also the "Sent mail:" and "Deleted mail:" entries ("12. General").
#pragma once

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QVariant>
#include <variant>
#include <vector>

#include "client/messages/conferencetree.h"
#include "client/core/mainstate.h"
#include "client/core/settingsstore.h"

namespace wren {

// How a value is stored, and what its control holds (in brackets).
enum class PrefForm {
    OneZero,      // check box: "1" or "0" (bool)
    TrueFalse,    // option button: "True" or "False" (bool)
    Text,         // text, trimmed (QString)
    TextAsShown,  // text as the box shows it: font names (QString)
    Lines,        // several lines, trimmed, stored with CR LF line ends (QString with LF)
    Number,       // whole number as decimal text: sizes, a list's index (QString or int)
    Colour,       // red + 256 x green + 65536 x blue (QColor)
    CodePage,     // list: "" for the base's own, else a code page of LocalCodePageChoices (its index, 0 the base's)
};

// Where the running program keeps a value.
using PrefTarget = std::variant<QString MainState::*, bool SettingsValues::*, int SettingsValues::*,
                                QString SettingsValues::*, QColor SettingsValues::*>;

struct PrefField {
    QLatin1StringView Name;
    PrefForm Form;
    PrefTarget Target;
};

// The bound values, from "SysopName" to "ULDirectory", in the order written.
const std::vector<PrefField>& PreferenceFields();

// Control values by setting name.
using PrefValues = QHash<QString, QVariant>;

// The state as the dialog shows it: a Conference Lister without a font shows
// "MS Sans Serif" 8, neither bold nor italic, black on white.
MainState PreferencesShown(const MainState& state);

// The control value of a field in a state.
QVariant FieldValue(const MainState& state, const PrefField& field);
// The stored text of a control value.
QString StoredText(const PrefField& field, const QVariant& value);
// Takes a control value into the state (texts trimmed but font names). A
// number that cannot be read leaves the state's value.
void TakeFieldValue(MainState& state, const PrefField& field, const QVariant& value);

// A special conference: number 0 and no name for none.
struct SpecialConference {
    int Number = 0;
    QString Name;
    friend bool operator==(const SpecialConference&, const SpecialConference&) = default;
};
inline constexpr char NoConference[] = "(None)";
// "12. General".
QString ConferenceEntryText(int number, const QString& name);
// The entries of "Sent mail:" and "Deleted mail:" after "(None)"; conference 0 is never offered.
QStringList SpecialConferenceEntries(const std::vector<ServerConference>& conferences);
// The entry a state's conference selects: "(None)" when the name is empty.
QString SpecialConferenceEntry(int number, const QString& name);
// An entry split at its first point: the number before it, the trimmed name
// after it. "(None)" and an entry without a point are no conference.
SpecialConference ParseConferenceEntry(const QString& entry);

// What "&Save" writes, in order: the bound values, then "SentNumber",
// "SentName", "KillNumber", "KillName".
std::vector<SettingPair> PreferenceSettingPairs(const PrefValues& values, const SpecialConference& sent,
                                                const SpecialConference& kill);
// What "&Save" takes into the running program: every bound value, QuotingOn
// (on unless "No Quoting"), and the two special conferences.
void TakePreferences(MainState& state, const PrefValues& values, const SpecialConference& sent,
                     const SpecialConference& kill);

}  // namespace wren
