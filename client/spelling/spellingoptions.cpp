#include "client/spelling/spellingoptions.h"

namespace wren {

SpellingSettings::~SpellingSettings() = default;

const std::array<SpellingOptionInfo, 10>& SpellingOptionTable()
{
    static const std::array<SpellingOptionInfo, 10> table{{
        {"IgnoreAllCaps", "Ignore words in &capitals only", &SpellingOptions::IgnoreAllCaps},
        {"IgnoreCapWords", "Ignore words that &begin with a capital", &SpellingOptions::IgnoreCapWords},
        {"IgnoreMixedCase", "Ignore words of &mixed case", &SpellingOptions::IgnoreMixedCase},
        {"IgnoreWordsWithDigits", "Ignore words with &digits", &SpellingOptions::IgnoreWordsWithDigits},
        {"CatchDoubleWords", "Report d&oubled words", &SpellingOptions::CatchDoubleWords},
        {"CaseSensitive", "Check letter c&ase", &SpellingOptions::CaseSensitive},
        {"AutoCorrect", "Correct &automatically from the correction list", &SpellingOptions::AutoCorrect},
        {"Phonetic", "&Phonetic suggestions", &SpellingOptions::Phonetic},
        {"Typographical", "&Typographical suggestions", &SpellingOptions::Typographical},
        {"SplitWords", "Suggest &splitting run-together words", &SpellingOptions::SplitWords},
    }};
    return table;
}

namespace {

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::vector<std::pair<QString, QString>> OptionValues(const SpellingOptions& options)
{
    std::vector<std::pair<QString, QString>> values;
    for (const SpellingOptionInfo& info : SpellingOptionTable())
        values.emplace_back(QString::fromLatin1(info.Name), BoolText(options.*info.Member));
    return values;
}

}  // namespace

SpellingOptions GetSpellingPresets(SpellingSettings& settings, bool* wroteDefaults)
{
    const SpellingOptions defaults;
    const bool firstUse = settings.Read(QStringLiteral("IgnoreAllCaps")).trimmed().isEmpty();
    if (firstUse)
        settings.Write(OptionValues(defaults));
    if (wroteDefaults)
        *wroteDefaults = firstUse;

    SpellingOptions options = defaults;
    for (const SpellingOptionInfo& info : SpellingOptionTable()) {
        const QString text = settings.Read(QString::fromLatin1(info.Name)).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            options.*info.Member = true;
        else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            options.*info.Member = false;
    }
    return options;
}

bool SetSpellingPresets(SpellingSettings& settings, const SpellingOptions& options)
{
    return settings.Write(OptionValues(options));
}

}  // namespace wren
