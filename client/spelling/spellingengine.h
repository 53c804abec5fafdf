// The spelling engine the checker window drives: the main dictionaries
// (SpellingDictionary), the user's dictionaries and correction list
// (UserWordLists), the ten options, and one check at a time (SpellCheck).
// Plain code with no widgets. It keeps the parts in step: a word the user adds
// goes into its file and into the dictionaries at once.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "client/spelling/autocorrect.h"
#include "client/spelling/spellcheck.h"
#include "client/spelling/spellingdictionary.h"
#include "client/spelling/spellingoptions.h"
#include "client/spelling/userwordlists.h"

namespace wren {

struct SpellingEngineSetup {
    // Folders searched for <name>.aff and <name>.dic.
    QStringList DictionaryDirs = DefaultDictionaryDirs();
    // Main dictionaries by name ("en_US"); the first gives the affix rules.
    QStringList MainDictionaries = {QStringLiteral("en_US")};
    // The user's data folder: user dictionaries live in its "Dictionaries"
    // folder, the user's corrections in its "AutoCorrect.txt". Empty: none.
    QString UserDataDir;
    // The correction list that ships with the program; empty: none.
    QString ShippedAutoCorrect;

    // $DICPATH, then the system's Hunspell and Myspell folders.
    static QStringList DefaultDictionaryDirs() { return SpellingDictionary::DefaultDirs(); }
};

class SpellingEngine : public SpellCheckWords {
public:
    explicit SpellingEngine(const SpellingEngineSetup& setup);
    ~SpellingEngine() override;
    SpellingEngine(const SpellingEngine&) = delete;
    SpellingEngine& operator=(const SpellingEngine&) = delete;

    // --- Dictionaries ------------------------------------------------------
    static QStringList MainDictionariesFor(int dictionaryIndex) { return SpellingDictionary::NamesFor(dictionaryIndex); }
    static bool DictionaryAvailable(const QString& name,
                                    const QStringList& dirs = SpellingEngineSetup::DefaultDictionaryDirs())
    {
        return SpellingDictionary::Available(name, dirs);
    }
    // Loads the main dictionaries that exist among names (with the user's
    // words). False, and the engine not ready, when none does.
    bool SetMainDictionaries(const QStringList& names);
    QStringList MainDictionaries() const { return dictionary_.Names(); }
    bool IsReady() const { return dictionary_.IsReady(); }
    bool IsKnownWord(const QString& word) override { return dictionary_.Spelled(word); }

    // --- Options -----------------------------------------------------------
    const SpellingOptions& Options() const { return options_; }
    void SetOptions(const SpellingOptions& options) { options_ = options; }

    // --- The check (SpellCheck says what each does) ------------------------
    SpellReports Start(const QString& text) { return check_.Start(text); }
    SpellReports Continue() { return check_.Continue(); }
    SpellReports Ignore() { return check_.Ignore(); }
    SpellReports IgnoreAll() { return check_.IgnoreAll(); }
    SpellReports Change() { return check_.Change(); }
    SpellReports ChangeAll() { return check_.ChangeAll(); }
    SpellReports Delete() { return check_.Delete(); }
    SpellReports AddCurrentWord(int index) { return check_.AddCurrentWord(index); }
    SpellReports Undo() { return check_.Undo(); }
    bool CanUndo() const { return check_.CanUndo(); }
    SpellReports Recheck() { return check_.Recheck(); }
    bool IsStarted() const { return check_.IsStarted(); }
    bool IsFinished() const { return check_.IsFinished(); }
    bool HasProblem() const { return check_.HasProblem(); }
    QString Text() const { return check_.Text(); }
    QString CurrentWord() const { return check_.CurrentWord(); }
    qsizetype WordPosition() const { return check_.WordPosition(); }
    QString ReplacementWord() const { return check_.ReplacementWord(); }
    void SetReplacementWord(const QString& word) { check_.SetReplacementWord(word); }
    int WordsChecked() const { return check_.WordsChecked(); }
    int ReplacementsMade() const { return check_.ReplacementsMade(); }
    // The current word's length in the dictionary's encoding; "&Suggest"
    // works below kMaxSuggestLength.
    int CurrentWordEncodedLength() const { return dictionary_.EncodedLength(check_.CurrentWord()); }
    static constexpr int kMaxSuggestLength = SpellingDictionary::kMaxSuggestLength;

    // Suggestions for word by the suggestion options, best first.
    QStringList Suggest(const QString& word) { return dictionary_.Suggest(word, options_); }

    // --- User dictionaries (UserWordLists says more) -------------------------
    QStringList UserDictionaries() const { return lists_.DictionaryNames(); }
    QString UserDictionaryPath(int index) const { return lists_.DictionaryPath(index); }
    QStringList UserDictionaryWords(int index) const { return lists_.Words(index); }
    // The word is kept in the file and known to the dictionaries at once.
    bool AddToUserDictionary(const QString& word, int index) override;
    bool RemoveFromUserDictionary(const QString& word, int index) override;
    int CreateUserDictionary(const QString& name) { return lists_.CreateDictionary(name); }

    // --- Correction list -----------------------------------------------------
    QList<AutoCorrectEntry> AutoCorrectEntries() const { return lists_.Corrections().Entries(); }
    bool AddAutoCorrect(const QString& wrong, const QString& right) { return lists_.Corrections().Add(wrong, right); }
    bool RemoveAutoCorrect(const QString& wrong) { return lists_.Corrections().Remove(wrong); }

private:
    std::optional<QString> Correction(const QString& word) const override { return lists_.Corrections().Lookup(word); }
    bool InUserDictionary(const QString& word, int index) const override { return lists_.Contains(word, index); }

    SpellingOptions options_;
    UserWordLists lists_;
    SpellingDictionary dictionary_;
    SpellCheck check_;  // last: it uses the others
};

}  // namespace wren
