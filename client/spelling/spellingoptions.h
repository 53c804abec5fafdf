// The spelling engine's ten options, their stored names and defaults, and
// reading and writing them through a small settings interface, so the
// checker never depends on where the program keeps its settings.
#pragma once

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace wren {

struct SpellingOptions {
    bool IgnoreAllCaps = false;          // words written in capitals only
    bool IgnoreCapWords = false;         // words that begin with a capital
    bool IgnoreMixedCase = false;        // words of mixed case ("SoCal")
    bool IgnoreWordsWithDigits = false;  // words that contain digits
    bool CatchDoubleWords = true;        // report "the the"
    bool CaseSensitive = true;           // "london" is wrong where only "London" is known
    bool AutoCorrect = true;             // apply the correction list without asking
    bool Phonetic = false;               // suggest words that sound alike
    bool Typographical = true;           // suggest words that are spelled alike
    bool SplitWords = false;             // suggest splitting run-together words

    friend bool operator==(const SpellingOptions&, const SpellingOptions&) = default;
};

struct SpellingOptionInfo {
    const char* Name;     // the stored value name
    const char* Caption;  // the options dialog's check box
    bool SpellingOptions::*Member;
};

// The ten options in their stored order.
const std::array<SpellingOptionInfo, 10>& SpellingOptionTable();

// Where the options are kept. The program keeps them in its settings store;
// tests use a map.
class SpellingSettings {
public:
    virtual ~SpellingSettings();
    // The stored text of a value; empty when it is missing.
    virtual QString Read(const QString& name) = 0;
    // Stores the values in the given order; false when they could not be kept.
    virtual bool Write(const std::vector<std::pair<QString, QString>>& values) = 0;
};

// Reads the options. On first use (IgnoreAllCaps is blank) all ten defaults
// are written first, in order. A value that is neither "True" nor "False"
// (in any case) leaves that option at its default. wroteDefaults, when
// given, tells whether the defaults were written.
SpellingOptions GetSpellingPresets(SpellingSettings& settings, bool* wroteDefaults = nullptr);

// Writes all ten options as "True"/"False", in order.
bool SetSpellingPresets(SpellingSettings& settings, const SpellingOptions& options);

}  // namespace wren
