// The user's own word lists in the user's data folder: the user dictionaries
// (UTF-8, one word a line, in "Dictionaries/*.txt", "UserDic.txt" always
// first) and the correction list ("AutoCorrect.txt", over the one that ships
// with the program). Plain files; every change is saved at once.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "client/spelling/autocorrect.h"

namespace wren {

class UserWordLists {
public:
    // Reads the lists. userDataDir empty: no user dictionaries and no
    // corrections of the user's; shippedAutoCorrect empty: no shipped list.
    UserWordLists(const QString& userDataDir, const QString& shippedAutoCorrect);

    // --- User dictionaries, by index in DictionaryNames() ----------------------
    // File names ("UserDic.txt" among them whenever there is a user folder;
    // the file is made with its first word).
    QStringList DictionaryNames() const;
    QString DictionaryPath(int index) const;
    QStringList Words(int index) const;
    // The words of every user dictionary.
    QStringList AllWords() const;
    bool Contains(const QString& word, int index) const;
    // Adds word (trimmed) and saves the file. False when the index or word is
    // not valid or the file cannot be written; true when it was there already.
    bool AddWord(const QString& word, int index);
    // False when the word is not there or the file cannot be written.
    bool RemoveWord(const QString& word, int index);
    // Creates an empty user dictionary file (".txt" is added when missing);
    // its index (the existing one's for a name in use), or -1 when the name
    // is not valid or the file cannot be made.
    int CreateDictionary(const QString& name);

    // --- Correction list -------------------------------------------------------
    AutoCorrectList& Corrections() { return corrections_; }
    const AutoCorrectList& Corrections() const { return corrections_; }

private:
    struct Dictionary {
        QString Path;
        QStringList Words;
    };
    static bool Save(const Dictionary& dictionary);
    bool ValidIndex(int index) const { return index >= 0 && index < int(dictionaries_.size()); }

    QString dictionaryDir_;  // empty: no user folder
    std::vector<Dictionary> dictionaries_;
    AutoCorrectList corrections_;
};

}  // namespace wren
