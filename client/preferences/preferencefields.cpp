/*
 * Translates between the running program's state, the dialog's control values and the stored
 * setting text, all driven by one field table. PreferenceFields gives each setting name a stored
 * form and a member pointer. FieldValue reads a member and turns it into what a control holds,
 * StoredText turns a control value into saved text, and TakeFieldValue writes a control value back
 * through the pointer. PreferenceSettingPairs and TakePreferences walk the table in order, then
 * append the sent and deleted-mail conferences, which sit outside the table.
 */
#include "client/preferences/preferencefields.h"

#include <iterator>
#include <type_traits>

#include "client/core/settingforms.h"
#include "client/core/settingnames.h"
#include "client/folders/recordfile.h"

namespace wren {
namespace {

// Reads the member the target points at, whichever pointer type the variant holds, and wraps its
// bool, int, QString or QColor in a QVariant.
QVariant TargetValue(const MainState& state, const PrefTarget& target)
{
    return std::visit(
        [&state](auto member) -> QVariant {
            // The QString MainState pointer is the only alternative applied to state itself; every
            // other alternative points into state.Settings.
            if constexpr (std::is_same_v<decltype(member), QString MainState::*>)
                return state.*member;
            else
                return QVariant::fromValue(state.Settings.*member);
        },
        target);
}

// Writes value through the target's member pointer after converting the QVariant to the member's
// own type, so a bool sent to an int member arrives as 1 or 0.
void SetTarget(MainState& state, const PrefTarget& target, const QVariant& value)
{
    std::visit(
        [&state, &value](auto member) {
            if constexpr (std::is_same_v<decltype(member), QString MainState::*>) {
                state.*member = value.toString();
            } else {
                auto& field = state.Settings.*member;
                // decay_t strips the reference so value<>() gets the plain member type, e.g. int
                // for a font size or QColor for a colour.
                field = value.value<std::decay_t<decltype(field)>>();
            }
        },
        target);
}

// The stored choice of a local code page list entry (0: the base's, "").
QString CodePageChoiceText(int index)
{
    // The list index is offset by one because entry 0 is the base's own page: index 1 gives
    // LocalCodePageChoices[0]. Index 0, a negative index or one past the list gives an empty
    // string.
    const int count = int(std::size(LocalCodePageChoices));
    return index >= 1 && index <= count ? QString::number(LocalCodePageChoices[index - 1]) : QString();
}

// The inverse of CodePageChoiceText: a stored number matching choice i gives i + 1, while empty or
// unlisted text gives 0, the base's entry.
int CodePageChoiceIndex(const QString& stored)
{
    for (int i = 0; i < int(std::size(LocalCodePageChoices)); ++i)
        if (stored.trimmed() == QString::number(LocalCodePageChoices[i]))
            return i + 1;
    return 0;
}

// Text with CR LF line ends, whatever ends its lines had.
QString CrLfLines(const QString& text)
{
    QString t = text;
    // Collapsing CR LF first keeps existing pairs from becoming CR CR LF in the next step:
    // "a\r\nb\nc" becomes "a\nb\nc", then "a\r\nb\r\nc". A lone CR is left alone.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

}  // namespace

const std::vector<PrefField>& PreferenceFields()
{
    namespace N = SettingName;
    using S = SettingsValues;
    using F = PrefForm;
    // Built once on first call. This order is the order PreferenceSettingPairs writes, and each
    // Name must equal the object name bound() gives its control.
    static const std::vector<PrefField> fields = {
        {N::SysopName, F::Text, &MainState::MyName},
        {N::SaveSettings, F::OneZero, &S::SaveSettingsOnExit},
        {N::PackOnExit, F::OneZero, &S::PackOnExit},
        {N::CloseOriginal, F::OneZero, &S::CloseOriginal},
        {N::TagLine, F::Lines, &S::SignatureText},
        {N::WINS, F::TrueFalse, &S::QuoteWildcatStyle},
        {N::WrenMSG, F::TrueFalse, &S::QuoteWrenStyle},
        {N::Explorer, F::TrueFalse, &S::QuoteExchangeStyle},
        {N::NOQuote, F::TrueFalse, &S::NoQuote},
        {N::MSGFont, F::TextAsShown, &S::MsgFontName},
        {N::MSGFontSize, F::Number, &S::MsgFontSize},
        {N::MSGReplyColor, F::Colour, &S::MsgTextColor},
        {N::MSGEnterColor, F::Colour, &S::MsgEnterColor},
        {N::MSGFontBold, F::OneZero, &S::MsgFontBold},
        {N::MSGFontItalic, F::OneZero, &S::MsgFontItalic},
        {N::MSGBackground, F::Colour, &S::MsgBackColor},
        {N::MSGSnoop, F::OneZero, &S::SnoopMode},
        {N::MSGHeader, F::OneZero, &S::HideHeaders},
        {N::ListFont, F::TextAsShown, &S::ListFontName},
        {N::ListFontSize, F::Number, &S::ListFontSize},
        {N::ListFontBold, F::OneZero, &S::ListFontBold},
        {N::ListFontItalic, F::OneZero, &S::ListFontItalic},
        {N::ListTextColor, F::Colour, &S::ListTextColor},
        {N::ListBackColor, F::Colour, &S::ListBackColor},
        {N::TVFont, F::TextAsShown, &S::TreeFontName},
        {N::TVFontSize, F::Number, &S::TreeFontSize},
        {N::TVFontBold, F::OneZero, &S::TreeFontBold},
        {N::TVFontItalic, F::OneZero, &S::TreeFontItalic},
        {N::TVTextColor, F::Colour, &S::TreeTextColor},
        {N::TVBackColor, F::Colour, &S::TreeBackColor},
        {N::BackGround, F::OneZero, &S::PlainBackground},
        {N::ShowNewCounts, F::OneZero, &S::ShowNewCounts},
        {N::LocalCodePage, F::CodePage, &S::LocalCodePage},
        {N::Dictionary, F::Number, &S::DictionaryIndex},
        {N::DLDirectory, F::Text, &S::DownloadDir},
        {N::ULDirectory, F::Text, &S::UploadDir},
    };
    return fields;
}

MainState PreferencesShown(const MainState& state)
{
    // Works on a copy, so the fallback below reaches only the returned state and the caller's
    // state is unchanged.
    MainState shown = state;
    SettingsValues& s = shown.Settings;
    // A blank or whitespace-only tree font name replaces the whole group, so a size, style or
    // colour already set without a name is overwritten too.
    if (s.TreeFontName.trimmed().isEmpty()) {
        s.TreeFontName = QStringLiteral("MS Sans Serif");
        s.TreeFontSize = 8;
        s.TreeFontBold = 0;
        s.TreeFontItalic = 0;
        s.TreeTextColor = Qt::black;
        s.TreeBackColor = Qt::white;
    }
    return shown;
}

QVariant FieldValue(const MainState& state, const PrefField& field)
{
    const QVariant value = TargetValue(state, field.Target);
    switch (field.Form) {
    case PrefForm::OneZero:
    case PrefForm::TrueFalse:
        // Any nonzero stored number shows as checked, e.g. 2; saving it then writes "1" or "True".
        return value.toInt() != 0;
    case PrefForm::Lines:
        // The text boxes work with LF only; the stored CR LF pairs are turned back into single LFs
        // here.
        return QString(value.toString()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    case PrefForm::CodePage:
        // The stored code page text becomes the combo box index, so an unknown number shows as the
        // base's entry.
        return CodePageChoiceIndex(value.toString());
    case PrefForm::Text:
    case PrefForm::TextAsShown:
    case PrefForm::Number:
    case PrefForm::Colour:
        // These forms pass the member's value through unchanged: text, an int size or index, or a
        // QColor.
        break;
    }
    return value;
}

QString StoredText(const PrefField& field, const QVariant& value)
{
    switch (field.Form) {
    case PrefForm::OneZero:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case PrefForm::TrueFalse:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case PrefForm::Text:
    case PrefForm::Number:
        // A Number control may hold an int, such as a combo box index, which becomes its decimal
        // text here.
        return value.toString().trimmed();
    case PrefForm::TextAsShown:
        return value.toString();
    case PrefForm::Lines:
        // Trimming happens before the line ends change, so trailing blank lines are dropped and
        // the text never ends in CR LF.
        return CrLfLines(value.toString().trimmed());
    case PrefForm::Colour:
        return VbColorText(value.value<QColor>());
    case PrefForm::CodePage:
        return CodePageChoiceText(value.toInt());
    }
    // Reached only if Form holds a value outside the enum.
    return {};
}

void TakeFieldValue(MainState& state, const PrefField& field, const QVariant& value)
{
    switch (field.Form) {
    case PrefForm::OneZero:
    case PrefForm::TrueFalse:
        // Boolean forms reach SetTarget as a bool, which it converts for an int member.
        SetTarget(state, field.Target, value.toBool());
        return;
    case PrefForm::Text:
    case PrefForm::TextAsShown:
    case PrefForm::Lines:
        // Text and Lines pass through StoredText, so the state keeps trimmed text and the
        // signature keeps CR LF ends. Font names keep any surrounding spaces.
        SetTarget(state, field.Target, field.Form == PrefForm::TextAsShown ? value.toString() : StoredText(field, value));
        return;
    case PrefForm::Number:
        // If ParseInteger finds no number, nothing is written and the member keeps its old value.
        if (const auto n = ParseInteger(value.toString()))
            SetTarget(state, field.Target, *n);
        return;
    case PrefForm::Colour:
        SetTarget(state, field.Target, value.value<QColor>());
        return;
    case PrefForm::CodePage:
        // After StoredText the member holds the code page number as text, or "" for the base's
        // entry.
        SetTarget(state, field.Target, StoredText(field, value));
        return;
    }
}

QString ConferenceEntryText(int number, const QString& name)
{
    // For example, 12 and "General" give "12. General".
    return QString::number(number) + QStringLiteral(". ") + name;
}

QStringList SpecialConferenceEntries(const std::vector<ServerConference>& conferences)
{
    QStringList entries;
    // Conference 0 is skipped because number 0 stands for no conference.
    for (const ServerConference& c : conferences)
        if (c.Number != 0)
            entries << ConferenceEntryText(c.Number, c.Name);
    return entries;
}

QString SpecialConferenceEntry(int number, const QString& name)
{
    // A blank name gives "(None)" even when the number is nonzero.
    if (name.trimmed().isEmpty())
        return QString::fromLatin1(NoConference);
    return ConferenceEntryText(number, name.trimmed());
}

SpecialConference ParseConferenceEntry(const QString& entry)
{
    if (entry == QLatin1String(NoConference))
        return {};
    // Splits at the first point only, so "12. Re. News" gives 12 and "Re. News". Text before the
    // point that is not a number gives 0 and keeps the name.
    const qsizetype point = entry.indexOf(QLatin1Char('.'));
    if (point < 0)
        return {};
    return {ParseInteger(entry.left(point)).value_or(0), entry.mid(point + 1).trimmed()};
}

std::vector<SettingPair> PreferenceSettingPairs(const PrefValues& values, const SpecialConference& sent,
                                                const SpecialConference& kill)
{
    std::vector<SettingPair> pairs;
    // A name missing from values yields an invalid QVariant, which StoredText writes as "0",
    // "False" or an empty text for the boolean and text forms.
    for (const PrefField& field : PreferenceFields())
        pairs.push_back({field.Name, StoredText(field, values.value(field.Name))});
    // The four conference pairs always follow the table's pairs, in this fixed order.
    pairs.push_back({SettingName::SentNumber, QString::number(sent.Number)});
    pairs.push_back({SettingName::SentName, sent.Name});
    pairs.push_back({SettingName::KillNumber, QString::number(kill.Number)});
    pairs.push_back({SettingName::KillName, kill.Name});
    return pairs;
}

void TakePreferences(MainState& state, const PrefValues& values, const SpecialConference& sent,
                     const SpecialConference& kill)
{
    // A name missing from values turns a boolean member false and a text member empty.
    for (const PrefField& field : PreferenceFields())
        TakeFieldValue(state, field, values.value(field.Name));
    SettingsValues& s = state.Settings;
    // QuotingOn has no control of its own and is derived from the No Quoting value just taken, so
    // this line must run after the loop.
    s.QuotingOn = !s.NoQuote;
    s.SentConfNumber = sent.Number;
    s.SentConfName = sent.Name;
    s.KillConfNumber = kill.Number;
    s.KillConfName = kill.Name;
}

}  // namespace wren
