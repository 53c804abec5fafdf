// A Prompts implementation for tests: it records every box, dialog and
// shellOpen call in order and answers from queues the test fills.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/ui/prompts.h"

namespace wren::test {

struct RecordedPrompt {
    enum class Kind { MessageBox, InputBox, OpenFile, SaveFile, Directory, Color, Font, ShellOpen };

    Kind kind = Kind::MessageBox;
    QString text;   // box text, input prompt, dialog title, or the URL/path given to shellOpen
    QString title;  // the title as the caller passed it (empty: the program's title)
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    QString detail;  // a box's detailed text, input default text, dialog start directory or suggested name
    QString filter;  // file dialog filter
    PromptAnswer answer = PromptAnswer::Ok;  // what a message box answered
    QString result;                          // what an input box or file dialog returned
    // Answered by the built-in default because nothing was queued for it.
    bool unscripted = false;

    bool isQuestion() const { return kind == Kind::MessageBox && buttons != PromptButtons::Ok; }
};

// Answers when the queues are empty:
// - a box with only OK answers Ok and never takes a queued answer, so queued
//   answers line up with the questions alone;
// - a question answers No (Cancel for OK/Cancel) and is marked unscripted, so
//   a test can assert unexpectedQuestions() == 0;
// - input boxes answer cancelled, file and folder dialogs an empty name,
//   colour and font dialogs cancelled; all marked unscripted;
// - shellOpen succeeds (setShellOpenResult to change that).
class ScriptedPrompts : public Prompts {
public:
    // --- Script ----------------------------------------------------------
    void queueAnswer(PromptAnswer answer) { answers_.enqueue(answer); }
    void queueInput(std::optional<QString> input) { inputs_.enqueue(std::move(input)); }
    void queueFileName(const QString& name) { fileNames_.enqueue(name); }  // open and save dialogs
    void queueDirectory(const QString& dir) { directories_.enqueue(dir); }
    void queueColor(std::optional<QColor> color) { colors_.enqueue(color); }
    void queueFont(std::optional<QFont> font) { fonts_.enqueue(font); }
    void setShellOpenResult(bool ok) { shellOpenResult_ = ok; }
    // Called for every prompt before it is answered (a test may look at the
    // windows while a "modal" box stands).
    void setOnPrompt(std::function<void(const RecordedPrompt&)> callback) { onPrompt_ = std::move(callback); }
    // Queued answers not used yet.
    qsizetype pendingAnswers() const { return answers_.size(); }
    qsizetype pendingInputs() const { return inputs_.size(); }
    qsizetype pendingFileNames() const { return fileNames_.size(); }

    // --- Record ----------------------------------------------------------
    const QList<RecordedPrompt>& calls() const { return calls_; }  // everything, in order
    QList<RecordedPrompt> boxes() const;                            // message boxes only
    QList<RecordedPrompt> dialogs(RecordedPrompt::Kind kind) const;
    // Message boxes whose text is exactly text.
    int count(const QString& text) const;
    int countContaining(const QString& fragment) const;
    // The last message box (a default RecordedPrompt with empty text when none).
    RecordedPrompt last() const;
    QStringList boxTexts() const;
    QStringList shellOpened() const;
    // Questions answered by default because no answer was queued.
    int unexpectedQuestions() const;
    // Forgets the record and every queued answer.
    void clear();

    // --- Prompts ---------------------------------------------------------
    PromptAnswer messageBox(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons,
                            QWidget* parent) override;
    void detailedInfoBox(const QString& text, const QString& title, const QString& details, QWidget* parent) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    QWidget* parent) override;
    QString openFileName(const QString& title, const QString& directory, const QString& filter,
                         QWidget* parent) override;
    QString saveFileName(const QString& title, const QString& suggested, const QString& filter,
                         QWidget* parent) override;
    QString directory(const QString& title, const QString& start, QWidget* parent) override;
    std::optional<QColor> color(const QColor& initial, QWidget* parent) override;
    std::optional<QFont> font(const QFont& initial, QWidget* parent) override;
    bool shellOpen(const QString& urlOrPath) override;

private:
    void record(RecordedPrompt prompt);
    QString nextFileName(RecordedPrompt& prompt);

    QQueue<PromptAnswer> answers_;
    QQueue<std::optional<QString>> inputs_;
    QQueue<QString> fileNames_;
    QQueue<QString> directories_;
    QQueue<std::optional<QColor>> colors_;
    QQueue<std::optional<QFont>> fonts_;
    bool shellOpenResult_ = true;
    std::function<void(const RecordedPrompt&)> onPrompt_;
    QList<RecordedPrompt> calls_;
};

// Installs scripted prompts for its lifetime and puts back the prompts
// installed before when it ends.
class PromptsScope {
public:
    PromptsScope();                                  // with scripted prompts of its own
    explicit PromptsScope(Prompts& replacement);     // with the caller's
    ~PromptsScope();
    PromptsScope(const PromptsScope&) = delete;
    PromptsScope& operator=(const PromptsScope&) = delete;

    // The scope's own scripted prompts (only for the default constructor).
    ScriptedPrompts& script() { return own_; }
    ScriptedPrompts* operator->() { return &own_; }

private:
    ScriptedPrompts own_;
    InstalledPrompts installed_;
};

}  // namespace wren::test
