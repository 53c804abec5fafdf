// Spelling checker benchmark: a 20,000-word message checked from start to
// end, the dictionaries' load, suggestions, and the checker window over the
// same message.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_spelling [words]
//
// Goal: the check of a 20,000-word message (every problem ignored) takes
// under a second.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

#include "client/spelling/spellingcheckerform.h"
#include "client/spelling/spellingengine.h"

using namespace wren;

namespace {

// Keeps the options in memory.
class MemorySettings : public SpellingSettings {
public:
    // Read gives an empty QString for a name never written, since QHash::value returns a
    // default-constructed value for a missing key.
    QString Read(const QString& name) override { return values_.value(name); }
    // Write keeps the options only in memory, so no option outlives the run. It always reports
    // success, so the window never sees a failed save.
    bool Write(const std::vector<std::pair<QString, QString>>& values) override
    {
        // When a name appears twice in one call, the later text wins.
        for (const auto& [name, text] : values)
            values_[name] = text;
        return true;
    }

private:
    QHash<QString, QString> values_;
};

// A message of plain English sentences wrapped at 72 columns, with a slip
// every 150 words or so, a doubled word every 1,000, some capitals-only
// words and some words with digits.
QString MakeMessage(int wordCount)
{
    // Plain words the en_US dictionary should accept. They are picked at random, with repeats, for
    // every position that is neither a slip nor an odd word.
    static const char* const vocabulary[] = {
        "the", "of", "and", "to", "in", "is", "you", "that", "it", "he", "was", "for", "on", "are", "as", "with",
        "his", "they", "at", "be", "this", "have", "from", "or", "one", "had", "by", "word", "but", "not", "what",
        "all", "were", "we", "when", "your", "can", "said", "there", "use", "an", "each", "which", "she", "do",
        "how", "their", "if", "will", "up", "other", "about", "out", "many", "then", "them", "these", "so", "some",
        "her", "would", "make", "like", "him", "into", "time", "has", "look", "two", "more", "write", "go", "see",
        "number", "no", "way", "could", "people", "my", "than", "first", "water", "been", "call", "who", "oil",
        "its", "now", "find", "long", "down", "day", "did", "get", "come", "made", "may", "part", "message",
        "conference", "board", "reply", "sysop", "mail", "download", "upload", "file", "files", "modem", "system",
        "meeting", "tomorrow", "yesterday", "weekend", "computer", "program", "version", "problem", "answer",
        "question", "thanks", "regards", "please", "network", "software", "hardware", "friend", "letter", "news"};
    // A misspelling goes at every 151st word, at indexes 150, 301, 452 and so on, so a 20,000-word
    // message gets about 132 of them.
    static const char* const slips[] = {"mesage", "recieved", "confrence", "tommorow", "teh", "progam", "questoin",
                                        "anwser", "netwrok", "sofware", "freind", "becuase", "wierd", "untill"};
    // Capitals-only words and words with digits go at every 97th word (indexes 96, 193, ...),
    // except where that index is also a slip's.
    static const char* const other[] = {"BBS", "ANSI", "FidoNet", "v34", "2400bps", "QWK", "Zmodem", "3rd"};
    // A fixed seed makes every round and every run check the same text, so their times can be
    // compared.
    std::mt19937 random(20260101);
    const int vocabularySize = int(sizeof vocabulary / sizeof *vocabulary);
    QString text;
    int column = 0;
    bool sentenceStart = true;
    int sentenceLeft = 0;
    for (int i = 0; i < wordCount; ++i) {
        QString word;
        // The slip test comes first. At index 14,646 both tests match and the word is a slip.
        if (i % 151 == 150)
            word = QString::fromLatin1(slips[random() % (sizeof slips / sizeof *slips)]);
        else if (i % 97 == 96)
            word = QString::fromLatin1(other[random() % (sizeof other / sizeof *other)]);
        else
            word = QString::fromLatin1(vocabulary[random() % vocabularySize]);
        // The first word of each sentence is capitalised, and the sentence's length is drawn: 8
        // plus 0 to 13 words, so 8 to 21 words.
        if (sentenceStart) {
            word[0] = word[0].toUpper();
            sentenceLeft = 8 + int(random() % 14);
            sentenceStart = false;
        }
        // At indexes 1008, 2017 and so on, a lowercase copy follows the word, so a capitalised one
        // gives a pair such as "The the". The doubled words are extra, so 20,000 asked gives
        // 20,019 words in the text.
        if (i % 1009 == 1008)
            word += QLatin1Char(' ') + word.toLower();
        // The full stop goes after the whole word, after the copy when there is one.
        if (--sentenceLeft == 0) {
            word += QLatin1Char('.');
            sentenceStart = true;
        }
        // A word that would reach past column 72 together with its space starts a new line
        // instead. For example, at column 68 a four-letter word gives 68 + 4 + 1 = 73 and wraps. A
        // word longer than 72 still sits alone on its line.
        if (column + word.size() + 1 > 72) {
            text += QLatin1Char('\n');
            column = 0;
        } else if (column > 0) {
            text += QLatin1Char(' ');
            ++column;
        }
        text += word;
        column += int(word.size());
    }
    return text;
}

// The same length of text in words drawn from the whole dictionary, so
// nearly every word is a new one to look up.
QString MakeVariedMessage(int wordCount, const QString& dicPath)
{
    QStringList stems;
    QFile file(dicPath);
    if (file.open(QIODevice::ReadOnly)) {
        // The first line of a Hunspell .dic file holds the entry count, not a word.
        file.readLine();
        while (!file.atEnd()) {
            // The part before '/' drops the affix flags. Only stems starting lowercase are kept,
            // which leaves out capitalised entries.
            const QString stem = QString::fromUtf8(file.readLine()).section(QLatin1Char('/'), 0, 0).trimmed();
            if (!stem.isEmpty() && stem[0].isLower())
                stems << stem;
        }
    }
    // The result is empty when the file is missing, unreadable or holds no usable stem. main then
    // skips that check.
    if (stems.isEmpty())
        return {};
    std::mt19937 random(7);
    QString text;
    for (int i = 0; i < wordCount; ++i) {
        text += stems[int(random() % stems.size())];
        // Every 12th word ends its line; there is no punctuation, so no word starts a sentence.
        text += (i % 12 == 11) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

double Ms(const QElapsedTimer& timer)
{
    // Nanoseconds as fractional milliseconds.
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An argument that is non-numeric or below one gives a single word.
    const int wordCount = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    if (!SpellingEngine::DictionaryAvailable("en_US")) {
        std::fprintf(stderr, "The en_US Hunspell dictionary is not installed.\n");
        return 1;
    }
    QTemporaryDir home;
    const QString message = MakeMessage(wordCount);
    SpellingEngineSetup setup;
    setup.UserDataDir = home.path();
    setup.ShippedAutoCorrect = QStringLiteral(WREN_SOURCE_DIR "/docs/AutoCorrect.txt");

    std::printf("Message: %d words, %lld characters\n", wordCount, static_cast<long long>(message.size()));

    // Only the engine's construction is timed here. A dictionary that is not installed is left
    // out.
    for (const char* name : {"en_US", "en_GB"}) {
        if (!SpellingEngine::DictionaryAvailable(QString::fromLatin1(name)))
            continue;
        SpellingEngineSetup s = setup;
        s.MainDictionaries = {QString::fromLatin1(name)};
        QElapsedTimer timer;
        timer.start();
        SpellingEngine engine(s);
        std::printf("Dictionary load %-5s            %8.1f ms\n", name, Ms(timer));
    }

    // The check itself: start, and ignore every problem to the end. A fresh
    // engine each round, so no word is remembered from the round before.
    std::vector<double> rounds;
    int stops = 0;
    int checked = 0;
    int replaced = 0;
    // The stop, word and correction counts printed come from the last round. The times are sorted
    // so the best and the worst can be reported.
    for (int round = 0; round < 5; ++round) {
        SpellingEngine engine(setup);
        QElapsedTimer timer;
        timer.start();
        engine.Start(message);
        stops = 0;
        // Each Ignore moves past the current problem. The loop ends only when the engine reports
        // itself finished, so stops counts every problem met.
        while (!engine.IsFinished()) {
            ++stops;
            engine.Ignore();
        }
        rounds.push_back(Ms(timer));
        checked = engine.WordsChecked();
        replaced = engine.ReplacementsMade();
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("Check, every problem ignored    %8.1f ms (best of 5; worst %.1f ms)  %d words, %d stops, %d corrected\n",
                rounds.front(), rounds.back(), checked, stops, replaced);
    // The goal is judged on the worst of the five rounds, not the best.
    std::printf("  goal under 1000 ms: %s\n", rounds.back() < 1000 ? "met" : "NOT MET");

    const QString varied = MakeVariedMessage(wordCount, QStringLiteral("/usr/share/hunspell/en_US.dic"));
    if (!varied.isEmpty()) {
        SpellingEngine engine(setup);
        QElapsedTimer timer;
        timer.start();
        engine.Start(varied);
        int variedStops = 0;
        while (!engine.IsFinished()) {
            ++variedStops;
            engine.Ignore();
        }
        std::printf("Check, words from all the dictionary %5.1f ms  %d words, %d stops\n", Ms(timer),
                    engine.WordsChecked(), variedStops);
    }

    // Suggestions for the slips, as the window asks for them at each stop.
    {
        SpellingEngine engine(setup);
        const char* const words[] = {"mesage", "confrence", "progam", "questoin", "anwser", "netwrok", "sofware",
                                     "becuase", "2400bpss", "Zmodm"};
        // One engine serves both modes, with only its options switched between them. The printed
        // figure is the total time divided by the ten words.
        for (const bool phonetic : {false, true}) {
            SpellingOptions options;
            options.Phonetic = phonetic;
            engine.SetOptions(options);
            QElapsedTimer timer;
            timer.start();
            for (const char* w : words)
                engine.Suggest(QString::fromLatin1(w));
            std::printf("Suggestions per word%-12s %8.1f ms\n", phonetic ? " (phonetic)" : "",
                        Ms(timer) / double(sizeof words / sizeof *words));
        }
    }

    // The window: from showing to the first problem, then every problem
    // ignored by its button (each slip's suggestions included).
    {
        MemorySettings settings;
        SpellingCheckerSetup formSetup;
        formSetup.Engine = setup;
        formSetup.Settings = &settings;
        QElapsedTimer timer;
        timer.start();
        SpellingCheckerForm form(formSetup);
        form.setCheckText(message);
        form.show();
        // Events are processed until the form's engine holds a problem or the check is complete,
        // so the time includes whatever the form does once shown.
        while (!form.engine().HasProblem() && !form.completed())
            QCoreApplication::processEvents();
        const double firstStop = Ms(timer);
        timer.restart();
        int clicks = 0;
        // Each click on the Ignore button moves the check on by one problem. When the text has no
        // problem there are no clicks, and the average falls back to zero instead of dividing by
        // zero.
        while (!form.completed()) {
            form.toolButton(SpellTool::Ignore)->click();
            ++clicks;
        }
        const double pass = Ms(timer);
        std::printf("Window: shown to first problem  %8.1f ms (dictionary load and text included)\n", firstStop);
        std::printf("Window: every problem ignored   %8.1f ms (%d clicks, %.1f ms each, suggestions included)\n", pass, clicks,
                    clicks ? pass / clicks : 0.0);
        form.reject();
    }
    return 0;
}
