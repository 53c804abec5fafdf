/*
 * Matches message rows against the twit list and keeps that list in the user's settings. Before
 * texts are compared they are trimmed, and subjects also lose their leading "re:" prefixes; the
 * comparison is SameFolded. TwitMarkFor checks one row against every entry. ApplyTwitList instead
 * builds each field's comparable entries once and caches the mark of every text reference of a
 * load's RowTexts, so a text that many rows share is compared only once. The strongest mark is
 * picked with std::max, because TwitMark's values run None, Dim, HeaderOnly, Hide. Settings hold a
 * count plus numbered field, text and action values under TwitKey.
 */
#include "client/twit/twitlist.h"

#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "common/text/casefold.h"

namespace wren {

namespace {

// Highest entry number read back; guards against a damaged count.
constexpr int kMaxTwitEntries = 10000;

QString TwitKey()
{
    return QString::fromLatin1(kSettingsKey) + QLatin1Char('\\') + SettingName::TwitListKey;
}

QString Numbered(QLatin1StringView name, int n)
{
    // Appends n in decimal, so a name "Field" with 3 gives "Field3".
    return name + QString::number(n);
}

bool SameText(const QString& a, const QString& b)
{
    return SameFolded(a, b);
}

QString Comparable(TwitField field, const QString& text)
{
    // Author texts are only trimmed, so an author called " Re: Bob " compares as "Re: Bob", while
    // the same subject compares as "Bob".
    return field == TwitField::Subject ? SubjectCore(text) : text.trimmed();
}

}  // namespace

QString SubjectCore(const QString& subject)
{
    QStringView s = QStringView(subject).trimmed();
    // Each pass drops one "re:" in any case and the blanks after it: " Re: RE:Hello " becomes
    // "RE:Hello" and then "Hello". A subject that is only "Re:" ends up empty.
    while (s.size() >= 3 && s.first(3).compare(u"re:", Qt::CaseInsensitive) == 0)
        s = s.sliced(3).trimmed();
    return s.toString();
}

bool TwitMatches(const TwitEntry& entry, const MessageRow& row)
{
    const QString wanted = Comparable(entry.field, entry.text);
    // An empty comparable text, such as a blank entry or a subject entry of only "Re:", matches no
    // row at all.
    if (wanted.isEmpty())
        return false;
    const QString value = entry.field == TwitField::Author ? row.from() : row.subject();
    return SameText(Comparable(entry.field, value), wanted);
}

namespace {

TwitMark MarkOf(TwitAction action)
{
    // Hide and HeaderOnly map to their own marks, and every other action maps to Dim.
    return action == TwitAction::Hide ? TwitMark::Hide : action == TwitAction::HeaderOnly ? TwitMark::HeaderOnly : TwitMark::Dim;
}

// The entries of one field, their texts made comparable once.
struct FieldEntries {
    std::vector<std::pair<QString, TwitMark>> wanted;

