// The spelling checker window driven as a user drives it, offscreen: a
// compose editor's text handed over and taken back, the buttons' states and
// captions, the options and dictionaries dialogs, the stored options.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <functional>

#include "client/spelling/checkspelling.h"
#include "client/spelling/programspellingsettings.h"
#include "client/spelling/spellingcheckerform.h"
#include "client/spelling/spellingdictionariesdialog.h"
#include "client/spelling/spellingoptionsdialog.h"
#include "client/core/settingsstore.h"
#include "common/text/textutil.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

const QStringList kOptionNames{"IgnoreAllCaps", "IgnoreCapWords", "IgnoreMixedCase", "IgnoreWordsWithDigits",
                               "CatchDoubleWords", "CaseSensitive", "AutoCorrect", "Phonetic", "Typographical",
                               "SplitWords"};

QString Stored(const QString& name)
{
    return ReadSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), name);
}

void Click(QPushButton* button)
{
    QVERIFY2(button->isEnabled(), qPrintable(button->text() + " is disabled"));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the suggestion that reads text.
void ClickSuggestion(SpellingCheckerForm& form, const QString& text)
{
    QListWidget* list = form.suggestionsList();
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text + " is not suggested"));
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    QCOMPARE(form.changeToBox()->text(), text);
}

// Closes the window whatever happened, so a failed step cannot leave the
// modal check waiting.
struct CloseAtEnd {
    SpellingCheckerForm* form = nullptr;
    ~CloseAtEnd()
    {
        if (form && form->isVisible())
            form->reject();
    }
};

}  // namespace

class TestSpellingChecker : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<PromptsScope> prompts_;

    SpellingEnvironment environment(int dictionaryIndex = 0) const
    {
        SpellingEnvironment e;
        e.DictionaryIndex = dictionaryIndex;
        e.UserDataDir = env_->homeDir();
        return e;
    }
    SpellingCheckerSetup setup(SpellingSettings& settings, int dictionaryIndex = 0) const
    {
        SpellingCheckerSetup s;
        s.DictionaryIndex = dictionaryIndex;
        s.Settings = &settings;
        s.Engine.UserDataDir = env_->homeDir();
        s.Engine.ShippedAutoCorrect = QStringLiteral(WREN_SOURCE_DIR "/docs/AutoCorrect.txt");
        return s;
    }

    // Runs drive on the checker window once its check has started, while
    // the caller's modal check waits.
    void whenCheckerShows(std::function<void(SpellingCheckerForm&)> drive)
    {
        QTimer::singleShot(0, this, [drive] {
            CloseAtEnd closer;
            QTRY_VERIFY(qobject_cast<SpellingCheckerForm*>(QApplication::activeModalWidget()));
            closer.form = qobject_cast<SpellingCheckerForm*>(QApplication::activeModalWidget());
            QTRY_VERIFY(closer.form->engine().IsStarted());
            drive(*closer.form);
        });
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void correctedTextComesBack();
    void cancelKeepsTheText();
    void completeCheckGivesWrappedText();
    void formatsAndUndoOfTheEditorKept();
    void emptyText();
    void buttonStatesAndCaptions();
    void ignoreAllSkipsLaterCopies();
    void suggestWantsAShortWord_data();
    void suggestWantsAShortWord();
    void optionsDialogChangesAreStored();
    void dictionariesDialog();
    void britishEnglish();
    void missingDictionary();
};

void TestSpellingChecker::initTestCase()
{
    if (!SpellingEngine::DictionaryAvailable("en_US"))
        QSKIP("The en_US Hunspell dictionary is not installed");
}

void TestSpellingChecker::init()
{
    env_ = std::make_unique<TestEnvironment>();
    QVERIFY(env_->isValid());
    prompts_ = std::make_unique<PromptsScope>();
}

void TestSpellingChecker::cleanup()
{
    prompts_.reset();
    env_.reset();
}

