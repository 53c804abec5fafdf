/*
 * Implements each prompt with a Qt modal dialog: message boxes built from an icon and a button
 * set, text input, file and directory pickers, colour and font pickers, and opening a path or URL
 * with the desktop. Every titled dialog gets its title through ShownTitle. Prompts that can be
 * cancelled return std::nullopt on cancel, except the file and directory pickers, which return
 * Qt's empty string. Each call blocks in its dialog's own event loop until the dialog closes.
 */
#include "common/ui/widgetprompts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace wren {

namespace {

QString ShownTitle(const QString& title)
{
    // Only a truly empty title is replaced by the application name; a title of spaces is kept as
    // it is.
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QMessageBox::Icon ToBoxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    }
    // Reached only when icon holds a value outside the listed enumerators; such a value shows the
    // information icon.
    return QMessageBox::Information;
}

}  // namespace

PromptAnswer WidgetPrompts::messageBox(const QString& text, const QString& title, PromptIcon icon,
                                       PromptButtons buttons, QWidget* parent)
{
    // The box starts with no buttons, and the switch below adds the set that buttons names, along
    // with its default and Escape buttons.
    QMessageBox box(ToBoxIcon(icon), ShownTitle(title), text, QMessageBox::NoButton, parent);
    switch (buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        // With only OK, Escape also answers OK, so closing the box counts as acknowledging it.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // exec returns the code of the standard button that was clicked, and the escape button's code
    // when the box is closed with Escape.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        // Cancel and any other code land here and are mapped by button set. For example, a YesNo
        // box that returns anything but Yes or No still answers No, and an Ok box answers Ok.
        return buttons == PromptButtons::YesNo ? PromptAnswer::No
               : buttons == PromptButtons::Ok  ? PromptAnswer::Ok
                                               : PromptAnswer::Cancel;
    }
}

void WidgetPrompts::detailedInfoBox(const QString& text, const QString& title, const QString& details,
                                    QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, ShownTitle(title), text, QMessageBox::Ok, parent);
    box.setDetailedText(details);
    box.exec();
}

std::optional<QString> WidgetPrompts::inputBox(const QString& prompt, const QString& title,
                                               const QString& defaultText, QWidget* parent)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, ShownTitle(title), prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false only on cancel, so a confirmed empty string still comes back as a value,
    // distinct from std::nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetPrompts::openFileName(const QString& title, const QString& directory, const QString& filter,
                                    QWidget* parent)
{
    // An empty result means no file was chosen.
    return QFileDialog::getOpenFileName(parent, ShownTitle(title), directory, filter);
}

QString WidgetPrompts::saveFileName(const QString& title, const QString& suggested, const QString& filter,
                                    QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, ShownTitle(title), suggested, filter);
}

QString WidgetPrompts::directory(const QString& title, const QString& start, QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent, ShownTitle(title), start);
}

std::optional<QColor> WidgetPrompts::color(const QColor& initial, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // QColorDialog returns an invalid colour on cancel, which is mapped to std::nullopt.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> WidgetPrompts::font(const QFont& initial, QWidget* parent)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    // The font carries no cancel marker of its own, so ok decides.
    if (!ok)
        return std::nullopt;
    return chosen;
}

bool WidgetPrompts::shellOpen(const QString& urlOrPath)
{
    // Trimming first means input of only blanks returns false without calling the desktop.
    const QString target = urlOrPath.trimmed();
    if (target.isEmpty())
        return false;
    // An existing file or folder becomes an absolute file URL, so a relative path resolves against
    // the current directory. Anything else, such as a web address, goes through fromUserInput,
    // which supplies a scheme.
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                               : QUrl::fromUserInput(target);
    // An invalid URL returns false before openUrl is tried.
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace wren
