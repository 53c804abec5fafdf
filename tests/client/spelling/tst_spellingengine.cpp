// The spelling engine over the system's Hunspell dictionaries: the reports,
// the operations of a check, undo, the user's dictionary and corrections, the
// suggestions, the stored options, and real messages.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "client/spelling/spellingengine.h"
#include "client/spelling/wordscan.h"
#include "tests/support/fixtures.h"

using namespace wren;

namespace {

const char* KindName(SpellReportKind kind)
{
    switch (kind) {
    case SpellReportKind::NotInDictionary: return "NotInDictionary";
    case SpellReportKind::ContainsDigits: return "ContainsDigits";
    case SpellReportKind::MixedCase: return "MixedCase";
    case SpellReportKind::DoubledWord: return "DoubledWord";
    case SpellReportKind::Capitalization: return "Capitalization";
    case SpellReportKind::ConsiderChanging: return "ConsiderChanging";
    case SpellReportKind::ReplacedWord: return "ReplacedWord";
    case SpellReportKind::ReplacedText: return "ReplacedText";
    case SpellReportKind::DeletedWord: return "DeletedWord";
    case SpellReportKind::EndOfText: return "EndOfText";
    }
    return "?";
}

// "Kind word@position>replacement", readable in a failed comparison.
QString Describe(const SpellReport& r)
{
    return QStringLiteral("%1 %2@%3>%4").arg(QLatin1String(KindName(r.Kind)), r.Word).arg(r.Position).arg(r.Replacement);
}

QString ShippedList()
{
    return QDir(QStringLiteral(WREN_SOURCE_DIR)).filePath(QStringLiteral("docs/AutoCorrect.txt"));
}

SpellingOptions Flipped(const QStringList& names)
{
    SpellingOptions options;
    for (const SpellingOptionInfo& info : SpellingOptionTable()) {
        if (names.contains(QLatin1String(info.Name)))
            options.*info.Member = !(options.*info.Member);
    }
    return options;
}

// Settings kept in a map, with the order of every write.
class MapSettings : public SpellingSettings {
public:
    QString Read(const QString& name) override { return values.value(name); }
    bool Write(const std::vector<std::pair<QString, QString>>& pairs) override
    {
        for (const auto& [name, text] : pairs) {
            values[name] = text;
            written << name + QLatin1Char('=') + text;
        }
        return true;
    }
    QHash<QString, QString> values;
    QStringList written;
};

// Follows a check the way the window does: a copy of the text that takes
// every change, and the stops met, each checked against the copy.
struct CheckRun {
    explicit CheckRun(SpellingEngine& e, const QString& text = {}) : engine(e), mirror(text) {}
    SpellingEngine& engine;
    QString mirror;
    QStringList stops;
    SpellReports problems;

    bool take(const SpellReports& reports)
    {
        for (const SpellReport& r : reports) {
            if (IsTextChange(r.Kind)) {
                if (mirror.mid(r.Position, r.Word.size()) != r.Word)
                    return false;
                ApplyTextChanges(mirror, {r});
            } else if (r.Kind != SpellReportKind::EndOfText) {
                if (mirror.mid(r.Position, r.Word.size()) != r.Word)
                    return false;
                stops << Describe(r);
                problems.push_back(r);
            }
        }
        return mirror == engine.Text();
    }
    // Starts, then ignores every stop; false when a report did not match the text.
    bool ignoreToEnd(const QString& text)
    {
        mirror = text;
        if (!take(engine.Start(text)))
            return false;
        while (!engine.IsFinished()) {
            if (!take(engine.Ignore()))
                return false;
        }
        return true;
    }
};

}  // namespace

class TestSpellingEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<SpellingEngine> make(const SpellingOptions& options = {}, const QString& dictionary = "en_US",
                                         const QString& userDir = {})
    {
        SpellingEngineSetup setup;
        setup.MainDictionaries = {dictionary};
        setup.UserDataDir = userDir.isEmpty() ? home_.path() : userDir;
        setup.ShippedAutoCorrect = ShippedList();
        auto engine = std::make_unique<SpellingEngine>(setup);
        engine->SetOptions(options);
        return engine;
    }