void TestSpellingChecker::correctedTextComesBack()
{
    // GIVEN a compose editor with two misspellings (one twice) and a doubled word
    QTextEdit editor;
    editor.setPlainText("Plese read the the notes. Plese send the recipt.");
    QStringList seen;

    whenCheckerShows([&](SpellingCheckerForm& form) {
        QCOMPARE(form.windowTitle(), QStringLiteral("WrenMSG Spellchecker"));
        // The first slip is shown, selected in the window's copy of the text.
        QCOMPARE(form.problemLabel()->text(), QStringLiteral("Not in dictionary:"));
        QCOMPARE(form.problemBox()->text(), QStringLiteral("Plese"));
        QCOMPARE(form.checkTextBox()->textCursor().selectedText(), QStringLiteral("Plese"));
        // WHEN it is changed everywhere to a suggestion
        ClickSuggestion(form, "Please");
        Click(form.toolButton(SpellTool::ChangeAll));
        // the doubled word is deleted
        seen << form.problemLabel()->text() + form.problemBox()->text();
        QCOMPARE(form.toolButton(SpellTool::Change)->text(), QStringLiteral("Delete"));
        Click(form.toolButton(SpellTool::Change));
        // and the last slip is changed once
        seen << form.problemLabel()->text() + form.problemBox()->text();
        QCOMPARE(form.checkTextBox()->textCursor().selectedText(), QStringLiteral("recipt"));
        ClickSuggestion(form, "receipt");
        Click(form.toolButton(SpellTool::Change));
        QCOMPARE(form.toolButton(SpellTool::Cancel)->text(), QStringLiteral("Close"));
        Click(form.toolButton(SpellTool::Cancel));
    });
    const bool completed = CheckSpelling(nullptr, &editor, environment());

    // THEN the corrected text is back in the editor, the caret at its start
    QVERIFY(completed);
    QCOMPARE(seen, (QStringList{"Doubled word:the", "Not in dictionary:recipt"}));
    QCOMPARE(editor.toPlainText(), QStringLiteral("Please read the notes. Please send the receipt."));
    QCOMPARE(editor.textCursor().position(), 0);
    QVERIFY(!editor.textCursor().hasSelection());
    // and the summary counted nine words, two slips and three replacements
    QCOMPARE((*prompts_)->boxTexts(),
             QStringList{"Spell check finished.\n Word Count: 9 Spelling Errors: 2 Replaced: 3"});
    QCOMPARE((*prompts_)->last().title, QStringLiteral("Spell check complete"));
    QCOMPARE((*prompts_)->last().icon, PromptIcon::Information);
    // The options were written on first use and again on closing.
    for (const QString& name : kOptionNames)
        QVERIFY2(Stored(name) == "True" || Stored(name) == "False", qPrintable(name));
    QCOMPARE(Stored("CatchDoubleWords"), QStringLiteral("True"));
    QCOMPARE(Stored("IgnoreAllCaps"), QStringLiteral("False"));
}

void TestSpellingChecker::cancelKeepsTheText()
{
    QTextEdit editor;
    const QString text = "Frist line\nsecond lne\n\n" + QString(30, 'x').replace("x", "word ");
    editor.setPlainText(text);
    whenCheckerShows([&](SpellingCheckerForm& form) {
        ClickSuggestion(form, "First");
        Click(form.toolButton(SpellTool::Change));
        QCOMPARE(form.problemBox()->text(), QStringLiteral("lne"));
        QVERIFY(form.checkText().startsWith("First line"));
        Click(form.toolButton(SpellTool::Cancel));
    });
    QVERIFY(!CheckSpelling(nullptr, &editor, environment()));
    QCOMPARE(editor.toPlainText(), text);
    QVERIFY((*prompts_)->boxTexts().isEmpty());
}

void TestSpellingChecker::completeCheckGivesWrappedText()
{
    // GIVEN a long line with no slips
    QTextEdit editor;
    const QString text = QString("The quick brown fox jumps over the lazy dog. ").repeated(4).trimmed();
    editor.setPlainText(text);
    whenCheckerShows([&](SpellingCheckerForm& form) {
        QVERIFY(form.completed());
        QCOMPARE(form.toolButton(SpellTool::Cancel)->text(), QStringLiteral("Close"));
        // The summary comes once, however the buttons are updated afterwards.
        QTest::keyClicks(form.changeToBox(), "x");
        QCOMPARE((*prompts_)->boxes().size(), 1);
        Click(form.toolButton(SpellTool::Cancel));
    });
    QVERIFY(CheckSpelling(nullptr, &editor, environment()));
    // THEN the editor holds the re-wrapped text although nothing was changed
    QVERIFY(RewrapText(text) != text);
    QCOMPARE(editor.toPlainText(), RewrapText(text));
}

