// The spell tool of the compose windows. A compose window hands over its
// editor; the checker window works on a re-wrapped copy of the text and,
// after a complete pass, the corrected text goes back into the editor.
//
//     CheckSpelling(this, editor, {state.DictionaryIndex, ProgramDir()});
#pragma once

#include <QString>
#include <QStringList>

#include "client/spelling/spellingengine.h"

class QTextEdit;
class QWidget;

namespace wren {

class SpellingSettings;

struct SpellingEnvironment {
    int DictionaryIndex = 0;  // the "Dictionary" setting: 0 American, 1 British English
    QString UserDataDir;      // the program folder: user dictionaries and the user's corrections
    SpellingSettings* Settings = nullptr;  // where the options live; nullptr: the program's settings
    QStringList DictionaryDirs;   // empty: the system's Hunspell folders
    QString ShippedAutoCorrect;   // empty: AutoCorrect.txt in the folder of shipped files
};

struct SpellCheckOutcome {
    bool Completed = false;  // the check reached the end of the text
    QString StartText;       // the text the check started from (the re-wrapped text)
    QString Text;            // the text as the check left it
    SpellReports Changes;    // the changes made, in order, positions in StartText's terms
};

// Shows the checker modal over text passed through RewrapText.
SpellCheckOutcome CheckSpellingText(QWidget* parent, const QString& text, const SpellingEnvironment& env);

// Checks the editor's text. After a complete check the editor holds the
// re-wrapped, corrected text, its character formats kept and the whole check
// one undo step; after Cancel it is untouched. Either way the caret goes to
// the start with nothing selected. True when the check was completed.
bool CheckSpelling(QWidget* parent, QTextEdit* editor, const SpellingEnvironment& env);

// Puts the outcome of a complete check of original into the editor by the
// same changes the check made, so colours and fonts stay where they were.
void ApplySpellCheck(QTextEdit* editor, const QString& original, const SpellCheckOutcome& outcome);

}  // namespace wren
