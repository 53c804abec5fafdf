// The correction list: common misspellings and what they become. One list
// ships with the program; the user's own entries, kept in a file of the
// user's data folder, come on top and win over the shipped ones.
//
// File form (UTF-8): one "wrong -> right" pair a line; blank lines and lines
// starting with "#" are skipped. The wrong side is one word; the right side
// may be several ("alot -> a lot").
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace wren {

struct AutoCorrectEntry {
    QString Wrong;
    QString Right;
    bool Shipped = false;  // from the program's list, not the user's
    friend bool operator==(const AutoCorrectEntry&, const AutoCorrectEntry&) = default;
};

// The pairs of a list file's text, in file order; malformed lines are skipped.
QList<AutoCorrectEntry> ParseAutoCorrectList(const QString& text);

// Whether wrong -> right can be an entry: wrong one word, right not empty,
// neither holding a line break or "->".
bool ValidAutoCorrectEntry(const QString& wrong, const QString& right);

class AutoCorrectList {
public:
    // Reads both files; a missing file is an empty list.
    void Load(const QString& shippedPath, const QString& userPath);

    // The correction of word, in the word's letter case: "teh" -> "the",
    // "Teh" -> "The", "TEH" -> "THE". nullopt when the list has none.
    std::optional<QString> Lookup(const QString& word) const;

    // Every entry, the user's in place of shipped ones with the same wrong
    // word, sorted by the wrong word.
    QList<AutoCorrectEntry> Entries() const;

    // Adds or replaces one of the user's entries and saves the user's file.
    // False when the entry is not valid or the file cannot be written (the
    // list is then unchanged).
    bool Add(const QString& wrong, const QString& right);
    // Removes one of the user's entries and saves the file; a shipped entry
    // cannot be removed.
    bool Remove(const QString& wrong);

private:
    bool SaveUserEntries(const QList<AutoCorrectEntry>& entries) const;
    void Rebuild();

    QList<AutoCorrectEntry> shipped_;
    QList<AutoCorrectEntry> user_;
    QString userPath_;
    QHash<QString, AutoCorrectEntry> byKey_;  // lower-case wrong word -> entry in force
};

}  // namespace wren