void TestSpellingChecker::formatsAndUndoOfTheEditorKept()
{
    // GIVEN a reply with a green quoted line and a typed line below it
    QTextEdit editor;
    editor.setHtml("<p><span style=\"color:#00ff00\">-&gt; The quoted wrdl stays</span></p>"
                   "<p><span style=\"color:#0000ff\">My anser is here</span></p>");
    const QString before = editor.toPlainText();
    whenCheckerShows([&](SpellingCheckerForm& form) {
        Click(form.toolButton(SpellTool::Ignore));
        ClickSuggestion(form, "answer");
        Click(form.toolButton(SpellTool::Change));
        Click(form.toolButton(SpellTool::Cancel));
    });
    QVERIFY(CheckSpelling(nullptr, &editor, environment()));
    QCOMPARE(editor.toPlainText(), QStringLiteral("-> The quoted wrdl stays\nMy answer is here"));
    // THEN each line keeps its colour, the changed word too
    const QTextBlock quoted = editor.document()->firstBlock();
    const QTextBlock typed = quoted.next();
    QCOMPARE(quoted.begin().fragment().charFormat().foreground().color(), QColor("#00ff00"));
    QTextCursor inWord(typed);
    inWord.setPosition(typed.position() + 5);
    QCOMPARE(inWord.charFormat().foreground().color(), QColor("#0000ff"));
    // and one undo in the editor takes the whole check back
    editor.undo();
    QCOMPARE(editor.toPlainText(), before);
}

void TestSpellingChecker::emptyText()
{
    QTextEdit editor;
    whenCheckerShows([&](SpellingCheckerForm& form) { Click(form.toolButton(SpellTool::Cancel)); });
    QVERIFY(CheckSpelling(nullptr, &editor, environment()));
    QCOMPARE((*prompts_)->boxTexts(),
             QStringList{"Spell check finished.\n Word Count: 0 Spelling Errors: 0 Replaced: 0"});
    QCOMPARE(editor.toPlainText(), QString());
}

void TestSpellingChecker::buttonStatesAndCaptions()
{
    ProgramSpellingSettings settings;
    QVERIFY(Stored("IgnoreAllCaps").isEmpty());
    SpellingCheckerForm form(setup(settings));
    form.setCheckText("the the wrdl and zxqv");
    QVERIFY(!form.toolButton(SpellTool::ChangeAll)->isEnabled());
    form.show();
    QTRY_VERIFY(form.engine().HasProblem());
    // First use: the ten defaults are in the store.
    QCOMPARE(Stored("IgnoreAllCaps"), QStringLiteral("False"));
    QCOMPARE(Stored("Typographical"), QStringLiteral("True"));

    // A doubled word: nothing to ignore all, add or suggest; the change button deletes.
    QCOMPARE(form.problemLabel()->text(), QStringLiteral("Doubled word:"));
    QCOMPARE(form.changeToBox()->text(), QString());
    for (SpellTool off : {SpellTool::IgnoreAll, SpellTool::Add, SpellTool::Suggest, SpellTool::ChangeAll})
        QVERIFY(!form.toolButton(off)->isEnabled());
    QCOMPARE(form.toolButton(SpellTool::Change)->text(), QStringLiteral("Delete"));
    QVERIFY(!form.toolButton(SpellTool::Undo)->isEnabled());

    // Ignored, the doubled-word state stays for the rest of the check.
    Click(form.toolButton(SpellTool::Ignore));
    QCOMPARE(form.problemLabel()->text(), QStringLiteral("Not in dictionary:"));
    QCOMPARE(form.problemBox()->text(), QStringLiteral("wrdl"));
    for (SpellTool off : {SpellTool::IgnoreAll, SpellTool::Add, SpellTool::Suggest, SpellTool::ChangeAll})
        QVERIFY(!form.toolButton(off)->isEnabled());
    QVERIFY(form.toolButton(SpellTool::Undo)->isEnabled());
    QVERIFY(form.suggestionsList()->count() > 0);
    QCOMPARE(form.changeToBox()->text(), form.suggestionsList()->item(0)->text());
    QCOMPARE(form.toolButton(SpellTool::Change)->text(), QStringLiteral("Change"));

    // "Change to:" emptied by hand makes it a delete button; typing makes it change again.
    form.changeToBox()->clear();
    QCOMPARE(form.toolButton(SpellTool::Change)->text(), QStringLiteral("Delete"));
    QTest::keyClicks(form.changeToBox(), "world");
    QCOMPARE(form.toolButton(SpellTool::Change)->text(), QStringLiteral("Change"));
    QCOMPARE(form.engine().ReplacementWord(), QStringLiteral("world"));
    Click(form.toolButton(SpellTool::Change));
    QCOMPARE(form.checkText(), QStringLiteral("the the world and zxqv"));
    QCOMPARE(form.problemBox()->text(), QStringLiteral("zxqv"));

    // Undo puts the word back in the window's copy and shows it again.
    Click(form.toolButton(SpellTool::Undo));
    QCOMPARE(form.checkText(), QStringLiteral("the the wrdl and zxqv"));
    QCOMPARE(form.problemBox()->text(), QStringLiteral("wrdl"));
    QCOMPARE(form.checkTextBox()->textCursor().selectedText(), QStringLiteral("wrdl"));
    QCOMPARE(form.spellingErrorCount(), 2);

    // A deleted doubled word takes its blank along and frees the buttons again.
    form.reject();
    SpellingCheckerForm second(setup(settings));
    second.setCheckText("so the the wrdl");
    second.show();
    QTRY_VERIFY(second.engine().HasProblem());
    Click(second.toolButton(SpellTool::Change));
    QCOMPARE(second.checkText(), QStringLiteral("so the wrdl"));
    QVERIFY(second.toolButton(SpellTool::IgnoreAll)->isEnabled());
    QVERIFY(second.toolButton(SpellTool::Add)->isEnabled());
    QVERIFY(second.toolButton(SpellTool::ChangeAll)->isEnabled());
    second.reject();
}

