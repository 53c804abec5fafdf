/*
 * Answers each Prompts call from the test's queues and appends a RecordedPrompt for it to calls_,
 * in call order. Questions, inputs and dialogs take the front of their own queue when it has one;
 * otherwise they fall back to a fixed answer and set unscripted. Every prompt method fills its
 * RecordedPrompt first and then hands it to record, which stores it and runs the onPrompt_
 * callback. The query methods only filter calls_ by kind or text. PromptsScope gives an
 * InstalledPrompts member either its own instance or the caller's.
 */
#include "tests/support/scriptedprompts.h"

namespace wren::test {

QList<RecordedPrompt> ScriptedPrompts::boxes() const
{
    // Detailed info boxes are recorded with Kind::MessageBox as well, so they appear here next to
    // plain boxes.
    return dialogs(RecordedPrompt::Kind::MessageBox);
}

QList<RecordedPrompt> ScriptedPrompts::dialogs(RecordedPrompt::Kind kind) const
{
    QList<RecordedPrompt> out;
    for (const RecordedPrompt& p : calls_)
        if (p.kind == kind)
            out.append(p);
    return out;
}

// Counts only message-box records, detailed info boxes included; a match must be exact and
// case-sensitive.
int ScriptedPrompts::count(const QString& text) const
{
    int n = 0;
    for (const RecordedPrompt& p : calls_)
        if (p.kind == RecordedPrompt::Kind::MessageBox && p.text == text)
            ++n;
    return n;
}

int ScriptedPrompts::countContaining(const QString& fragment) const
{
    int n = 0;
    for (const RecordedPrompt& p : calls_)
        if (p.kind == RecordedPrompt::Kind::MessageBox && p.text.contains(fragment))
            ++n;
    return n;
}

// Walks backwards to the newest message box. When there is none, the default RecordedPrompt also
// has Kind::MessageBox, so callers tell it apart only by its empty text.
RecordedPrompt ScriptedPrompts::last() const
{
    for (auto it = calls_.crbegin(); it != calls_.crend(); ++it)
        if (it->kind == RecordedPrompt::Kind::MessageBox)
            return *it;
    return {};
}

QStringList ScriptedPrompts::boxTexts() const
{
    QStringList out;
    for (const RecordedPrompt& p : calls_)
        if (p.kind == RecordedPrompt::Kind::MessageBox)
            out.append(p.text);
    return out;
}

QStringList ScriptedPrompts::shellOpened() const
{
    QStringList out;
    for (const RecordedPrompt& p : calls_)
        if (p.kind == RecordedPrompt::Kind::ShellOpen)
            out.append(p.text);
    return out;
}

// isQuestion is true only for message boxes with buttons other than Ok, so unscripted input boxes
// and file, colour or font dialogs are not counted here.
int ScriptedPrompts::unexpectedQuestions() const
{
    int n = 0;
    for (const RecordedPrompt& p : calls_)
        if (p.isQuestion() && p.unscripted)
            ++n;
    return n;
}

// onPrompt_ is kept; shellOpen goes back to succeeding.
void ScriptedPrompts::clear()
{
    calls_.clear();
    answers_.clear();
    inputs_.clear();
    fileNames_.clear();
    directories_.clear();
    colors_.clear();
    fonts_.clear();
    shellOpenResult_ = true;
}

// The callback receives the stored copy, so calls() already includes it; the answer is fixed but
// has not yet been returned to the caller.
void ScriptedPrompts::record(RecordedPrompt prompt)
{
    calls_.append(prompt);
    if (onPrompt_)
        onPrompt_(calls_.last());
}

PromptAnswer ScriptedPrompts::messageBox(const QString& text, const QString& title, PromptIcon icon,
                                         PromptButtons buttons, QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::MessageBox;
    p.text = text;
    p.title = title;
    p.icon = icon;
    p.buttons = buttons;
    // Example: with Yes queued, an OK-only info box followed by a Yes/No question gives Ok to the
    // box and Yes to the question.
    if (buttons == PromptButtons::Ok) {
        p.answer = PromptAnswer::Ok;
    } else if (!answers_.isEmpty()) {
        p.answer = answers_.dequeue();
    } else {
        // Any button set other than OkCancel, YesNoCancel for instance, gets No.
        p.answer = buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel : PromptAnswer::No;
        p.unscripted = true;
    }
    // Taken before the move, which leaves p unusable.
    const PromptAnswer answer = p.answer;
    record(std::move(p));
    return answer;
}

void ScriptedPrompts::detailedInfoBox(const QString& text, const QString& title, const QString& details, QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::MessageBox;
    p.text = text;
    p.title = title;
    p.icon = PromptIcon::Information;
    p.buttons = PromptButtons::Ok;
    p.detail = details;
    record(std::move(p));
}

std::optional<QString> ScriptedPrompts::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText, QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::InputBox;
    p.text = prompt;
    p.title = title;
    p.detail = defaultText;
    std::optional<QString> answer;
    if (!inputs_.isEmpty())
        answer = inputs_.dequeue();
    else
        p.unscripted = true;
    // A queued std::nullopt answers Cancel but is not marked unscripted, since it was scripted.
    p.answer = answer ? PromptAnswer::Ok : PromptAnswer::Cancel;
    p.result = answer.value_or(QString());
    record(std::move(p));
    return answer;
}