private slots:
    void initTestCase();
    void reports_data();
    void reports();
    void correctionsAreAppliedAndCounted();
    void changeAllAndUndo();
    void changeAllChangesOnlyWhatNeedsIt();
    void undoStepsBack();
    void deleteDoubledWord_data();
    void deleteDoubledWord();
    void changeToNothingDeletes_data();
    void changeToNothingDeletes();
    void ignoreOnceAndIgnoreAll();
    void userDictionarySurvivesRestart();
    void userDictionaryFiles();
    void userCorrectionsSurviveRestart();
    void suggestions_data();
    void suggestions();
    void britishDictionary();
    void storedOptions();
    void shippedCorrectionListIsSound();
    void realMessages();
    void realMessageEdits();
};

void TestSpellingEngine::initTestCase()
{
    QVERIFY(home_.isValid());
    if (!SpellingEngine::DictionaryAvailable("en_US"))
        QSKIP("The en_US Hunspell dictionary is not installed");
}

void TestSpellingEngine::reports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("flip");  // options turned from their defaults
    QTest::addColumn<QStringList>("stops");
    const QStringList none;

    QTest::newRow("all known") << "The cat sat on the mat, didn't it?" << none << none;
    QTest::newRow("not in dictionary") << "A wrdl here" << none << QStringList{"NotInDictionary wrdl@2>wrdl"};
    QTest::newRow("doubled word") << "See the the cat" << none << QStringList{"DoubledWord the@8>"};
    QTest::newRow("doubled across a line, any case") << "The\nthe end" << none << QStringList{"DoubledWord the@4>"};
    QTest::newRow("punctuation between is no doubling") << "It was, was it" << none << none;
    QTest::newRow("doubling not caught") << "See the the cat" << QStringList{"CatchDoubleWords"} << none;
    QTest::newRow("word with digits") << "Mail jangel1 today" << none << QStringList{"ContainsDigits jangel1@5>jangel1"};
    QTest::newRow("words with digits ignored") << "Mail jangel1 today" << QStringList{"IgnoreWordsWithDigits"} << none;
    QTest::newRow("ordinals and numbers") << "the 21st time in 2001" << none << none;
    QTest::newRow("mixed case of a known word") << "a heLLo there" << none << QStringList{"MixedCase heLLo@2>hello"};
    QTest::newRow("mixed case unknown") << "WrenMSG rocks" << none << QStringList{"MixedCase WrenMSG@0>WrenMSG"};
    QTest::newRow("mixed case ignored") << "a heLLo WrenMSG" << QStringList{"IgnoreMixedCase"} << none;
    QTest::newRow("capitalization") << "in london and the usa" << none
                                    << QStringList{"Capitalization london@3>London", "Capitalization usa@18>USA"};
    QTest::newRow("case not checked") << "in london and the usa" << QStringList{"CaseSensitive"} << none;
    QTest::newRow("all capitals unknown") << "ESMTP relay" << none << QStringList{"NotInDictionary ESMTP@0>ESMTP"};
    QTest::newRow("all capitals ignored") << "ESMTP relay" << QStringList{"IgnoreAllCaps"} << none;
    QTest::newRow("capitals of known words") << "HELLO WORLD" << none << none;
    QTest::newRow("capital words ignored") << "Zorblat saw a wrdl" << QStringList{"IgnoreCapWords"}
                                           << QStringList{"NotInDictionary wrdl@14>wrdl"};
    QTest::newRow("addresses skipped")
        << "see http://exmaple.com/wrdl or jdoe@exmaple.org and <www.wrdl.com>" << none << none;
    QTest::newRow("correction offered when not automatic") << "teh cat" << QStringList{"AutoCorrect"}
                                                           << QStringList{"ConsiderChanging teh@0>the"};
}

void TestSpellingEngine::reports()
{
    QFETCH(QString, text);
    QFETCH(QStringList, flip);
    QFETCH(QStringList, stops);
    auto engine = make(Flipped(flip));
    CheckRun run(*engine);
    QVERIFY(run.ignoreToEnd(text));
    QCOMPARE(run.stops, stops);
}