void TestSpellingChecker::ignoreAllSkipsLaterCopies()
{
    // GIVEN a name the dictionary does not know, used on two lines
    ProgramSpellingSettings settings;
    SpellingCheckerForm form(setup(settings));
    form.setCheckText("Wrenfield wrote.\nLater Wrenfield came to wrdl");
    form.show();
    QTRY_VERIFY(form.engine().HasProblem());
    QCOMPARE(form.problemBox()->text(), QStringLiteral("Wrenfield"));

    // WHEN it is ignored everywhere
    Click(form.toolButton(SpellTool::IgnoreAll));

    // THEN the check passes its second use and stops at the next slip
    QCOMPARE(form.problemBox()->text(), QStringLiteral("wrdl"));
    QCOMPARE(form.checkTextBox()->textCursor().selectionStart(), 41);
    Click(form.toolButton(SpellTool::Ignore));
    QVERIFY(form.completed());
    QCOMPARE((*prompts_)->boxTexts(),
             QStringList{"Spell check finished.\n Word Count: 7 Spelling Errors: 2 Replaced: 0"});
    form.reject();
}

void TestSpellingChecker::suggestWantsAShortWord_data()
{
    // "&Suggest" works below 100 bytes of the dictionary's encoding (UTF-8).
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("99 letters") << QString(99, 'x') << true;
    QTest::newRow("100 letters") << QString(100, 'x') << false;
    QTest::newRow("50 letters of 2 bytes") << QString(50, QChar(0xE9)) << false;
}

void TestSpellingChecker::suggestWantsAShortWord()
{
    QFETCH(QString, word);
    QFETCH(bool, enabled);
    ProgramSpellingSettings settings;
    SpellingCheckerForm form(setup(settings));
    form.setCheckText("See " + word);
    form.show();
    QTRY_VERIFY(form.engine().HasProblem());
    QCOMPARE(form.problemBox()->text(), word);
    QCOMPARE(form.toolButton(SpellTool::Suggest)->isEnabled(), enabled);
    form.reject();
}