    FieldEntries(const TwitList& list, TwitField field)
    {
        // Entries whose comparable text is empty are dropped here, just as TwitMatches refuses
        // them.
        for (const TwitEntry& entry : list)
            if (entry.field == field)
                if (QString w = Comparable(field, entry.text); !w.isEmpty())
                    wanted.emplace_back(std::move(w), MarkOf(entry.action));
    }
    // The strongest mark of the entries matching a text of this field.
    TwitMark markOf(TwitField field, const QString& text) const
    {
        TwitMark mark = TwitMark::None;
        if (wanted.empty())
            return mark;
        const QString value = Comparable(field, text);
        // The loop does not stop at the first match, because a later entry may carry a stronger
        // mark.
        for (const auto& [w, m] : wanted)
            if (SameText(value, w))
                mark = std::max(mark, m);
        return mark;
    }
};

// The marks of one field's texts, by their references in one load's texts:
// each distinct text is compared with the list once.
class FieldMarks {
public:
    FieldMarks(const TwitList& list, TwitField field) : field_(field), entries_(list, field) {}
    TwitMark operator()(const RowTexts* texts, uint32_t ref)
    {
        if (entries_.wanted.empty())
            return TwitMark::None;
        if (!texts)
            return entries_.markOf(field_, QString());
        // The cache belongs to one RowTexts object. Rows that point at a different one reset it to
        // that object's count, with every slot unknown.
        if (texts != texts_) {
            texts_ = texts;
            known_.assign(texts->count(), kUnknown);
        }
        // Grows the cache to the current count when the texts hold more references than when the
        // cache was sized.
        if (ref >= known_.size())
            known_.resize(texts->count(), kUnknown);
        // Each reference is converted and compared only once. For example, 500 rows that share 3
        // authors cost 3 comparisons, and every later row reads the stored mark.
        if (known_[ref] == kUnknown)
            known_[ref] = int8_t(entries_.markOf(field_, texts->convert(ref)));
        return TwitMark(known_[ref]);
    }

private:
    static constexpr int8_t kUnknown = -1;
    TwitField field_;
    FieldEntries entries_;
    const RowTexts* texts_ = nullptr;
    std::vector<int8_t> known_;
};

}  // namespace

TwitMark TwitMarkFor(const TwitList& list, const MessageRow& row)
{
    TwitMark mark = TwitMark::None;
    for (const TwitEntry& entry : list) {
        if (!TwitMatches(entry, row))
            continue;
        mark = std::max(mark, MarkOf(entry.action));
        // Nothing is stronger than Hide, so the remaining entries need not be checked.
        if (mark == TwitMark::Hide)
            break;
    }
    return mark;
}

TwitMarks ApplyTwitList(const TwitList& list, std::span<const MessageRow> rows)
{
    TwitMarks result;
    result.marks.reserve(rows.size());
    // With no entries, every row gets None and hidden stays 0.
    if (list.empty()) {
        result.marks.assign(rows.size(), TwitMark::None);
        return result;
    }
    FieldMarks authors(list, TwitField::Author);
    FieldMarks subjects(list, TwitField::Subject);
    for (const MessageRow& row : rows) {
        // A row takes the stronger of its author's and its subject's marks. For example, an author
        // marked Dim and a subject marked Hide give Hide, which is then counted in hidden.
        const TwitMark mark =
            std::max(authors(row.texts.data(), row.fromRef), subjects(row.texts.data(), row.subjectRef));
        result.marks.push_back(mark);
        if (mark == TwitMark::Hide)
            ++result.hidden;
    }
    return result;
}

bool HasTwitEntry(const TwitList& list, TwitField field, const QString& text)
{
    const QString wanted = Comparable(field, text);
    for (const TwitEntry& entry : list)
        if (entry.field == field && SameText(Comparable(field, entry.text), wanted))
            return true;
    return false;
}

bool AddTwitEntry(TwitList& list, TwitField field, const QString& text, TwitAction action)
{
    // The stored text is the comparable form, so adding the subject "Re: Lunch" stores "Lunch". A
    // second add with "RE: lunch" is then refused as a duplicate.
    const QString core = Comparable(field, text);
    if (core.isEmpty() || HasTwitEntry(list, field, core))
        return false;
    list.push_back({field, core, action});
    return true;
}

QString TwitFieldText(TwitField field)
{
    return field == TwitField::Subject ? QStringLiteral("Subject") : QStringLiteral("Author");
}

QString TwitActionText(TwitAction action)
{
    // Hide breaks out of the switch to the final return, which also serves any value outside the
    // three named ones.
    switch (action) {
    case TwitAction::Dim:
        return QStringLiteral("Dim");
    case TwitAction::HeaderOnly:
        return QStringLiteral("HeaderOnly");
    case TwitAction::Hide:
        break;
    }
    return QStringLiteral("Hide");
}

TwitList ReadTwitList()
{
    const QString key = TwitKey();
    bool ok = false;
    // A missing, non-numeric, zero or negative count gives an empty list.
    const int count = ReadSetting(kSettingsHive, key, SettingName::TwitCount).trimmed().toInt(&ok);
    TwitList list;
    if (!ok || count <= 0)
        return list;
    // Numbers run from 1, and at most kMaxTwitEntries are read. Skipped numbers are not
    // renumbered, so the list can be shorter than the count.
    for (int n = 1; n <= std::min(count, kMaxTwitEntries); ++n) {
        TwitEntry entry;
        const QString field = ReadSetting(kSettingsHive, key, Numbered(SettingName::TwitField, n));
        // Field and action names are compared with SameText, so a stored "subject" is read as
        // Subject.
        if (SameText(field, TwitFieldText(TwitField::Author)))
            entry.field = TwitField::Author;
        else if (SameText(field, TwitFieldText(TwitField::Subject)))
            entry.field = TwitField::Subject;
        else
            continue;
        const QString action = ReadSetting(kSettingsHive, key, Numbered(SettingName::TwitAction, n));
        if (SameText(action, TwitActionText(TwitAction::Hide)))
            entry.action = TwitAction::Hide;
        else if (SameText(action, TwitActionText(TwitAction::Dim)))
            entry.action = TwitAction::Dim;
        else if (SameText(action, TwitActionText(TwitAction::HeaderOnly)))
            entry.action = TwitAction::HeaderOnly;
        else
            continue;
        // Only trimmed here; any reply prefixes in a subject text are removed later, when the text
        // is matched.
        entry.text = ReadSetting(kSettingsHive, key, Numbered(SettingName::TwitText, n)).trimmed();
        if (entry.text.isEmpty())
            continue;
        list.push_back(std::move(entry));
    }
    return list;
}

bool WriteTwitList(const TwitList& list)
{
    std::vector<SettingPair> values;
    values.reserve(list.size() * 3 + 1);
    // The count is the list's size, and ReadTwitList reads only up to it, so any value numbered
    // above it is ignored.
    values.push_back({SettingName::TwitCount, QString::number(list.size())});
    int n = 0;
    for (const TwitEntry& entry : list) {
        ++n;
        values.push_back({Numbered(SettingName::TwitField, n), TwitFieldText(entry.field)});
        values.push_back({Numbered(SettingName::TwitText, n), entry.text.trimmed()});
        values.push_back({Numbered(SettingName::TwitAction, n), TwitActionText(entry.action)});
    }
    return WriteSettings(kSettingsHive, TwitKey(), values);
}

bool ReadShowIgnored()
{
    // Only the exact text "1", after trimming, turns the option on.
    return ReadSetting(kSettingsHive, TwitKey(), SettingName::TwitShowIgnored).trimmed() == QLatin1String("1");
}

bool WriteShowIgnored(bool show)
{
    return WriteSetting(kSettingsHive, TwitKey(), SettingName::TwitShowIgnored,
                        show ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace wren
