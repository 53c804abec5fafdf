// The spelling engine: Hunspell dictionaries, the user's dictionaries and
// correction list, the ten options, and a check that walks through a text one
// problem at a time. Plain code with no widgets; the checker window drives it.
//
// A check owns its copy of the text. Every operation returns the reports of
// what it did, in order: the text changes it made (which a window mirrors in
// its own copy of the text) and, last, the problem the check stopped at or
// the end of the text.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "client/spelling/autocorrect.h"
#include "client/spelling/spellingoptions.h"

class Hunspell;

namespace wren {

enum class SpellReportKind {
    // The check stops at these and waits for the user.
    NotInDictionary,
    ContainsDigits,
    MixedCase,
    DoubledWord,
    Capitalization,
    ConsiderChanging,
    // Changes of the text: replace Word at Position with Replacement.
    ReplacedWord,  // the current word (or a later copy of a word changed with Change All)
    ReplacedText,  // a correction from the list, or an undone change
    DeletedWord,   // Word is what was removed (the word and one blank), Replacement is empty
    EndOfText,
};

// True for the kinds that change the text.
bool IsTextChange(SpellReportKind kind);

struct SpellReport {
    SpellReportKind Kind = SpellReportKind::EndOfText;
    qsizetype Position = 0;  // where Word starts in the text, counted from 0
    QString Word;            // the problem word; for a change, the text replaced or removed
    QString Replacement;     // the engine's replacement; for a change, the text put in place
    friend bool operator==(const SpellReport&, const SpellReport&) = default;
};
using SpellReports = std::vector<SpellReport>;

// Applies the text changes among reports to text, as a window does to its
// copy of the text.
void ApplyTextChanges(QString& text, const SpellReports& reports);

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
    static QStringList DefaultDictionaryDirs();
};

class SpellingEngine {
public:
    explicit SpellingEngine(const SpellingEngineSetup& setup);
    ~SpellingEngine();
    SpellingEngine(const SpellingEngine&) = delete;
    SpellingEngine& operator=(const SpellingEngine&) = delete;

    // --- Dictionaries ------------------------------------------------------
    // The main dictionaries for the program's dictionary choice: 0 American
    // English ("en_US"), 1 British English ("en_GB").
    static QStringList MainDictionariesFor(int dictionaryIndex);
    // Whether <name>.aff and <name>.dic are in one of dirs.
    static bool DictionaryAvailable(const QString& name, const QStringList& dirs = SpellingEngineSetup::DefaultDictionaryDirs());

    // Loads the main dictionaries that exist among names (with the user's
    // words). False, and the engine not ready, when none does.
    bool SetMainDictionaries(const QStringList& names);
    QStringList MainDictionaries() const { return mainNames_; }
    bool IsReady() const { return hunspell_ != nullptr; }

    // Whether the dictionaries (main and user) know word as written.
    bool IsKnownWord(const QString& word);

    // --- Options -----------------------------------------------------------
    const SpellingOptions& Options() const { return options_; }
    void SetOptions(const SpellingOptions& options) { options_ = options; }

    // --- The check ---------------------------------------------------------
    // Starts a check of text from its beginning.
    SpellReports Start(const QString& text);
    // Goes on from the current problem without touching it.
    SpellReports Continue();
    SpellReports Ignore();
    // This word and every later copy (for a doubled word: every later
    // doubling of it).
    SpellReports IgnoreAll();
    // Replaces the current word with ReplacementWord(); an empty replacement
    // deletes the word.
    SpellReports Change();
    // Change, and every later copy of the word is changed as the check
    // reaches it (copies in another letter case get the replacement in
    // theirs). For a doubled word, only Change.
    SpellReports ChangeAll();
    // Deletes the current word with one blank: the one after it, or when
    // there is none, the white space character before it.
    SpellReports Delete();
    // Adds the current word to user dictionary number index.
    SpellReports AddCurrentWord(int index);
    // Undoes the last of the operations above, with the changes the check
    // made after it, and stops again at the word it was done on.
    SpellReports Undo();
    bool CanUndo() const { return !undo_.empty() && !finished_; }
    // Examines the current word again (after the options or dictionaries
    // changed) and goes on from there.
    SpellReports Recheck();

