// The prompts of a program with windows: Qt's message boxes and standard
// dialogs. main() installs them (InstalledPrompts).
#pragma once

#include "common/ui/prompts.h"

namespace wren {

// Message boxes default to their first button (OK, Yes), as the program's
// boxes always have; Escape answers Cancel, or No when there is no Cancel.
// An empty title becomes the program's name.
class WidgetPrompts final : public Prompts {
public:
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
};

}  // namespace wren
