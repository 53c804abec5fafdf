// The spelling checker window: shows each problem the engine reports in a
// copy of the text, lets the user ignore, change, delete or add the word, and
// mirrors every change in that copy. It is modal and lives for one check.
#pragma once

#include <QDialog>
#include <QSet>
#include <memory>
#include <vector>

#include "client/spelling/spellingengine.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

namespace wren {

struct SpellingCheckerSetup {
    // Where the dictionaries and the user's files are; the main dictionaries
    // come from DictionaryIndex.
    SpellingEngineSetup Engine;
    // 0 American English, 1 British English.
    int DictionaryIndex = 0;
    // Where the options are read from and written back to (not owned).
    SpellingSettings* Settings = nullptr;
};

enum class SpellTool { Ignore, IgnoreAll, Change, ChangeAll, Add, Suggest, Undo, Options, Dictionaries, Cancel };

class SpellingCheckerForm : public QDialog {
    Q_OBJECT
public:
    explicit SpellingCheckerForm(const SpellingCheckerSetup& setup, QWidget* parent = nullptr);
    ~SpellingCheckerForm() override;

    // The text to check; set before the window is shown. The check starts
    // when the window is first shown.
    void setCheckText(const QString& text);
    // The text as the check left it, every change included.
    QString checkText() const;
    // The text the check started from.
    QString startText() const { return startText_; }
    // The check reached the end of the text (the cancel button reads "Close").
    bool completed() const { return finished_; }
    // The changes made to the text, in order (the engine's change reports).
    const SpellReports& changes() const { return changes_; }
    int spellingErrorCount() const { return errorCount_; }
    bool doubledWordShown() const { return doubled_; }

    SpellingEngine& engine() { return *engine_; }
    QLabel* problemLabel() const { return problemLabel_; }
    QLineEdit* problemBox() const { return problemBox_; }
    QLineEdit* changeToBox() const { return changeTo_; }
    QListWidget* suggestionsList() const { return suggestions_; }
    QComboBox* addWordsToList() const { return addWordsTo_; }
    QTextEdit* checkTextBox() const { return checkTextBox_; }
    QPushButton* toolButton(SpellTool tool) const;

    // The problem label's text for a report ("Not in dictionary:").
    static QString ProblemCaption(SpellReportKind kind);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void startCheck();
    void handleReports(const SpellReports& reports);
    void showProblem(const SpellReport& report);
    void mirrorChange(const SpellReport& report);
    void selectWord(qsizetype position, qsizetype length);
    void makeSuggestions();
    void fillUserDictionaries();
    void updateButtons();

    void onIgnore();
    void onIgnoreAll();
    void onChange();
    void onChangeAll();
    void onAdd();
    void onSuggest();
    void onUndo();
    void onOptions();
    void onDictionaries();
    void onSuggestionDoubleClicked(QListWidgetItem* item);

    SpellingCheckerSetup setup_;
    std::unique_ptr<SpellingEngine> engine_;

    QLabel* problemLabel_ = nullptr;
    QLineEdit* problemBox_ = nullptr;
    QLineEdit* changeTo_ = nullptr;
    QListWidget* suggestions_ = nullptr;
    QComboBox* addWordsTo_ = nullptr;
    QTextEdit* checkTextBox_ = nullptr;
    std::vector<QPushButton*> tools_;

    QString startText_;
    SpellReports changes_;
    bool finished_ = false;
    bool doubled_ = false;
    bool activated_ = false;    // the check was started (first showing only)
    bool summaryShown_ = false;
    bool presetsSaved_ = false;
    int errorCount_ = 0;
    QSet<QString> countedErrors_;  // "position:word" of the slips counted
};

}  // namespace wren
