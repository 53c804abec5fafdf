// The main dictionaries: Hunspell over the system's .aff and .dic files, with
// the user's words on top, a cache of the words already looked up, and the
// suggestions (spelled alike, split in two, sounding alike). It is handed the
// user's words; their files are UserWordLists' business.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "client/spelling/spellingoptions.h"

class Hunspell;

namespace wren {

class SpellingDictionary {
public:
    // dirs: the folders searched for <name>.aff and <name>.dic.
    explicit SpellingDictionary(const QStringList& dirs = DefaultDirs());
    ~SpellingDictionary();
    SpellingDictionary(const SpellingDictionary&) = delete;
    SpellingDictionary& operator=(const SpellingDictionary&) = delete;

    // $DICPATH, then the system's Hunspell and Myspell folders.
    static QStringList DefaultDirs();
    // Whether <name>.aff and <name>.dic are in one of dirs.
    static bool Available(const QString& name, const QStringList& dirs);
    // The main dictionaries for the program's dictionary choice: 0 American
    // English ("en_US"), 1 British English ("en_GB").
    static QStringList NamesFor(int dictionaryIndex);

    // Loads the dictionaries among names ("en_US") that are found, the first
    // giving the affix rules, with userWords on top. False, and not ready,
    // when none is found.
    bool Load(const QStringList& names, const QStringList& userWords);
    bool IsReady() const { return hunspell_ != nullptr; }
    // The names of the dictionaries loaded.
    QStringList Names() const { return names_; }

    // Whether word is known as written; false when not ready.
    bool Spelled(const QString& word);
    // Adds one of the user's words.
    void AddUserWord(const QString& word);
    // Puts words in place of the user's words. The dictionaries are loaded
    // afresh: Hunspell's own removal marks a word forbidden, which would also
    // reject it where a main dictionary knows it.
    void SetUserWords(const QStringList& words);

    // Hunspell makes no suggestions for words of kMaxSuggestLength bytes or
    // more in the dictionary's encoding; this is word's length in it.
    int EncodedLength(const QString& word) const;
    static constexpr int kMaxSuggestLength = 100;

    // Suggestions for word by the suggestion options, best first.
    QStringList Suggest(const QString& word, const SpellingOptions& options);

private:
    bool Reload();
    std::string Encode(const QString& word) const;
    QString Decode(const std::string& word) const;
    QStringList PhoneticSuggestions(const QString& word);
    void BuildPhoneticIndex();

    std::unique_ptr<Hunspell> hunspell_;
    QStringList dirs_;
    QStringList wanted_;  // the names Load was given, for loading afresh
    QStringList names_;
    QStringList dicPaths_;
    QStringList userWords_;
    bool utf8_ = true;
    QHash<QString, bool> spelledCache_;
    QHash<QString, QStringList> phoneticIndex_;  // sound key -> dictionary words
    bool phoneticBuilt_ = false;
};

}  // namespace wren
