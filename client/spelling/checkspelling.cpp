/*
 * Runs the spell checker window over a compose editor's text and puts the result back.
 * CheckSpellingText fills a checker setup from the environment, falling back to the program's
 * settings and the shipped correction file, then runs the form modally on re-wrapped text.
 * ApplySpellCheck replays the wrap changes and word changes through a cursor, keeping character
 * formats. CheckSpelling calls the two in order and then resets the caret.
 */
#include "client/spelling/checkspelling.h"

#include <QDir>
#include <QTextCursor>
#include <QTextEdit>

#include "client/spelling/programspellingsettings.h"
#include "client/spelling/spellingcheckerform.h"
#include "client/core/programdirs.h"
#include "common/text/textutil.h"

namespace wren {

SpellCheckOutcome CheckSpellingText(QWidget* parent, const QString& text, const SpellingEnvironment& env)
{
    // Fallback settings; they live only for this call, and the form that uses them is destroyed
    // before the function returns.
    ProgramSpellingSettings programSettings;
    SpellingCheckerSetup setup;
    setup.DictionaryIndex = env.DictionaryIndex;
    setup.Settings = env.Settings ? env.Settings : &programSettings;
    setup.Engine.UserDataDir = env.UserDataDir;
    if (!env.DictionaryDirs.isEmpty())
        setup.Engine.DictionaryDirs = env.DictionaryDirs;
    setup.Engine.ShippedAutoCorrect = env.ShippedAutoCorrect;
    // With no install data folder either, the correction path stays empty.
    if (setup.Engine.ShippedAutoCorrect.isEmpty()) {
        const QString shipped = InstallDataDir();
        if (!shipped.isEmpty())
            setup.Engine.ShippedAutoCorrect = QDir(shipped).filePath(QStringLiteral("AutoCorrect.txt"));
    }

    SpellingCheckerForm form(setup, parent);
    form.setCheckText(RewrapText(text));
    form.exec();

    SpellCheckOutcome outcome;
    outcome.Completed = form.completed();
    outcome.StartText = form.startText();
    outcome.Text = form.checkText();
    outcome.Changes = form.changes();
    return outcome;
}

void ApplySpellCheck(QTextEdit* editor, const QString& original, const SpellCheckOutcome& outcome)
{
    const QString wrapped = RewrapText(original);
    // Replaying positions is only valid when the editor still holds original and the check began
    // from its re-wrapped form. Otherwise the whole text is replaced, and formats are lost.
    if (editor->toPlainText() != original || outcome.StartText != wrapped) {
        editor->setPlainText(outcome.Text);
        return;
    }
    QTextCursor cursor(editor->document());
    // One edit block makes the whole check a single undo step.
    cursor.beginEditBlock();
    // The re-wrapping turned some blanks into line breaks; the length is unchanged.
    for (qsizetype i = 0; i < wrapped.size(); ++i) {
        // Only characters that differ are replaced, so unchanged characters keep their formats.
        if (wrapped[i] == original[i])
            continue;
        cursor.setPosition(int(i));
        cursor.setPosition(int(i + 1), QTextCursor::KeepAnchor);
        cursor.insertText(QString(wrapped[i]));
    }
    for (const SpellReport& change : outcome.Changes) {
        // Each change selects Word's length at its Position and puts Replacement in its place.
        cursor.setPosition(int(change.Position));
        cursor.setPosition(int(change.Position + change.Word.size()), QTextCursor::KeepAnchor);
        cursor.insertText(change.Replacement);
    }
    cursor.endEditBlock();
    // If replaying did not reproduce the checker's text, the checker's text is set whole.
    if (editor->toPlainText() != outcome.Text)
        editor->setPlainText(outcome.Text);
}

bool CheckSpelling(QWidget* parent, QTextEdit* editor, const SpellingEnvironment& env)
{
    if (!editor)
        return false;
    const QString original = editor->toPlainText();
    const SpellCheckOutcome outcome = CheckSpellingText(parent, original, env);
    if (outcome.Completed)
        ApplySpellCheck(editor, original, outcome);
    // The caret goes to the start whether the check completed or was cancelled.
    QTextCursor start(editor->document());
    start.movePosition(QTextCursor::Start);
    editor->setTextCursor(start);
    return outcome.Completed;
}

}  // namespace wren
