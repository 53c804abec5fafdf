/*
 * Turns the correction list files into entries and looks words up in them. Shipped and user files
 * are parsed into two lists, and Rebuild merges them into one map keyed by the lower-cased wrong
 * word. User entries go in last, so they replace shipped ones with the same key. Add and Remove
 * change a copy of the user list and write it to disk first; memory is updated only after the save
 * commits, so a failed write leaves the list in force unchanged.
 */
#include "client/spelling/autocorrect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "client/spelling/wordscan.h"

namespace wren {

namespace {

const QLatin1String kArrow("->");

QString ReadUtf8File(const QString& path)
{
    QFile file(path);
    // An empty path or a file that will not open gives empty text, which parses to an empty list.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QList<AutoCorrectEntry> ParseAutoCorrectList(const QString& text)
{
    QList<AutoCorrectEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The line splits at the first "->". A line with a second arrow is then dropped by the
        // validity check, because its right side holds "->". Example: "alot -> a lot" gives wrong
        // "alot" and right "a lot".
        const qsizetype arrow = line.indexOf(kArrow);
        if (arrow < 0)
            continue;
        const QString wrong = line.left(arrow).trimmed();
        const QString right = line.mid(arrow + kArrow.size()).trimmed();
        if (ValidAutoCorrectEntry(wrong, right))
            entries.append({wrong, right, false});
    }
    return entries;
}

bool ValidAutoCorrectEntry(const QString& wrong, const QString& right)
{
    const QString w = wrong.trimmed();
    const QString r = right.trimmed();
    if (w.isEmpty() || r.isEmpty() || w.contains(kArrow) || r.contains(kArrow))
        return false;
    if (r.contains(QLatin1Char('\n')) || r.contains(QLatin1Char('\r')))
        return false;
    // The wrong side must be one word as the checker finds words.
    const auto span = NextWord(w, 0);
    // The found word must start at 0 and cover all of w. Anything NextWord would split up or skip
    // is rejected as a wrong side.
    return span && span->Start == 0 && span->Length == w.size();
}

void AutoCorrectList::Load(const QString& shippedPath, const QString& userPath)
{
    userPath_ = userPath;
    shipped_ = ParseAutoCorrectList(ReadUtf8File(shippedPath));
    // Marked only after parsing, because ParseAutoCorrectList always creates entries with Shipped
    // false.
    for (AutoCorrectEntry& e : shipped_)
        e.Shipped = true;
    user_ = ParseAutoCorrectList(ReadUtf8File(userPath));
    Rebuild();
}

void AutoCorrectList::Rebuild()
{
    byKey_.clear();
    for (const AutoCorrectEntry& e : shipped_)
        byKey_.insert(e.Wrong.toLower(), e);
    // Inserted after the shipped entries, so a user entry overwrites a shipped one whose wrong
    // word differs only in case.
    for (const AutoCorrectEntry& e : user_)
        byKey_.insert(e.Wrong.toLower(), e);
}

std::optional<QString> AutoCorrectList::Lookup(const QString& word) const
{
    const auto it = byKey_.constFind(word.toLower());
    if (it == byKey_.constEnd())
        return std::nullopt;
    // An exact match with the stored form returns Right as written. Example: the word "Teh" finds
    // key "teh" but differs from the stored "teh", so it goes on to the case test below.
    if (word == it->Wrong)
        return it->Right;
    // Only the listed form, its capitalised form and its capitals match:
    // "tEh" is not a known slip.
    const QString rest = word.mid(1);
    if (IsAllCaps(word) || (StartsWithCapital(word) && rest == rest.toLower()))
        return FollowCase(word, it->Right);
    return std::nullopt;
}

QList<AutoCorrectEntry> AutoCorrectList::Entries() const
{
    // QHash gives its values in no set order; the sort makes the order repeatable.
    QList<AutoCorrectEntry> entries = byKey_.values();
    std::sort(entries.begin(), entries.end(), [](const AutoCorrectEntry& a, const AutoCorrectEntry& b) {
        const int c = a.Wrong.compare(b.Wrong, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Wrong < b.Wrong;
    });
    return entries;
}

bool AutoCorrectList::Add(const QString& wrong, const QString& right)
{
    if (!ValidAutoCorrectEntry(wrong, right))
        return false;
    QList<AutoCorrectEntry> entries = user_;
    const QString w = wrong.trimmed();
    // Drops any user entry with the same wrong word in any case, so adding "Teh" replaces "teh"
    // rather than sitting beside it.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const AutoCorrectEntry& e) { return e.Wrong.compare(w, Qt::CaseInsensitive) == 0; }),
                  entries.end());
    entries.append({w, right.trimmed(), false});
    if (!SaveUserEntries(entries))
        return false;
    user_ = entries;
    Rebuild();
    return true;
}

bool AutoCorrectList::Remove(const QString& wrong)
{
    QList<AutoCorrectEntry> entries = user_;
    const auto removed = std::remove_if(entries.begin(), entries.end(), [&](const AutoCorrectEntry& e) {
        return e.Wrong.compare(wrong.trimmed(), Qt::CaseInsensitive) == 0;
    });
    // Only the user list is searched, so a shipped word, or one not listed at all, leaves
    // remove_if at end and gives false.
    if (removed == entries.end())
        return false;
    entries.erase(removed, entries.end());
    if (!SaveUserEntries(entries))
        return false;
    user_ = entries;
    Rebuild();
    return true;
}

bool AutoCorrectList::SaveUserEntries(const QList<AutoCorrectEntry>& entries) const
{
    if (userPath_.isEmpty())
        return false;
    // Creates the folder for the user's file if it does not exist yet.
    QDir().mkpath(QFileInfo(userPath_).absolutePath());
    QSaveFile file(userPath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The heading starts with "#", so ParseAutoCorrectList skips it when the file is read back.
    QString text = QStringLiteral("# Your own corrections: one \"wrong -> right\" a line.\n");
    for (const AutoCorrectEntry& e : entries)
        text += e.Wrong + QStringLiteral(" -> ") + e.Right + QLatin1Char('\n');
    file.write(text.toUtf8());
    // QSaveFile writes to a temporary file; commit puts it in place. A failure leaves the old file
    // as it was.
    return file.commit();
}

}  // namespace wren
