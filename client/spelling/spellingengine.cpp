#include "client/spelling/spellingengine.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "client/spelling/phonetic.h"
#include "client/spelling/wordscan.h"

namespace wren {

namespace {

const QLatin1String kUserDictionary("UserDic.txt");

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// One word as the checker finds words, nothing around it.
bool IsSingleWord(const QString& word)
{
    const auto span = NextWord(word, 0);
    return span && span->Start == 0 && span->Length == word.size();
}

// "a little" or "a-little" for "alittle": a suggestion that only splits the word.
bool IsSplitOf(const QString& suggestion, const QString& word)
{
    if (!suggestion.contains(QLatin1Char(' ')) && !suggestion.contains(QLatin1Char('-')))
        return false;
    QString joined = suggestion;
    joined.remove(QLatin1Char(' '));
    joined.remove(QLatin1Char('-'));
    return joined.compare(word, Qt::CaseInsensitive) == 0;
}

QStringList ReadWordList(const QString& path)
{
    QStringList words;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString word = line.trimmed();
        if (!word.isEmpty() && !words.contains(word))
            words << word;
    }
    return words;
}

}  // namespace

bool IsTextChange(SpellReportKind kind)
{
    return kind == SpellReportKind::ReplacedWord || kind == SpellReportKind::ReplacedText ||
           kind == SpellReportKind::DeletedWord;
}

void ApplyTextChanges(QString& text, const SpellReports& reports)
{
    for (const SpellReport& r : reports) {
        if (IsTextChange(r.Kind))
            text.replace(r.Position, r.Word.size(), r.Replacement);
    }
}

QStringList SpellingEngineSetup::DefaultDictionaryDirs()
{
    QStringList dirs;
    const QString dicPath = qEnvironmentVariable("DICPATH");
    for (const QString& d : dicPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << d;
    dirs << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell")
         << QStringLiteral("/usr/share/myspell/dicts") << QStringLiteral("/usr/local/share/hunspell");
    return dirs;
}

// --- Dictionaries -----------------------------------------------------------

SpellingEngine::SpellingEngine(const SpellingEngineSetup& setup) : setup_(setup)
{
    LoadUserDictionaries();
    const QString userDataDir = setup_.UserDataDir;
    autoCorrect_.Load(setup_.ShippedAutoCorrect,
                      userDataDir.isEmpty() ? QString() : QDir(userDataDir).filePath(QStringLiteral("AutoCorrect.txt")));
    SetMainDictionaries(setup_.MainDictionaries);
}

SpellingEngine::~SpellingEngine() = default;

QStringList SpellingEngine::MainDictionariesFor(int dictionaryIndex)
{
    return {dictionaryIndex == 1 ? QStringLiteral("en_GB") : QStringLiteral("en_US")};
}

bool SpellingEngine::DictionaryAvailable(const QString& name, const QStringList& dirs)
{
    for (const QString& dir : dirs) {
        const QDir d(dir);
        if (QFileInfo(d.filePath(name + QStringLiteral(".aff"))).isFile() &&
            QFileInfo(d.filePath(name + QStringLiteral(".dic"))).isFile())
            return true;
    }
    return false;
}

bool SpellingEngine::SetMainDictionaries(const QStringList& names)
{
    setup_.MainDictionaries = names;
    return LoadHunspell();
}

bool SpellingEngine::LoadHunspell()
{
    hunspell_.reset();
    spelledCache_.clear();
    phoneticIndex_.clear();
    phoneticBuilt_ = false;
    mainNames_.clear();
    mainDicPaths_.clear();

    for (const QString& name : setup_.MainDictionaries) {
        for (const QString& dir : setup_.DictionaryDirs) {
            const QDir d(dir);
            const QString aff = d.filePath(name + QStringLiteral(".aff"));
            const QString dic = d.filePath(name + QStringLiteral(".dic"));
            if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
                continue;
            if (!hunspell_)
                hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                       QFile::encodeName(dic).constData());
            else
                hunspell_->add_dic(QFile::encodeName(dic).constData());
            mainNames_ << name;
            mainDicPaths_ << dic;
            break;
        }
    }
    if (!hunspell_)
        return false;
    utf8_ = QString::fromStdString(hunspell_->get_dict_encoding()).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    for (const UserDictionary& u : userDictionaries_) {
        for (const QString& word : u.Words)
            hunspell_->add(Encode(word));
    }
    return true;
}