void TestSpellingEngine::correctionsAreAppliedAndCounted()
{
    // GIVEN slips from the shipped list, one of which makes a doubled word
    auto engine = make();
    CheckRun run(*engine, "Teh cat recieved teh the fish");
    // WHEN the check starts
    QVERIFY(run.take(engine->Start(run.mirror)));
    // THEN the slips are corrected in their case, the doubling is caught
    QCOMPARE(engine->Text(), QStringLiteral("The cat received the the fish"));
    QCOMPARE(run.stops, QStringList{"DoubledWord the@21>"});
    QCOMPARE(engine->ReplacementsMade(), 3);
    QCOMPARE(engine->WordsChecked(), 5);
}

void TestSpellingEngine::changeAllAndUndo()
{
    // GIVEN a misspelling in three letter cases and a later problem
    auto engine = make();
    const QString text = "wrdl one, Wrdl two, WRDL three, wrdl four zxqv";
    CheckRun run(*engine, text);
    QVERIFY(run.take(engine->Start(text)));
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary wrdl@0>wrdl"));

    // WHEN it is changed everywhere
    engine->SetReplacementWord("word");
    QVERIFY(run.take(engine->ChangeAll()));

    // THEN every copy takes the replacement in its own case and the check stops after them
    QCOMPARE(engine->Text(), QStringLiteral("word one, Word two, WORD three, word four zxqv"));
    QCOMPARE(engine->ReplacementsMade(), 4);
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary zxqv@42>zxqv"));

    // WHEN the change is undone
    QVERIFY(engine->CanUndo());
    QVERIFY(run.take(engine->Undo()));

    // THEN all copies are back, the count too, and the first copy is the problem again
    QCOMPARE(engine->Text(), text);
    QCOMPARE(engine->ReplacementsMade(), 0);
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary wrdl@0>wrdl"));
    QVERIFY(!engine->CanUndo());
    // and the copies are no longer changed as the check reaches them
    QVERIFY(run.take(engine->Ignore()));
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary Wrdl@10>Wrdl"));
}

void TestSpellingEngine::changeAllChangesOnlyWhatNeedsIt()
{
    // Copies already in the replacement's form are not counted as changed.
    auto engine = make();
    CheckRun run(*engine, "heLLo there, hello and Hello");
    QVERIFY(run.take(engine->Start(run.mirror)));
    QCOMPARE(run.stops.last(), QStringLiteral("MixedCase heLLo@0>hello"));
    QVERIFY(run.take(engine->ChangeAll()));
    QCOMPARE(engine->Text(), QStringLiteral("hello there, hello and Hello"));
    QCOMPARE(engine->ReplacementsMade(), 1);

    // A doubled word changed "everywhere" changes this doubling only.
    CheckRun doubled(*engine, "so the the end and the the");
    QVERIFY(doubled.take(engine->Start(doubled.mirror)));
    engine->SetReplacementWord("a");
    QVERIFY(doubled.take(engine->ChangeAll()));
    QCOMPARE(engine->Text(), QStringLiteral("so the a end and the the"));
    QCOMPARE(doubled.stops.last(), QStringLiteral("DoubledWord the@21>"));
}

