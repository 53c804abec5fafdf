#include "client/spelling/spellingengine.h"

namespace wren {

SpellingEngine::SpellingEngine(const SpellingEngineSetup& setup)
    : lists_(setup.UserDataDir, setup.ShippedAutoCorrect), dictionary_(setup.DictionaryDirs), check_(*this, options_)
{
    SetMainDictionaries(setup.MainDictionaries);
}

SpellingEngine::~SpellingEngine() = default;

bool SpellingEngine::SetMainDictionaries(const QStringList& names)
{
    return dictionary_.Load(names, lists_.AllWords());
}

bool SpellingEngine::AddToUserDictionary(const QString& word, int index)
{
    const QString w = word.trimmed();
    const bool had = lists_.Contains(w, index);
    if (!lists_.AddWord(w, index))
        return false;
    if (!had)
        dictionary_.AddUserWord(w);
    return true;
}

bool SpellingEngine::RemoveFromUserDictionary(const QString& word, int index)
{
    if (!lists_.RemoveWord(word, index))
        return false;
    // The word may still be in another user dictionary.
    dictionary_.SetUserWords(lists_.AllWords());
    return true;
}

}  // namespace wren