std::string SpellingEngine::Encode(const QString& word) const
{
    // The English dictionaries are UTF-8; older ones are Latin-1.
    return utf8_ ? word.toUtf8().toStdString() : word.toLatin1().toStdString();
}

QString SpellingEngine::Decode(const std::string& word) const
{
    return utf8_ ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool SpellingEngine::Spelled(const QString& word)
{
    if (!hunspell_)
        return false;
    const auto cached = spelledCache_.constFind(word);
    if (cached != spelledCache_.constEnd())
        return *cached;
    const bool ok = hunspell_->spell(Encode(word));
    spelledCache_.insert(word, ok);
    return ok;
}

bool SpellingEngine::IsKnownWord(const QString& word)
{
    return Spelled(word);
}

// --- The check --------------------------------------------------------------

SpellingEngine::Verdict SpellingEngine::Examine(const QString& word, qsizetype start)
{
    using K = SpellReportKind;
    if (options_.CatchDoubleWords && HasLetter(word) && scan_.PrevWordEnd >= 0 &&
        OnlyWhiteSpace(text_, scan_.PrevWordEnd, start) && word.compare(scan_.PrevWord, Qt::CaseInsensitive) == 0 &&
        !ignoreDoubled_.contains(word.toLower()))
        return {K::DoubledWord, QString()};

    const QString lower = word.toLower();
    const auto changed = changeAll_.constFind(lower);
    if (changed != changeAll_.constEnd()) {
        const QString form = changeAllForm_.value(lower);
        if (word == form)
            return {K::ReplacedWord, *changed};
        // Take the replacement back to the case of a plain word, then into this copy's.
        QString base = *changed;
        if (IsAllCaps(form) && form.size() >= 2)
            base = base.toLower();
        else if (StartsWithCapital(form) && StartsWithCapital(base))
            base[0] = base[0].toLower();
        return {K::ReplacedWord, FollowCase(word, base)};
    }
    if (ignoreAll_.contains(word))
        return {};
    if (const auto corrected = autoCorrect_.Lookup(word))
        return {options_.AutoCorrect ? K::ReplacedText : K::ConsiderChanging, *corrected};

    const bool digits = HasDigit(word);
    if ((options_.IgnoreWordsWithDigits && digits) || (options_.IgnoreAllCaps && IsAllCaps(word)) ||
        (options_.IgnoreCapWords && StartsWithCapital(word)) || (options_.IgnoreMixedCase && IsMixedCase(word)))
        return {};
    if (Spelled(word))
        return {};
    if (digits)
        return {K::ContainsDigits, word};
    for (const QString& variant : CaseVariants(word)) {
        if (!Spelled(variant))
            continue;
        if (!options_.CaseSensitive)
            return {};
        return {IsMixedCase(word) ? K::MixedCase : K::Capitalization, variant};
    }
    if (IsMixedCase(word))
        return {K::MixedCase, word};
    return {K::NotInDictionary, word};
}

SpellReports SpellingEngine::Run(SpellReports out)
{
    while (true) {
        const auto span = NextWord(text_, scan_.Position);
        if (!span) {
            Finish(out);
            return out;
        }
        const QString word = text_.mid(span->Start, span->Length);
        const ScanState before = scan_;
        ++scan_.WordsChecked;
        const Verdict verdict = Examine(word, span->Start);
        // A change to the same text is no change (Change All in a letter case that needs none).
        if (!verdict.Kind || (IsTextChange(*verdict.Kind) && verdict.Replacement == word)) {
            scan_.Position = span->end();
            if (HasLetter(word)) {
                scan_.PrevWord = word;
                scan_.PrevWordEnd = span->end();
            }
            continue;
        }
        const SpellReportKind kind = *verdict.Kind;
        if (IsTextChange(kind)) {
            ReplaceText(span->Start, span->Length, verdict.Replacement, kind, out);
            ++scan_.Replacements;
            PassOver(span->Start, span->Start + verdict.Replacement.size());
            continue;
        }
        problemBefore_ = before;
        problem_ = SpellReport{kind, span->Start, word, verdict.Replacement};
        replacement_ = verdict.Replacement;
        out.push_back(*problem_);
        return out;
    }
}

void SpellingEngine::PassOver(qsizetype start, qsizetype end)
{
    // The last word of the new text is the one a doubled word would repeat.
    scan_.Position = start;
    while (const auto w = NextWord(text_, scan_.Position)) {
        if (w->end() > end)
            break;
        scan_.Position = w->end();
        const QString piece = text_.mid(w->Start, w->Length);
        if (HasLetter(piece)) {
            scan_.PrevWord = piece;
            scan_.PrevWordEnd = w->end();
        }
    }
    scan_.Position = end;
}

void SpellingEngine::Finish(SpellReports& out)
{
    finished_ = true;
    problem_.reset();
    replacement_.clear();
    out.push_back({SpellReportKind::EndOfText, text_.size(), {}, {}});
}

void SpellingEngine::ReplaceText(qsizetype position, qsizetype length, const QString& text, SpellReportKind kind,
                                 SpellReports& out)
{
    Edit edit{position, text_.mid(position, length), text};
    text_.replace(position, length, text);
    out.push_back({kind, position, edit.Old, edit.New});
    if (recording_ && !undo_.empty())
        undo_.back().Edits.push_back(std::move(edit));
}

SpellingEngine::UndoStep& SpellingEngine::BeginStep(Action what)
{
    undo_.push_back(UndoStep{what, problemBefore_, {}, {}, -1, false});
    recording_ = true;
    return undo_.back();
}

SpellReports SpellingEngine::Start(const QString& text)
{
    text_ = text;
    scan_ = {};
    problemBefore_ = {};
    problem_.reset();
    replacement_.clear();
    started_ = true;
    finished_ = false;
    ignoreAll_.clear();
    ignoreDoubled_.clear();
    changeAll_.clear();
    changeAllForm_.clear();
    undo_.clear();
    recording_ = false;
    return Run();
}

SpellReports SpellingEngine::Continue()
{
    if (!started_)
        return {};
    if (finished_)
        return {{SpellReportKind::EndOfText, text_.size(), {}, {}}};
    if (problem_) {
        const qsizetype end = problem_->Position + problem_->Word.size();
        scan_.Position = end;
        if (HasLetter(problem_->Word)) {
            scan_.PrevWord = problem_->Word;
            scan_.PrevWordEnd = end;
        }
        problem_.reset();
    }
    return Run();
}

SpellReports SpellingEngine::Ignore()
{
    if (!problem_)
        return Continue();
    BeginStep(Action::Ignore);
    return Continue();
}

SpellReports SpellingEngine::IgnoreAll()
{
    if (!problem_)
        return Continue();
    if (problem_->Kind == SpellReportKind::DoubledWord) {
        UndoStep& step = BeginStep(Action::IgnoreDoubled);
        step.Key = problem_->Word.toLower();
        step.AddedToList = !ignoreDoubled_.contains(step.Key);
        ignoreDoubled_.insert(step.Key);
    } else {
        UndoStep& step = BeginStep(Action::IgnoreAll);
        step.Key = problem_->Word;
        step.AddedToList = !ignoreAll_.contains(step.Key);
        ignoreAll_.insert(step.Key);
    }
    return Continue();
}

SpellReports SpellingEngine::ReplaceCurrent(const QString& replacement)
{
    SpellReports out;
    const SpellReport p = *problem_;
    problem_.reset();
    if (replacement != p.Word) {
        ReplaceText(p.Position, p.Word.size(), replacement, SpellReportKind::ReplacedWord, out);
        ++scan_.Replacements;
    }
    PassOver(p.Position, p.Position + replacement.size());
    return Run(std::move(out));
}

SpellReports SpellingEngine::Change()
{
    if (!problem_)
        return {};
    if (replacement_.isEmpty())
        return Delete();
    BeginStep(Action::Change);
    return ReplaceCurrent(replacement_);
}

SpellReports SpellingEngine::ChangeAll()
{
    if (!problem_)
        return {};
    // Every later copy of a doubled word is no doubling to change.
    if (replacement_.isEmpty() || problem_->Kind == SpellReportKind::DoubledWord)
        return Change();
    UndoStep& step = BeginStep(Action::ChangeAll);
    step.Key = problem_->Word.toLower();
    step.AddedToList = !changeAll_.contains(step.Key);
    changeAll_.insert(step.Key, replacement_);
    changeAllForm_.insert(step.Key, problem_->Word);
    return ReplaceCurrent(replacement_);
}

SpellReports SpellingEngine::Delete()
{
    if (!problem_)
        return {};
    BeginStep(Action::Delete);
    const SpellReport p = *problem_;
    problem_.reset();
    qsizetype start = p.Position;
    qsizetype end = start + p.Word.size();
    if (end < text_.size() && IsBlank(text_[end]))
        ++end;
    else if (start > 0 && text_[start - 1].isSpace())
        --start;
    SpellReports out;
    ReplaceText(start, end - start, QString(), SpellReportKind::DeletedWord, out);
    // The check goes on after the word before the deleted one.
    scan_.Position = start;
    scan_.PrevWord = problemBefore_.PrevWord;
    scan_.PrevWordEnd = problemBefore_.PrevWordEnd;
    return Run(std::move(out));
}

SpellReports SpellingEngine::AddCurrentWord(int index)
{
    if (!problem_ || index < 0 || index >= int(userDictionaries_.size()))
        return {};
    const QString word = problem_->Word;
    const bool had = userDictionaries_[size_t(index)].Words.contains(word);
    if (!AddToUserDictionary(word, index))
        return {};
    UndoStep& step = BeginStep(Action::Add);
    step.Key = word;
    step.Dictionary = index;
    step.AddedToList = !had;
    return Continue();
}

SpellReports SpellingEngine::Undo()
{
    if (!CanUndo())
        return {};
    const UndoStep step = std::move(undo_.back());
    undo_.pop_back();
    SpellReports out;
    for (auto it = step.Edits.rbegin(); it != step.Edits.rend(); ++it) {
        text_.replace(it->Position, it->New.size(), it->Old);
        out.push_back({SpellReportKind::ReplacedText, it->Position, it->New, it->Old});
    }
    if (step.AddedToList) {
        switch (step.What) {
        case Action::IgnoreAll:
            ignoreAll_.remove(step.Key);
            break;
        case Action::IgnoreDoubled:
            ignoreDoubled_.remove(step.Key);
            break;
        case Action::ChangeAll:
            changeAll_.remove(step.Key);
            changeAllForm_.remove(step.Key);
            break;
        case Action::Add:
            RemoveFromUserDictionary(step.Key, step.Dictionary);
            break;
        default:
            break;
        }
    }
    scan_ = step.Before;
    problem_.reset();
    recording_ = !undo_.empty();
    return Run(std::move(out));
}

SpellReports SpellingEngine::Recheck()
{
    if (!started_ || finished_)
        return {};
    if (problem_) {
        scan_ = problemBefore_;
        problem_.reset();
    }
    return Run();
}

QString SpellingEngine::CurrentWord() const
{
    return problem_ ? problem_->Word : QString();
}

qsizetype SpellingEngine::WordPosition() const
{
    return problem_ ? problem_->Position : -1;
}

int SpellingEngine::CurrentWordEncodedLength() const
{
    return int(Encode(CurrentWord()).size());
}

// --- Suggestions ------------------------------------------------------------

QStringList SpellingEngine::Suggest(const QString& word)
{
    QStringList out;
    if (!hunspell_ || word.trimmed().isEmpty())
        return out;
    auto add = [&](const QString& s) {
        if (!s.isEmpty() && s != word && !out.contains(s))
            out << s;
    };
    if (options_.Typographical) {
        const std::string encoded = Encode(word);
        if (encoded.size() < size_t(kMaxSuggestLength)) {
            for (const std::string& s : hunspell_->suggest(encoded)) {
                const QString suggestion = Decode(s);
                if (options_.SplitWords || !IsSplitOf(suggestion, word))
                    add(suggestion);
            }
        }
    }
    if (options_.SplitWords && word.size() <= 60) {
        auto usable = [](const QString& part) {
            return HasLetter(part) && (part.size() >= 2 || part == QLatin1String("a") ||
                                       part == QLatin1String("A") || part == QLatin1String("I"));
        };
        for (qsizetype i = 1; i < word.size(); ++i) {
            const QString left = word.left(i);
            const QString right = word.mid(i);
            if (usable(left) && usable(right) && Spelled(left) && Spelled(right))
                add(left + QLatin1Char(' ') + right);
        }
    }
    if (options_.Phonetic) {
        for (const QString& s : PhoneticSuggestions(word))
            add(s);
    }
    return out;
}

void SpellingEngine::BuildPhoneticIndex()
{
    phoneticBuilt_ = true;
    phoneticIndex_.clear();
    auto index = [&](const QString& word) {
        if (word.isEmpty() || HasDigit(word))
            return;
        const QString key = PhoneticKey(word);
        if (!key.isEmpty())
            phoneticIndex_[key].append(word);
    };
    // The stems of the main dictionaries: "word/FLAGS" after a count line.
    for (const QString& path : mainDicPaths_) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            qsizetype end = 0;
            while (end < line.size() && line[end] != '/' && line[end] != '\t' && line[end] != '\n' &&
                   line[end] != '\r' && line[end] != ' ')
                ++end;
            index(Decode(line.left(end).toStdString()));
        }
    }
    for (const UserDictionary& u : userDictionaries_) {
        for (const QString& word : u.Words)
            index(word);
    }
}

