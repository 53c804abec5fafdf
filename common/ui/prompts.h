// The one door through which every message box, question, input box, file
// dialog and "open with the system" call passes. Code calls prompts(); what
// answers is installed explicitly: main() installs the message boxes
// (WidgetPrompts), tests a scripted implementation that records each box and
// answers from a queue. Only QtCore and QtGui here, so plain routines may
// report through it.
//
// The door is one per program or shared library: a plugin that links this
// library has a door of its own, which answers non-interactively until its
// host hands over its prompts (&prompts()) through the plugin's interface and
// the plugin installs them with setPrompts. Then host and plugin show the
// same boxes, and a test's script records both.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace wren {

enum class PromptIcon { None, Information, Question, Warning, Critical };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

class Prompts {
public:
    virtual ~Prompts();

    // A modal message box. title empty: the program's title.
    virtual PromptAnswer messageBox(const QString& text, const QString& title,
                                    PromptIcon icon = PromptIcon::Information,
                                    PromptButtons buttons = PromptButtons::Ok, QWidget* parent = nullptr) = 0;
    // An information box with OK whose detailed text the user can unfold
    // (the path and the reason of a failure). Implementations without a place
    // for details show the plain box.
    virtual void detailedInfoBox(const QString& text, const QString& title, const QString& details,
                                 QWidget* parent = nullptr);

    // An input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText = {}, QWidget* parent = nullptr) = 0;

    // Common dialogs; an empty result (or nullopt) means cancelled.
    virtual QString openFileName(const QString& title, const QString& directory, const QString& filter,
                                 QWidget* parent = nullptr) = 0;
    virtual QString saveFileName(const QString& title, const QString& suggested, const QString& filter,
                                 QWidget* parent = nullptr) = 0;
    virtual QString directory(const QString& title, const QString& start, QWidget* parent = nullptr) = 0;
    virtual std::optional<QColor> color(const QColor& initial, QWidget* parent = nullptr) = 0;
    virtual std::optional<QFont> font(const QFont& initial, QWidget* parent = nullptr) = 0;

    // Opens a URL or a local file with the system's handler.
    virtual bool shellOpen(const QString& urlOrPath) = 0;
};

// The installed prompts; before anything is installed (and after
// setPrompts(nullptr)) a non-interactive implementation that writes each box
// to standard error and answers it with the choice that changes nothing.
Prompts& prompts();
// Installs the prompts every later call answers with; nullptr goes back to
// the non-interactive ones. The caller keeps ownership.
void setPrompts(Prompts* installed);

// Installs prompts for its lifetime and then puts back what was installed
// before (main() with the message boxes, a test with its script).
class InstalledPrompts {
public:
    explicit InstalledPrompts(Prompts& installed);
    ~InstalledPrompts();
    InstalledPrompts(const InstalledPrompts&) = delete;
    InstalledPrompts& operator=(const InstalledPrompts&) = delete;

private:
    Prompts* previous_;
};

// Shorthand for the common case: an information box with OK.
inline void InfoBox(const QString& text, const QString& title, QWidget* parent = nullptr)
{
    prompts().messageBox(text, title, PromptIcon::Information, PromptButtons::Ok, parent);
}
// A question with Yes and No and the question icon; true for Yes.
inline bool AskYesNo(const QString& text, const QString& title, QWidget* parent = nullptr)
{
    return prompts().messageBox(text, title, PromptIcon::Question, PromptButtons::YesNo, parent) ==
           PromptAnswer::Yes;
}

}  // namespace wren