    bool IsStarted() const { return started_; }
    bool IsFinished() const { return finished_; }
    bool HasProblem() const { return problem_.has_value(); }
    QString Text() const { return text_; }
    QString CurrentWord() const;
    qsizetype WordPosition() const;
    QString ReplacementWord() const { return replacement_; }
    void SetReplacementWord(const QString& word) { replacement_ = word; }
    // Hunspell makes no suggestions for words of kMaxSuggestLength bytes or
    // more; this is the current word's length in the dictionary's encoding.
    int CurrentWordEncodedLength() const;
    static constexpr int kMaxSuggestLength = 100;
    int WordsChecked() const { return scan_.WordsChecked; }
    int ReplacementsMade() const { return scan_.Replacements; }

    // Suggestions for word by the suggestion options, best first.
    QStringList Suggest(const QString& word);

    // --- User dictionaries ---------------------------------------------------
    // File names of the user dictionaries ("UserDic.txt" always among them
    // when there is a user folder, created with its first word).
    QStringList UserDictionaries() const;
    QString UserDictionaryPath(int index) const;
    QStringList UserDictionaryWords(int index) const;
    // Adds a word (kept in the file at once). False when the index or word is
    // not valid or the file cannot be written; true when it was there already.
    bool AddToUserDictionary(const QString& word, int index);
    bool RemoveFromUserDictionary(const QString& word, int index);
    // Creates an empty user dictionary file (".txt" is added when missing);
    // its index, or -1 when the name is not valid or the file cannot be made.
    int CreateUserDictionary(const QString& name);

    // --- Correction list -----------------------------------------------------
    QList<AutoCorrectEntry> AutoCorrectEntries() const { return autoCorrect_.Entries(); }
    bool AddAutoCorrect(const QString& wrong, const QString& right);
    bool RemoveAutoCorrect(const QString& wrong);

private:
    struct ScanState {
        qsizetype Position = 0;     // where the search for the next word starts
        qsizetype PrevWordEnd = -1;  // end of the last word with letters; -1 none
        QString PrevWord;
        int WordsChecked = 0;
        int Replacements = 0;
    };
    struct Edit {
        qsizetype Position;
        QString Old;
        QString New;
    };
    enum class Action { Ignore, IgnoreAll, IgnoreDoubled, Change, ChangeAll, Delete, Add };
    struct UndoStep {
        Action What;
        ScanState Before;         // the state before the problem word was examined
        std::vector<Edit> Edits;  // every change since, in order
        QString Key;              // the word put in a list by the action
        int Dictionary = -1;
        bool AddedToList = false;  // the action put Key in its list
    };
    struct UserDictionary {
        QString Path;
        QStringList Words;
    };
    struct Verdict {
        std::optional<SpellReportKind> Kind;  // nullopt: the word is fine
        QString Replacement;
    };

    bool LoadHunspell();
    void LoadUserDictionaries();
    QString UserDictionaryDir() const;
    bool SaveUserDictionary(const UserDictionary& dictionary) const;
    std::string Encode(const QString& word) const;
    QString Decode(const std::string& word) const;
    bool Spelled(const QString& word);

    Verdict Examine(const QString& word, qsizetype start);
    SpellReports Run(SpellReports reports = {});
    void ReplaceText(qsizetype position, qsizetype length, const QString& text, SpellReportKind kind,
                     SpellReports& out);
    UndoStep& BeginStep(Action what);
    // Moves the check past new text at [start, end).
    void PassOver(qsizetype start, qsizetype end);
    SpellReports ReplaceCurrent(const QString& replacement);
    void Finish(SpellReports& out);

    QStringList PhoneticSuggestions(const QString& word);
    void BuildPhoneticIndex();

    SpellingEngineSetup setup_;
    SpellingOptions options_;
    std::unique_ptr<Hunspell> hunspell_;
    QStringList mainNames_;
    QStringList mainDicPaths_;
    bool utf8_ = true;
    QHash<QString, bool> spelledCache_;
    std::vector<UserDictionary> userDictionaries_;
    AutoCorrectList autoCorrect_;
    QHash<QString, QStringList> phoneticIndex_;  // sound key -> dictionary words
    bool phoneticBuilt_ = false;

    // The check.
    QString text_;
    ScanState scan_;
    ScanState problemBefore_;
    std::optional<SpellReport> problem_;
    QString replacement_;
    bool started_ = false;
    bool finished_ = false;
    QSet<QString> ignoreAll_;
    QSet<QString> ignoreDoubled_;         // lower case
    QHash<QString, QString> changeAll_;   // lower-case word -> replacement as given
    QHash<QString, QString> changeAllForm_;  // lower-case word -> the form Change All was used on
    std::vector<UndoStep> undo_;
    bool recording_ = false;  // changes go into the last undo step
};

}  // namespace wren