void TestSpellingChecker::optionsDialogChangesAreStored()
{
    ProgramSpellingSettings settings;
    SpellingCheckerForm form(setup(settings));
    form.setCheckText("An ESMTP relay wrdl");
    form.show();
    QTRY_VERIFY(form.engine().HasProblem());
    QCOMPARE(form.problemBox()->text(), QStringLiteral("ESMTP"));

    // WHEN capitals-only words are turned off in the options dialog
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<SpellingOptionsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->checkBox(0)->objectName(), QStringLiteral("IgnoreAllCaps"));
        QVERIFY(!dialog->checkBox(0)->isChecked());
        QVERIFY(dialog->checkBox(4)->isChecked());  // CatchDoubleWords
        dialog->checkBox(0)->setChecked(true);
        dialog->accept();
    });
    Click(form.toolButton(SpellTool::Options));

    // THEN the current word is judged again and passes, and closing stores the option
    QCOMPARE(form.problemBox()->text(), QStringLiteral("wrdl"));
    QVERIFY(form.engine().Options().IgnoreAllCaps);
    Click(form.toolButton(SpellTool::Cancel));
    QCOMPARE(Stored("IgnoreAllCaps"), QStringLiteral("True"));
    QCOMPARE(Stored("CatchDoubleWords"), QStringLiteral("True"));
}

void TestSpellingChecker::dictionariesDialog()
{
    ProgramSpellingSettings settings;
    SpellingCheckerForm form(setup(settings));
    form.setCheckText("Wrenfield and zxqv");
    form.show();
    QTRY_VERIFY(form.engine().HasProblem());
    QCOMPARE(form.addWordsToList()->count(), 1);
    QCOMPARE(form.addWordsToList()->currentText(), QStringLiteral("UserDic.txt"));

    // WHEN a new user dictionary is made and the current word is put in it
    (*prompts_)->queueInput(QStringLiteral("Names"));
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<SpellingDictionariesDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->newDictionaryButton(), Qt::LeftButton);
        QCOMPARE(dialog->dictionaryList()->currentText(), QStringLiteral("Names.txt"));
        QTest::keyClicks(dialog->wordBox(), "Wrenfield");
        QTest::mouseClick(dialog->addWordButton(), Qt::LeftButton);
        QCOMPARE(dialog->wordList()->count(), 1);
        // and a correction of the user's own is added
        QTest::keyClicks(dialog->wrongBox(), "zxqv");
        QTest::keyClicks(dialog->rightBox(), "quiz");
        QTest::mouseClick(dialog->addCorrectionButton(), Qt::LeftButton);
        dialog->accept();
    });
    Click(form.toolButton(SpellTool::Dictionaries));

    // THEN the word passes, the correction applies, and "Add words to:" lists both files
    QVERIFY(form.completed());
    QCOMPARE(form.checkText(), QStringLiteral("Wrenfield and quiz"));
    QCOMPARE(form.addWordsToList()->count(), 2);
    QFile names(QDir(env_->homeDir()).filePath("Dictionaries/Names.txt"));
    QVERIFY(names.open(QIODevice::ReadOnly));
    QCOMPARE(names.readAll(), QByteArray("Wrenfield\n"));
    form.reject();
}

void TestSpellingChecker::britishEnglish()
{
    if (!SpellingEngine::DictionaryAvailable("en_GB"))
        QSKIP("The en_GB Hunspell dictionary is not installed");
    QTextEdit editor;
    editor.setPlainText("The colour of the color");
    whenCheckerShows([&](SpellingCheckerForm& form) {
        QCOMPARE(form.engine().MainDictionaries(), QStringList{"en_GB"});
        QCOMPARE(form.problemBox()->text(), QStringLiteral("color"));
        Click(form.toolButton(SpellTool::Ignore));
        Click(form.toolButton(SpellTool::Cancel));
    });
    QVERIFY(CheckSpelling(nullptr, &editor, environment(1)));
}

void TestSpellingChecker::missingDictionary()
{
    QTextEdit editor;
    editor.setPlainText("Some wrdl text");
    SpellingEnvironment e = environment();
    e.DictionaryDirs = {env_->path("no-dictionaries")};
    QVERIFY(!CheckSpelling(nullptr, &editor, e));
    QCOMPARE((*prompts_)->boxTexts(), QStringList{"The spelling dictionary en_US could not be found."});
    QCOMPARE(editor.toPlainText(), QStringLiteral("Some wrdl text"));
}

QTEST_MAIN(TestSpellingChecker)
#include "tst_spellingcheckerform.moc"
