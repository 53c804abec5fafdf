// One check of a text: walks through it word by word, stops at each problem
// and waits for the user's answer, changes the text as told, and can undo
// each answer. It knows words only through SpellCheckWords, so it holds no
// dictionary and no file.
//
// A check owns its copy of the text. Every operation returns the reports of
// what it did, in order: the text changes it made (which a window mirrors in
// its own copy of the text) and, last, the problem the check stopped at or
// the end of the text.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "client/spelling/spellingoptions.h"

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

// What a check asks of the dictionaries and of the user's lists.
class SpellCheckWords {
public:
    virtual ~SpellCheckWords();
    // Whether the dictionaries (main and user) know word as written.
    virtual bool IsKnownWord(const QString& word) = 0;
    // The correction list's replacement for word, in the word's letter case.
    virtual std::optional<QString> Correction(const QString& word) const = 0;
    virtual bool InUserDictionary(const QString& word, int index) const = 0;
    // False when the word cannot be added (bad index or word, file not written).
    virtual bool AddToUserDictionary(const QString& word, int index) = 0;
    virtual bool RemoveFromUserDictionary(const QString& word, int index) = 0;
};

class SpellCheck {
public:
    // words and options are the caller's and must outlive the check; a change
    // of options counts from the next word examined.
    SpellCheck(SpellCheckWords& words, const SpellingOptions& options);

    // Starts a check of text from its beginning.
    SpellReports Start(const QString& text);
    // Goes on from the current problem without touching it.
    SpellReports Continue();
    SpellReports Ignore();
    // This word and every later copy as written (for a doubled word: every
    // later doubling of it).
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
    int WordsChecked() const { return scan_.WordsChecked; }
    int ReplacementsMade() const { return scan_.Replacements; }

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
    struct Verdict {
        std::optional<SpellReportKind> Kind;  // nullopt: the word is fine
        QString Replacement;
    };

    Verdict Examine(const QString& word, qsizetype start);
    SpellReports Run(SpellReports reports = {});
    void ReplaceText(qsizetype position, qsizetype length, const QString& text, SpellReportKind kind,
                     SpellReports& out);
    UndoStep& BeginStep(Action what);
    // Moves the check past new text at [start, end).
    void PassOver(qsizetype start, qsizetype end);
    SpellReports ReplaceCurrent(const QString& replacement);
    void Finish(SpellReports& out);

    SpellCheckWords& words_;
    const SpellingOptions& options_;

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
