// A sound key for English words, for phonetic suggestions: words that sound
// alike get the same key ("fone" and "phone", "nite" and "night"). A pared
// down Metaphone: vowels count only at the start, silent letters drop out,
// letter groups that sound alike share a code.
#pragma once

#include <QString>

namespace wren {

QString PhoneticKey(const QString& word);

// A finer rendering of how a word sounds, to rank words of one key: long
// vowels in capitals ("nite" and "night" both "nIt"), silent letters
// dropped, letter groups that sound alike written alike.
QString SoundSpelling(const QString& word);

// The number of single-character insertions, deletions, substitutions and
// swaps of neighbours that turn a into b, ignoring letter case.
int EditDistance(const QString& a, const QString& b);

}  // namespace wren
