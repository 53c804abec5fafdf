#include "client/spelling/userwordlists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "client/spelling/wordscan.h"

namespace wren {

namespace {

const QLatin1String kUserDictionary("UserDic.txt");

// One word as the checker finds words, nothing around it.
bool IsSingleWord(const QString& word)
{
    const auto span = NextWord(word, 0);
    return span && span->Start == 0 && span->Length == word.size();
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

UserWordLists::UserWordLists(const QString& userDataDir, const QString& shippedAutoCorrect)
{
    corrections_.Load(shippedAutoCorrect,
                      userDataDir.isEmpty() ? QString() : QDir(userDataDir).filePath(QStringLiteral("AutoCorrect.txt")));
    if (userDataDir.isEmpty())
        return;
    dictionaryDir_ = QDir(userDataDir).filePath(QStringLiteral("Dictionaries"));
    QStringList names =
        QDir(dictionaryDir_).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    names.removeAll(kUserDictionary);
    names.prepend(kUserDictionary);
    for (const QString& name : names) {
        const QString path = QDir(dictionaryDir_).filePath(name);
        dictionaries_.push_back({path, ReadWordList(path)});
    }
}

QStringList UserWordLists::DictionaryNames() const
{
    QStringList names;
    for (const Dictionary& d : dictionaries_)
        names << QFileInfo(d.Path).fileName();
    return names;
}

QString UserWordLists::DictionaryPath(int index) const
{
    return ValidIndex(index) ? dictionaries_[size_t(index)].Path : QString();
}

QStringList UserWordLists::Words(int index) const
{
    return ValidIndex(index) ? dictionaries_[size_t(index)].Words : QStringList();
}

QStringList UserWordLists::AllWords() const
{
    QStringList words;
    for (const Dictionary& d : dictionaries_)
        words << d.Words;
    return words;
}

bool UserWordLists::Contains(const QString& word, int index) const
{
    return ValidIndex(index) && dictionaries_[size_t(index)].Words.contains(word);
}

bool UserWordLists::Save(const Dictionary& dictionary)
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

bool UserWordLists::AddWord(const QString& word, int index)
{
    const QString w = word.trimmed();
    if (!ValidIndex(index) || !IsSingleWord(w))
        return false;
    Dictionary& dictionary = dictionaries_[size_t(index)];
    if (dictionary.Words.contains(w))
        return true;
    // The list changes only once the file holds the word.
    Dictionary changed = dictionary;
    changed.Words << w;
    if (!Save(changed))
        return false;
    dictionary = changed;
    return true;
}

bool UserWordLists::RemoveWord(const QString& word, int index)
{
    if (!Contains(word, index))
        return false;
    Dictionary& dictionary = dictionaries_[size_t(index)];
    Dictionary changed = dictionary;
    changed.Words.removeAll(word);
    if (!Save(changed))
        return false;
    dictionary = changed;
    return true;
}

int UserWordLists::CreateDictionary(const QString& name)
{
    QString fileName = name.trimmed();
    if (dictionaryDir_.isEmpty() || fileName.isEmpty() || fileName.startsWith(QLatin1Char('.')) ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return -1;
    if (!fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".txt");
    const QStringList names = DictionaryNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    Dictionary dictionary{QDir(dictionaryDir_).filePath(fileName), {}};
    if (!Save(dictionary))
        return -1;
    dictionaries_.push_back(dictionary);
    return int(dictionaries_.size()) - 1;
}

}  // namespace wren
