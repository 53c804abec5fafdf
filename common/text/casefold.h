// Comparing names and subjects without regard to letter case, by Unicode's
// full case folding (ß matches "ss", Ё matches ё, Σ matches σ). The folding
// works on the text as the windows hold it, after the code page conversion,
// so it is the same whatever code page a name came from.
#pragma once

#include <QString>
#include <QStringView>

namespace wren {

// The text case-folded: every character replaced by its full case folding.
// The result can be longer than the text ("Straße" gives "strasse").
QString CaseFolded(QStringView text);

// Whether a and b fold to the same text.
bool SameFolded(QStringView a, QStringView b);

// Whether the folding of text holds the folding of part; an empty part is in
// every text.
bool ContainsFolded(QStringView text, QStringView part);

}  // namespace wren
