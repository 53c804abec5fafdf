#include "client/spelling/spellingdictionary.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "client/spelling/phonetic.h"
#include "client/spelling/wordscan.h"

namespace wren {

namespace {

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

}  // namespace

SpellingDictionary::SpellingDictionary(const QStringList& dirs) : dirs_(dirs)
{
}

SpellingDictionary::~SpellingDictionary() = default;

QStringList SpellingDictionary::DefaultDirs()
{
    QStringList dirs;
    const QString dicPath = qEnvironmentVariable("DICPATH");
    for (const QString& d : dicPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << d;
    dirs << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell")
         << QStringLiteral("/usr/share/myspell/dicts") << QStringLiteral("/usr/local/share/hunspell");
    return dirs;
}

bool SpellingDictionary::Available(const QString& name, const QStringList& dirs)
{
    for (const QString& dir : dirs) {
        const QDir d(dir);
        if (QFileInfo(d.filePath(name + QStringLiteral(".aff"))).isFile() &&
            QFileInfo(d.filePath(name + QStringLiteral(".dic"))).isFile())
            return true;
    }
    return false;
}

QStringList SpellingDictionary::NamesFor(int dictionaryIndex)
{
    return {dictionaryIndex == 1 ? QStringLiteral("en_GB") : QStringLiteral("en_US")};
}

bool SpellingDictionary::Load(const QStringList& names, const QStringList& userWords)
{
    wanted_ = names;
    userWords_ = userWords;
    return Reload();
}

bool SpellingDictionary::Reload()
{
    hunspell_.reset();
    spelledCache_.clear();
    phoneticIndex_.clear();
    phoneticBuilt_ = false;
    names_.clear();
    dicPaths_.clear();

    for (const QString& name : wanted_) {
        for (const QString& dir : dirs_) {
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
            names_ << name;
            dicPaths_ << dic;
            break;
        }
    }
    if (!hunspell_)
        return false;
    utf8_ = QString::fromStdString(hunspell_->get_dict_encoding()).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    for (const QString& word : userWords_)
        hunspell_->add(Encode(word));
    return true;
}

std::string SpellingDictionary::Encode(const QString& word) const
{
    // The English dictionaries are UTF-8; older ones are Latin-1.
    return utf8_ ? word.toUtf8().toStdString() : word.toLatin1().toStdString();
}

QString SpellingDictionary::Decode(const std::string& word) const
{
    return utf8_ ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool SpellingDictionary::Spelled(const QString& word)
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

void SpellingDictionary::AddUserWord(const QString& word)
{
    userWords_ << word;
    if (hunspell_)
        hunspell_->add(Encode(word));
    spelledCache_.clear();
    if (phoneticBuilt_ && !HasDigit(word))
        phoneticIndex_[PhoneticKey(word)].append(word);
}

void SpellingDictionary::SetUserWords(const QStringList& words)
{
    userWords_ = words;
    if (hunspell_)
        Reload();
}

int SpellingDictionary::EncodedLength(const QString& word) const
{
    return int(Encode(word).size());
}

QStringList SpellingDictionary::Suggest(const QString& word, const SpellingOptions& options)
{
    QStringList out;
    if (!hunspell_ || word.trimmed().isEmpty())
        return out;
    auto add = [&](const QString& s) {
        if (!s.isEmpty() && s != word && !out.contains(s))
            out << s;
    };
    if (options.Typographical) {
        const std::string encoded = Encode(word);
        if (encoded.size() < size_t(kMaxSuggestLength)) {
            for (const std::string& s : hunspell_->suggest(encoded)) {
                const QString suggestion = Decode(s);
                if (options.SplitWords || !IsSplitOf(suggestion, word))
                    add(suggestion);
            }
        }
    }
    if (options.SplitWords && word.size() <= 60) {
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
    if (options.Phonetic) {
        for (const QString& s : PhoneticSuggestions(word))
            add(s);
    }
    return out;
}

void SpellingDictionary::BuildPhoneticIndex()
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
    for (const QString& path : dicPaths_) {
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
    for (const QString& word : userWords_)
        index(word);
}

QStringList SpellingDictionary::PhoneticSuggestions(const QString& word)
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

}  // namespace wren