void TestSpellingEngine::undoStepsBack()
{
    auto engine = make();
    const QString text = "Ths is a tst of the the wrdl";
    CheckRun run(*engine, text);
    QVERIFY(run.take(engine->Start(text)));
    engine->SetReplacementWord("This");
    QVERIFY(run.take(engine->Change()));
    engine->SetReplacementWord("test");
    QVERIFY(run.take(engine->Change()));
    QVERIFY(run.take(engine->Delete()));
    QCOMPARE(engine->Text(), QStringLiteral("This is a test of the wrdl"));
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary wrdl@22>wrdl"));

    // Each undo goes one action back, to the word it was done on.
    QVERIFY(run.take(engine->Undo()));
    QCOMPARE(engine->Text(), QStringLiteral("This is a test of the the wrdl"));
    QCOMPARE(run.stops.last(), QStringLiteral("DoubledWord the@22>"));
    QVERIFY(run.take(engine->Undo()));
    QCOMPARE(engine->Text(), QStringLiteral("This is a tst of the the wrdl"));
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary tst@10>tst"));
    QCOMPARE(engine->ReplacementsMade(), 1);
    QVERIFY(run.take(engine->Undo()));
    QCOMPARE(engine->Text(), text);
    QVERIFY(!engine->CanUndo());

    // An ignored word comes back too; nothing is undone once the check has ended.
    QVERIFY(run.take(engine->IgnoreAll()));
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary tst@9>tst"));
    QVERIFY(run.take(engine->Undo()));
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary Ths@0>Ths"));
    while (!engine->IsFinished())
        QVERIFY(run.take(engine->Ignore()));
    QVERIFY(!engine->CanUndo());
    QVERIFY(engine->Undo().empty());
}

void TestSpellingEngine::deleteDoubledWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with the blank after") << "See the the cat" << "See the cat";
    QTest::newRow("at the end") << "See the the" << "See the";
    QTest::newRow("before a full stop") << "See the the." << "See the.";
    QTest::newRow("on the next line") << "the\nthe cat" << "the\ncat";
    QTest::newRow("three times") << "the the the end" << "the end";
}

void TestSpellingEngine::deleteDoubledWord()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    auto engine = make();
    CheckRun run(*engine, text);
    QVERIFY(run.take(engine->Start(text)));
    int deletions = 0;
    while (engine->HasProblem()) {
        QCOMPARE(run.stops.last().section(' ', 0, 0), QStringLiteral("DoubledWord"));
        QVERIFY(run.take(engine->Delete()));
        QVERIFY(++deletions < 5);
    }
    QCOMPARE(engine->Text(), expected);
}

void TestSpellingEngine::changeToNothingDeletes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("stopsAfter");
    QTest::newRow("doubled word") << "See the the wrdl" << "See the wrdl" << QStringList{"NotInDictionary wrdl@8>wrdl"};
    QTest::newRow("slip") << "A zxqv wrdl" << "A wrdl" << QStringList{"NotInDictionary wrdl@2>wrdl"};
    QTest::newRow("last word") << "It ends zxqv" << "It ends" << QStringList{};
}

void TestSpellingEngine::changeToNothingDeletes()
{
    // GIVEN a check stopped at a word, with "Change to:" empty
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, stopsAfter);
    auto engine = make();
    CheckRun run(*engine, text);
    QVERIFY(run.take(engine->Start(text)));
    const QString first = run.stops.last();
    for (bool everywhere : {false, true}) {
        // WHEN it is changed (once or everywhere) to nothing
        engine->SetReplacementWord(QString());
        run.stops.clear();
        QVERIFY(run.take(everywhere ? engine->ChangeAll() : engine->Change()));
        // THEN the word goes with its blank, as Delete does, and the check goes on
        QCOMPARE(engine->Text(), expected);
        QCOMPARE(run.stops, stopsAfter);
        QCOMPARE(engine->IsFinished(), stopsAfter.isEmpty());
        // and an undo brings the word back as the problem
        if (engine->IsFinished())
            break;
        QVERIFY(run.take(engine->Undo()));
        QCOMPARE(engine->Text(), text);
        QCOMPARE(run.stops.last(), first);
    }
}

void TestSpellingEngine::ignoreOnceAndIgnoreAll()
{
    auto engine = make();
    const QString text = "wrdl a wrdl b wrdl c Wrdl";
    CheckRun run(*engine, text);
    QVERIFY(run.take(engine->Start(text)));
    QVERIFY(run.take(engine->Ignore()));
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary wrdl@7>wrdl"));
    QVERIFY(run.take(engine->IgnoreAll()));
    // Ignore All takes the word as written.
    QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary Wrdl@21>Wrdl"));
    QVERIFY(run.take(engine->Ignore()));
    QVERIFY(engine->IsFinished());
    QCOMPARE(engine->WordsChecked(), 7);

    // A capitalised name ignored everywhere is not asked again, on any later
    // line; only another form of it is.
    CheckRun names(*engine, "Wrenfield wrote.\n\nLater Wrenfield came, and wrenfield");
    QVERIFY(names.take(engine->Start(names.mirror)));
    QCOMPARE(names.stops.last(), QStringLiteral("NotInDictionary Wrenfield@0>Wrenfield"));
    QVERIFY(names.take(engine->IgnoreAll()));
    QCOMPARE(names.stops.last(), QStringLiteral("NotInDictionary wrenfield@44>wrenfield"));
}

