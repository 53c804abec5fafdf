// The group chooser of the address book window and the recipient picker: a
// sorted drop-down list of "(None)", "WINS Users" and the groups.
#pragma once

#include <QString>

class QComboBox;

namespace wren {

inline const QString NoGroupEntry = QStringLiteral("(None)");
inline const QString WinsUsersEntry = QStringLiteral("WINS Users");

// Fills box again and selects the entry it showed before ("(None)" when that
// is gone). The box's own signals are blocked meanwhile.
void RefillGroupChooser(QComboBox* box, const QString& programDir);
// Selects the entry named text (any letter case); nothing when there is none.
void ChooseGroupEntry(QComboBox* box, const QString& text);

}  // namespace wren
