// The dictionaries dialog: the main dictionaries in use, the user
// dictionaries with their words, and the correction list. Changes are kept
// at once by the engine.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace wren {

class SpellingEngine;

class SpellingDictionariesDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpellingDictionariesDialog(SpellingEngine& engine, QWidget* parent = nullptr);

    QComboBox* dictionaryList() const { return dictionaries_; }
    QListWidget* wordList() const { return words_; }
    QLineEdit* wordBox() const { return wordBox_; }
    QPushButton* addWordButton() const { return addWord_; }
    QPushButton* removeWordButton() const { return removeWord_; }
    QPushButton* newDictionaryButton() const { return newDictionary_; }
    QTreeWidget* correctionList() const { return corrections_; }
    QLineEdit* wrongBox() const { return wrongBox_; }
    QLineEdit* rightBox() const { return rightBox_; }
    QPushButton* addCorrectionButton() const { return addCorrection_; }
    QPushButton* removeCorrectionButton() const { return removeCorrection_; }

    // "English (American) - en_US" for a main dictionary name.
    static QString MainDictionaryCaption(const QString& name);

private:
    QWidget* buildUserPage();
    QWidget* buildCorrectionPage();
    void fillDictionaries(int select);
    void fillWords();
    void fillCorrections();
    void updateButtons();
    void onAddWord();
    void onRemoveWord();
    void onNewDictionary();
    void onAddCorrection();
    void onRemoveCorrection();

    SpellingEngine& engine_;
    QComboBox* dictionaries_ = nullptr;
    QListWidget* words_ = nullptr;
    QLineEdit* wordBox_ = nullptr;
    QPushButton* addWord_ = nullptr;
    QPushButton* removeWord_ = nullptr;
    QPushButton* newDictionary_ = nullptr;
    QTreeWidget* corrections_ = nullptr;
    QLineEdit* wrongBox_ = nullptr;
    QLineEdit* rightBox_ = nullptr;
    QPushButton* addCorrection_ = nullptr;
    QPushButton* removeCorrection_ = nullptr;
};

}  // namespace wren