QStringList SpellingEngine::PhoneticSuggestions(const QString& word)
{
    if (!phoneticBuilt_)
        BuildPhoneticIndex();
    const QStringList candidates = phoneticIndex_.value(PhoneticKey(word));
    // Closest in sound first, then in spelling.
    struct Ranked {
        int Sound;
        int Spelling;
        QString Word;
    };
    const QString sound = SoundSpelling(word);
    std::vector<Ranked> ranked;
    for (const QString& c : candidates) {
        if (c.compare(word, Qt::CaseInsensitive) != 0)
            ranked.push_back({EditDistance(sound, SoundSpelling(c)), EditDistance(word, c), c});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.Sound != b.Sound)
            return a.Sound < b.Sound;
        return a.Spelling != b.Spelling ? a.Spelling < b.Spelling : a.Word < b.Word;
    });
    QStringList out;
    for (const Ranked& r : ranked) {
        // A name keeps its capital; a plain word takes the case of the word typed.
        const QString s = StartsWithCapital(r.Word) ? r.Word : FollowCase(word, r.Word);
        if (!out.contains(s))
            out << s;
        if (out.size() == 8)
            break;
    }
    return out;
}

// --- User dictionaries ------------------------------------------------------

QString SpellingEngine::UserDictionaryDir() const
{
    return setup_.UserDataDir.isEmpty() ? QString() : QDir(setup_.UserDataDir).filePath(QStringLiteral("Dictionaries"));
}