void TestSpellingEngine::userDictionarySurvivesRestart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString text = "Wrenfield met Wrenfield at zxqv";
    {
        // GIVEN a name the dictionary does not know
        auto engine = make({}, "en_US", home.path());
        QCOMPARE(engine->UserDictionaries(), QStringList{"UserDic.txt"});
        CheckRun run(*engine, text);
        QVERIFY(run.take(engine->Start(text)));
        QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary Wrenfield@0>Wrenfield"));

        // WHEN it is added, THEN its next use passes at once
        QVERIFY(run.take(engine->AddCurrentWord(0)));
        QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary zxqv@27>zxqv"));

        // An undone add takes the word out of the dictionary again.
        QVERIFY(run.take(engine->Undo()));
        QCOMPARE(run.stops.last(), QStringLiteral("NotInDictionary Wrenfield@0>Wrenfield"));
        QVERIFY(!engine->UserDictionaryWords(0).contains("Wrenfield"));
        QVERIFY(!engine->IsKnownWord("Wrenfield"));
        QFile taken(QDir(home.path()).filePath("Dictionaries/UserDic.txt"));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray());
        QVERIFY(run.take(engine->AddCurrentWord(0)));
    }
    QFile file(QDir(home.path()).filePath("Dictionaries/UserDic.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Wrenfield\n"));

    // WHEN the program runs again, THEN the word is still known
    auto engine = make({}, "en_US", home.path());
    CheckRun run(*engine);
    QVERIFY(run.ignoreToEnd(text));
    QCOMPARE(run.stops, QStringList{"NotInDictionary zxqv@27>zxqv"});
    // Removing a user word that a main dictionary also knows does not make it wrong.
    QVERIFY(engine->AddToUserDictionary("house", 0));
    QVERIFY(engine->RemoveFromUserDictionary("house", 0));
    QVERIFY(engine->IsKnownWord("house"));
    QVERIFY(engine->IsKnownWord("Wrenfield"));
}

void TestSpellingEngine::userDictionaryFiles()
{
    // GIVEN a user folder that already holds a dictionary of names, with a
    // blank line, stray blanks and a word twice
    QTemporaryDir home;
    QVERIFY(home.isValid() && QDir(home.path()).mkpath("Dictionaries"));
    QFile alpha(QDir(home.path()).filePath("Dictionaries/Alpha.txt"));
    QVERIFY(alpha.open(QIODevice::WriteOnly));
    alpha.write("Zorblat\n\n  Quixby \nZorblat\n");
    alpha.close();
    QVERIFY(!make()->IsKnownWord("Quixby"));
    auto engine = make({}, "en_US", home.path());

    // THEN UserDic.txt comes first (the one "Add words to:" selects), and
    // the names are read clean and known
    QCOMPARE(engine->UserDictionaries(), (QStringList{"UserDic.txt", "Alpha.txt"}));
    QCOMPARE(engine->UserDictionaryWords(1), (QStringList{"Zorblat", "Quixby"}));
    QVERIFY(engine->IsKnownWord("Quixby"));

    // Only one word, as the check finds words, goes into a user dictionary.
    for (const QString& bad : {"New York", "   ", "wrdl,"})
        QVERIFY2(!engine->AddToUserDictionary(bad, 0), qPrintable(bad));
    QVERIFY(!engine->AddToUserDictionary("wrdl", 2));
    QVERIFY(engine->AddToUserDictionary(" Wrenfield ", 0));
    QCOMPARE(engine->UserDictionaryWords(0), QStringList{"Wrenfield"});
    QVERIFY(engine->IsKnownWord("Wrenfield"));

    // A new dictionary is a file of the folder; a name in use gives that one.
    QCOMPARE(engine->CreateUserDictionary("../Outside"), -1);
    QCOMPARE(engine->CreateUserDictionary("Places"), 2);
    QVERIFY(QFileInfo(QDir(home.path()).filePath("Dictionaries/Places.txt")).isFile());
    QCOMPARE(engine->CreateUserDictionary("alpha.TXT"), 1);
}

