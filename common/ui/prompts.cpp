/*
 * Keeps the one installed Prompts pointer for this program or library and the fallback it answers
 * with when none is installed. prompts() reads the pointer at each call; setPrompts and
 * InstalledPrompts both overwrite it, and neither takes ownership. InstalledPrompts remembers what
 * was installed when it was built and writes that back when destroyed, so nested ones unwind in
 * reverse order.
 */
#include "common/ui/prompts.h"

#include <QCoreApplication>

#include <cstdio>

namespace wren {

namespace {

// Until prompts are installed (tools, tests that need no windows): nothing
// interactive, every box goes to stderr and gets the answer that changes
// nothing: Ok for a plain box, Cancel where it is offered, else No.
class NonInteractivePrompts final : public Prompts {
public:
    PromptAnswer messageBox(const QString& text, const QString& title, PromptIcon, PromptButtons buttons,
                            QWidget*) override
    {
        // An empty title shows the application name, as the real boxes would.
        const QString shownTitle = title.isEmpty() ? QCoreApplication::applicationName() : title;
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(shownTitle), qUtf8Printable(text));
        switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::OkCancel:
        case PromptButtons::YesNoCancel:
            return PromptAnswer::Cancel;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        }
        // Reached only for a value outside the enumeration.
        return PromptAnswer::Cancel;
    }
    void detailedInfoBox(const QString& text, const QString& title, const QString& details, QWidget*) override
    {
        messageBox(text, title, PromptIcon::Information, PromptButtons::Ok, nullptr);
        // The details follow the box's own line on standard error.
        std::fprintf(stderr, "%s\n", qUtf8Printable(details));
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString&, QWidget*) override
    {
        std::fprintf(stderr, "%s: %s (no input possible)\n", qUtf8Printable(title), qUtf8Printable(prompt));
        return std::nullopt;
    }
    // The empty string is the cancelled answer for the file dialogs.
    QString openFileName(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString directory(const QString&, const QString&, QWidget*) override { return {}; }
    std::optional<QColor> color(const QColor&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> font(const QFont&, QWidget*) override { return std::nullopt; }
    bool shellOpen(const QString&) override { return false; }
};

// Not owned; null means the fallback answers.
Prompts* g_installed = nullptr;

Prompts& NonInteractive()
{
    // Constructed on first use and shared by every later call.
    static NonInteractivePrompts fallback;
    return fallback;
}

}  // namespace

Prompts::~Prompts() = default;

void Prompts::detailedInfoBox(const QString& text, const QString& title, const QString&, QWidget* parent)
{
    messageBox(text, title, PromptIcon::Information, PromptButtons::Ok, parent);
}

Prompts& prompts()
{
    return g_installed ? *g_installed : NonInteractive();
}

void setPrompts(Prompts* installed)
{
    g_installed = installed;
}

InstalledPrompts::InstalledPrompts(Prompts& installed) : previous_(g_installed)
{
    g_installed = &installed;
}

InstalledPrompts::~InstalledPrompts()
{
    g_installed = previous_;
}

}  // namespace wren