void SpellingEngine::LoadUserDictionaries()
{
    userDictionaries_.clear();
    const QString dir = UserDictionaryDir();
    if (dir.isEmpty())
        return;
    QStringList names = QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    names.removeAll(kUserDictionary);
    names.prepend(kUserDictionary);
    for (const QString& name : names) {
        const QString path = QDir(dir).filePath(name);
        userDictionaries_.push_back({path, ReadWordList(path)});
    }
}

QStringList SpellingEngine::UserDictionaries() const
{
    QStringList names;
    for (const UserDictionary& u : userDictionaries_)
        names << QFileInfo(u.Path).fileName();
    return names;
}

QString SpellingEngine::UserDictionaryPath(int index) const
{
    return index >= 0 && index < int(userDictionaries_.size()) ? userDictionaries_[size_t(index)].Path : QString();
}

QStringList SpellingEngine::UserDictionaryWords(int index) const
{
    return index >= 0 && index < int(userDictionaries_.size()) ? userDictionaries_[size_t(index)].Words : QStringList();
}

bool SpellingEngine::SaveUserDictionary(const UserDictionary& dictionary) const
{
    QDir().mkpath(QFileInfo(dictionary.Path).absolutePath());
    QSaveFile file(dictionary.Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& word : dictionary.Words)
        bytes += word.toUtf8() + '\n';
    file.write(bytes);
    return file.commit();
}