void TestSpellingEngine::userCorrectionsSurviveRestart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    {
        auto engine = make({}, "en_US", home.path());
        QVERIFY(engine->AddAutoCorrect("wrdl", "world"));
        QVERIFY(engine->AddAutoCorrect("teh", "tea"));
    }
    auto engine = make({}, "en_US", home.path());
    engine->Start("teh wrdl");
    QCOMPARE(engine->Text(), QStringLiteral("tea world"));
    QVERIFY(engine->RemoveAutoCorrect("teh"));
    QVERIFY(!engine->RemoveAutoCorrect("recieve"));
    engine->Start("teh recieve");
    QCOMPARE(engine->Text(), QStringLiteral("the receive"));
}

void TestSpellingEngine::suggestions_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("flip");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("typographical") << "recieve" << QStringList{} << QStringList{"receive"} << QStringList{};
    QTest::newRow("in the word's case") << "Recieve" << QStringList{} << QStringList{"Receive"} << QStringList{"receive"};
    QTest::newRow("splits left out") << "alittle" << QStringList{} << QStringList{"little"}
                                     << QStringList{"a little", "a-little"};
    QTest::newRow("splits asked for") << "alittle" << QStringList{"SplitWords"} << QStringList{"a little"} << QStringList{};
    QTest::newRow("splits alone") << "thecat" << QStringList{"SplitWords", "Typographical"} << QStringList{"the cat"}
                                  << QStringList{"theca"};
    QTest::newRow("phonetic") << "nite" << QStringList{"Phonetic"} << QStringList{"night", "tine"} << QStringList{};
    QTest::newRow("phonetic alone") << "nite" << QStringList{"Phonetic", "Typographical"} << QStringList{"night"}
                                    << QStringList{"tine"};
    QTest::newRow("no phonetic by default") << "nite" << QStringList{} << QStringList{"tine"} << QStringList{"night"};
    QTest::newRow("none asked for") << "recieve" << QStringList{"Typographical"} << QStringList{} << QStringList{};
}

void TestSpellingEngine::suggestions()
{
    QFETCH(QString, word);
    QFETCH(QStringList, flip);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    auto engine = make(Flipped(flip));
    const QStringList list = engine->Suggest(word);
    const char* shown = qPrintable(list.join(','));
    if (present.isEmpty())
        QVERIFY2(list.isEmpty(), shown);
    for (const QString& s : present)
        QVERIFY2(list.contains(s), qPrintable(s + " not in " + list.join(',')));
    for (const QString& s : absent)
        QVERIFY2(!list.contains(s), qPrintable(s + " in " + list.join(',')));
    QVERIFY2(!list.contains(word), shown);
}

void TestSpellingEngine::britishDictionary()
{
    if (!SpellingEngine::DictionaryAvailable("en_GB"))
        QSKIP("The en_GB Hunspell dictionary is not installed");
    QCOMPARE(SpellingEngine::MainDictionariesFor(1), QStringList{"en_GB"});
    QCOMPARE(SpellingEngine::MainDictionariesFor(0), QStringList{"en_US"});
    const QString text = "The colour of the color";
    auto british = make({}, SpellingEngine::MainDictionariesFor(1).first());
    auto american = make({}, SpellingEngine::MainDictionariesFor(0).first());
    QCOMPARE(british->MainDictionaries(), QStringList{"en_GB"});
    CheckRun gb(*british);
    CheckRun us(*american);
    QVERIFY(gb.ignoreToEnd(text));
    QVERIFY(us.ignoreToEnd(text));
    QCOMPARE(gb.stops, QStringList{"NotInDictionary color@18>color"});
    QCOMPARE(us.stops, QStringList{"NotInDictionary colour@4>colour"});

    // A dictionary that is not there leaves the engine not ready.
    QVERIFY(!british->SetMainDictionaries({"xx_NOPE"}));
    QVERIFY(!british->IsReady());
}

