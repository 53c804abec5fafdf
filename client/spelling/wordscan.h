// Finding the words of a text and telling their letter case, for the
// spelling engine. Positions count UTF-16 units from 0, as QString and
// QTextCursor do.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace wren {

struct WordSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
    qsizetype end() const { return Start + Length; }
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The first word that starts at or after from. A word is a run of letters,
// digits and combining marks, with apostrophes (' and the typographic one)
// allowed between them; everything else separates words. Web addresses and
// e-mail addresses (a blank-delimited piece holding "://", "@" or starting
// with "www.") are skipped whole.
std::optional<WordSpan> NextWord(const QString& text, qsizetype from);

// True when text[from, to) holds only white space (an empty range too).
bool OnlyWhiteSpace(const QString& text, qsizetype from, qsizetype to);

bool HasDigit(const QString& word);
bool HasLetter(const QString& word);
// Has a letter and no lower-case letter ("ESMTP", "MP3").
bool IsAllCaps(const QString& word);
// The first character is a capital letter.
bool StartsWithCapital(const QString& word);
// Has a lower-case letter and a capital after the first character ("SoCal", "heLLo").
bool IsMixedCase(const QString& word);

// The word in lower case, with a capital first letter, and in capitals, in
// that order, leaving out the forms equal to the word itself.
QStringList CaseVariants(const QString& word);

// replacement in the letter case of pattern: in capitals when pattern is in
// capitals (two letters or more), with a capital first letter when pattern
// starts with one, else as it is.
QString FollowCase(const QString& pattern, const QString& replacement);

}  // namespace wren