// Open and save dialogs share this queue, so queued names are used in the order the dialogs come,
// whatever their kind. A queued empty name answers Cancel without setting unscripted.
QString ScriptedPrompts::nextFileName(RecordedPrompt& p)
{
    if (!fileNames_.isEmpty())
        p.result = fileNames_.dequeue();
    else
        p.unscripted = true;
    p.answer = p.result.isEmpty() ? PromptAnswer::Cancel : PromptAnswer::Ok;
    return p.result;
}

QString ScriptedPrompts::openFileName(const QString& title, const QString& directory, const QString& filter,
                                      QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::OpenFile;
    // The title also goes into text, so text-based lookups match dialogs by title.
    p.text = p.title = title;
    p.detail = directory;
    p.filter = filter;
    const QString name = nextFileName(p);
    record(std::move(p));
    return name;
}

QString ScriptedPrompts::saveFileName(const QString& title, const QString& suggested, const QString& filter,
                                      QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::SaveFile;
    p.text = p.title = title;
    p.detail = suggested;
    p.filter = filter;
    const QString name = nextFileName(p);
    record(std::move(p));
    return name;
}

QString ScriptedPrompts::directory(const QString& title, const QString& start, QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::Directory;
    p.text = p.title = title;
    p.detail = start;
    // Folder dialogs have their own queue, apart from file names; an empty result answers Cancel.
    if (!directories_.isEmpty())
        p.result = directories_.dequeue();
    else
        p.unscripted = true;
    p.answer = p.result.isEmpty() ? PromptAnswer::Cancel : PromptAnswer::Ok;
    const QString dir = p.result;
    record(std::move(p));
    return dir;
}

std::optional<QColor> ScriptedPrompts::color(const QColor& initial, QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::Color;
    // The initial colour is recorded by its QColor::name() text.
    p.detail = initial.name();
    std::optional<QColor> answer;
    if (!colors_.isEmpty())
        answer = colors_.dequeue();
    else
        p.unscripted = true;
    p.answer = answer ? PromptAnswer::Ok : PromptAnswer::Cancel;
    p.result = answer ? answer->name() : QString();
    record(std::move(p));
    return answer;
}

std::optional<QFont> ScriptedPrompts::font(const QFont& initial, QWidget*)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::Font;
    p.detail = initial.toString();
    std::optional<QFont> answer;
    if (!fonts_.isEmpty())
        answer = fonts_.dequeue();
    else
        p.unscripted = true;
    p.answer = answer ? PromptAnswer::Ok : PromptAnswer::Cancel;
    p.result = answer ? answer->toString() : QString();
    record(std::move(p));
    return answer;
}

bool ScriptedPrompts::shellOpen(const QString& urlOrPath)
{
    RecordedPrompt p;
    p.kind = RecordedPrompt::Kind::ShellOpen;
    p.text = urlOrPath;
    // No queue is used: every call returns the value last given to setShellOpenResult, true by
    // default.
    p.answer = shellOpenResult_ ? PromptAnswer::Ok : PromptAnswer::Cancel;
    const bool ok = shellOpenResult_;
    record(std::move(p));
    return ok;
}

// own_ is declared before installed_, so it is built first and destroyed after installed_, and it
// outlives the installation that refers to it. With a caller's replacement, own_ still exists but
// is never installed.
PromptsScope::PromptsScope() : installed_(own_) {}

PromptsScope::PromptsScope(Prompts& replacement) : installed_(replacement) {}

PromptsScope::~PromptsScope() = default;

}  // namespace wren::test