void TestSpellingEngine::storedOptions()
{
    // GIVEN an empty store, WHEN the options are read
    MapSettings store;
    bool wrote = false;
    QCOMPARE(GetSpellingPresets(store, &wrote), SpellingOptions{});
    // THEN the ten defaults were written first, in order
    QVERIFY(wrote);
    QCOMPARE(store.written, (QStringList{"IgnoreAllCaps=False", "IgnoreCapWords=False", "IgnoreMixedCase=False",
                                         "IgnoreWordsWithDigits=False", "CatchDoubleWords=True", "CaseSensitive=True",
                                         "AutoCorrect=True", "Phonetic=False", "Typographical=True", "SplitWords=False"}));

    // Stored values are read in any case; a value that is no flag keeps the default.
    store.written.clear();
    store.values["IgnoreAllCaps"] = "true";
    store.values["CatchDoubleWords"] = "FALSE";
    store.values["Typographical"] = "-1";
    const SpellingOptions read = GetSpellingPresets(store, &wrote);
    QVERIFY(!wrote && store.written.isEmpty());
    QVERIFY(read.IgnoreAllCaps && !read.CatchDoubleWords && read.Typographical);

    SpellingOptions changed;
    changed.SplitWords = true;
    changed.CaseSensitive = false;
    QVERIFY(SetSpellingPresets(store, changed));
    QCOMPARE(store.written.size(), 10);
    QCOMPARE(store.written[5], QStringLiteral("CaseSensitive=False"));
    QCOMPARE(store.written[9], QStringLiteral("SplitWords=True"));
    QCOMPARE(GetSpellingPresets(store), changed);
}

void TestSpellingEngine::shippedCorrectionListIsSound()
{
    // Every entry of the list that ships must turn a word both dictionaries
    // reject into words they know, or it would "correct" good text.
    QFile file(ShippedList());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<AutoCorrectEntry> entries = ParseAutoCorrectList(QString::fromUtf8(file.readAll()));
    QVERIFY(entries.size() > 100);
    QStringList dictionaries{"en_US"};
    if (SpellingEngine::DictionaryAvailable("en_GB"))
        dictionaries << "en_GB";
    for (const QString& name : dictionaries) {
        auto engine = make({}, name);
        for (const AutoCorrectEntry& e : entries) {
            QVERIFY2(!engine->IsKnownWord(e.Wrong), qPrintable(name + ": " + e.Wrong + " is a word"));
            for (const QString& part : e.Right.split(' '))
                QVERIFY2(engine->IsKnownWord(part), qPrintable(name + ": " + e.Right + " is not known"));
        }
    }
}