bool SpellingEngine::AddToUserDictionary(const QString& word, int index)
{
    const QString w = word.trimmed();
    if (index < 0 || index >= int(userDictionaries_.size()) || !IsSingleWord(w))
        return false;
    UserDictionary& dictionary = userDictionaries_[size_t(index)];
    if (dictionary.Words.contains(w))
        return true;
    UserDictionary changed = dictionary;
    changed.Words << w;
    if (!SaveUserDictionary(changed))
        return false;
    dictionary = changed;
    if (hunspell_)
        hunspell_->add(Encode(w));
    spelledCache_.clear();
    if (phoneticBuilt_ && !HasDigit(w))
        phoneticIndex_[PhoneticKey(w)].append(w);
    return true;
}

bool SpellingEngine::RemoveFromUserDictionary(const QString& word, int index)
{
    if (index < 0 || index >= int(userDictionaries_.size()))
        return false;
    UserDictionary& dictionary = userDictionaries_[size_t(index)];
    if (!dictionary.Words.contains(word))
        return false;
    UserDictionary changed = dictionary;
    changed.Words.removeAll(word);
    if (!SaveUserDictionary(changed))
        return false;
    dictionary = changed;
    // Hunspell's own removal marks a word forbidden, which would also reject
    // it where a main dictionary knows it; loading afresh forgets it cleanly.
    if (hunspell_)
        LoadHunspell();
    return true;
}

int SpellingEngine::CreateUserDictionary(const QString& name)
{
    const QString dir = UserDictionaryDir();
    QString fileName = name.trimmed();
    if (dir.isEmpty() || fileName.isEmpty() || fileName.startsWith(QLatin1Char('.')) ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return -1;
    if (!fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".txt");
    const QStringList names = UserDictionaries();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    UserDictionary dictionary{QDir(dir).filePath(fileName), {}};
    if (!SaveUserDictionary(dictionary))
        return -1;
    userDictionaries_.push_back(dictionary);
    return int(userDictionaries_.size()) - 1;
}

// --- Correction list --------------------------------------------------------

bool SpellingEngine::AddAutoCorrect(const QString& wrong, const QString& right)
{
    return autoCorrect_.Add(wrong, right);
}

bool SpellingEngine::RemoveAutoCorrect(const QString& wrong)
{
    return autoCorrect_.Remove(wrong);
}

}  // namespace wren