void TestSpellingEngine::realMessages()
{
    WREN_REQUIRE_FIXTURES();
    const QDir dir(test::fixturePath("rfc822"));
    const QStringList files = dir.entryList({"*.eml", "*.txt"}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());

    auto kindsOf = [](const QStringList& stops, const QString& kind) {
        QStringList words;
        for (const QString& s : stops) {
            if (s.startsWith(kind + ' '))
                words << s.section(' ', 1).section('@', 0, 0);
        }
        return words;
    };
    int digitStops = 0, capsStops = 0, mixedStops = 0;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());

        auto plain = make();
        CheckRun all(*plain);
        QVERIFY2(all.ignoreToEnd(text), qPrintable(name));
        QVERIFY(plain->WordsChecked() > 20);
        const QStringList digits = kindsOf(all.stops, "ContainsDigits");
        digitStops += digits.size();
        mixedStops += kindsOf(all.stops, "MixedCase").size();
        for (const QString& w : kindsOf(all.stops, "NotInDictionary"))
            capsStops += (IsAllCaps(w) && w.size() > 1) ? 1 : 0;
        for (const QString& w : digits)
            QVERIFY2(HasDigit(w), qPrintable(w));
        // No piece of a web or e-mail address is reported.
        for (const SpellReport& r : all.problems) {
            qsizetype from = r.Position, to = r.Position;
            while (from > 0 && !all.mirror[from - 1].isSpace())
                --from;
            while (to < all.mirror.size() && !all.mirror[to].isSpace())
                ++to;
            const QString piece = all.mirror.mid(from, to - from);
            QVERIFY2(!piece.contains('@') && !piece.contains("://"), qPrintable(name + ": " + piece));
        }

        // With the ignore options on, no word of those kinds stops the check.
        auto lenient = make(Flipped({"IgnoreWordsWithDigits", "IgnoreAllCaps", "IgnoreMixedCase"}));
        CheckRun fewer(*lenient);
        QVERIFY2(fewer.ignoreToEnd(text), qPrintable(name));
        QVERIFY(kindsOf(fewer.stops, "ContainsDigits").isEmpty());
        QVERIFY(kindsOf(fewer.stops, "MixedCase").isEmpty());
        for (const QString& w : kindsOf(fewer.stops, "NotInDictionary"))
            QVERIFY2(!IsAllCaps(w), qPrintable(name + ": " + w));
        QVERIFY(fewer.stops.size() < all.stops.size() || all.stops.isEmpty());
        QCOMPARE(lenient->WordsChecked(), plain->WordsChecked());

        if (name == "msg_16.txt") {
            QVERIFY(digits.contains("RFC822") && digits.contains("p10"));
            QVERIFY(kindsOf(all.stops, "MixedCase").contains("SoCal"));
            QVERIFY(kindsOf(all.stops, "NotInDictionary").contains("ESMTP"));
            QVERIFY(all.stops.contains(QStringLiteral("Capitalization ucla@82>UCLA")));
            // "jangel1" is only ever part of an address here.
            QVERIFY(!digits.contains("jangel1"));
        }
    }
    QVERIFY(digitStops > 0 && capsStops > 0 && mixedStops > 0);
}

void TestSpellingEngine::realMessageEdits()
{
    WREN_REQUIRE_FIXTURES();
    QFile file(test::fixturePath("rfc822/msg_16.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // GIVEN the real message with one of its words doubled
    const qsizetype at = text.indexOf("This report relates");
    QVERIFY(at > 0);
    text.insert(at + 5, "report ");

    // WHEN every unknown word is changed everywhere, the doubling deleted
    // and everything else ignored
    auto engine = make();
    CheckRun run(*engine, text);
    QVERIFY(run.take(engine->Start(text)));
    QStringList changed;
    int doubled = 0;
    while (!engine->IsFinished()) {
        const QString stop = run.stops.last();
        if (stop.startsWith("DoubledWord")) {
            ++doubled;
            const SpellReport& r = run.problems.back();
            QCOMPARE(r.Word, QStringLiteral("report"));
            QCOMPARE(engine->Text().mid(r.Position - 12, 26), QStringLiteral("This report report relates"));
            QVERIFY(run.take(engine->Delete()));
        } else if (stop.startsWith("NotInDictionary")) {
            changed << engine->CurrentWord();
            engine->SetReplacementWord("Zed" + QString::number(changed.size()));
            QVERIFY(run.take(engine->ChangeAll()));
        } else {
            QVERIFY(run.take(engine->Ignore()));
        }
    }
    // THEN the window's copy followed every change and no changed word is left
    QCOMPARE(doubled, 1);
    QVERIFY(changed.size() > 5);
    QCOMPARE(run.mirror, engine->Text());
    QVERIFY(engine->Text().contains("This report relates"));
    for (const QString& word : changed) {
        qsizetype from = 0;
        while (const auto span = NextWord(engine->Text(), from)) {
            QVERIFY2(engine->Text().mid(span->Start, span->Length) != word, qPrintable(word));
            from = span->end();
        }
    }
    QVERIFY(engine->ReplacementsMade() >= changed.size());
}

QTEST_GUILESS_MAIN(TestSpellingEngine)
#include "tst_spellingengine.moc"
