/*
 * Places the library's windows and keeps the send form's size and position. CentreOnWindow picks
 * the owner's visible window or the primary screen's free area. The twip conversions use the
 * widget's logical horizontal DPI. The read and write functions keep four integers as strings
 * under the Mail group of an INI file that WSToolsSettingsFile locates.
 */
#include "usertools/forms/windowplace.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace wren {

namespace {

const QString MailSection = QStringLiteral("Mail");

int Dpi(const QWidget* widget)
{
    // A null widget or a non-positive DPI falls back to 96.
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return dpi > 0 ? dpi : 96;
}

}  // namespace

void CentreOnWindow(QWidget* form, const QWidget* owner)
{
    QRect area;
    if (owner && owner->window()->isVisible())
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // An empty area, for example with no owner and no screen, leaves the window where it is.
    if (area.isEmpty())
        return;
    const QSize size = form->frameGeometry().size();
    form->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

int TwipsToPixelsFor(const QWidget* widget, int twips)
{
    // 1440 twips make an inch: 1440 twips at 96 DPI give 96 pixels. Integer division truncates, so
    // 14 twips give 0.
    return twips * Dpi(widget) / 1440;
}

int PixelsToTwipsFor(const QWidget* widget, int pixels)
{
    // 100 pixels at 96 DPI give 1500 twips.
    return pixels * 1440 / Dpi(widget);
}

QString WSToolsSettingsFile()
{
    const QString overridden = qEnvironmentVariable("WSTOOLS_SETTINGS");
    if (!overridden.isEmpty())
        return overridden;
    // The environment variable, when it is set, replaces the standard config location.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Vantrix/WSTools.conf"));
}

MailWindowPlace ReadMailWindowPlace()
{
    QSettings s(WSToolsSettingsFile(), QSettings::IniFormat);
    s.beginGroup(MailSection);
    MailWindowPlace p;
    // A missing key reads as empty text, which toInt turns into 0.
    p.Width = s.value(QStringLiteral("Width")).toString().toInt();
    p.Height = s.value(QStringLiteral("Height")).toString().toInt();
    p.Top = s.value(QStringLiteral("Top")).toString().toInt();
    p.Left = s.value(QStringLiteral("Left")).toString().toInt();
    return p;
}

void WriteMailWindowPlace(const MailWindowPlace& p)
{
    QSettings s(WSToolsSettingsFile(), QSettings::IniFormat);
    s.beginGroup(MailSection);
    s.setValue(QStringLiteral("Width"), QString::number(p.Width));
    s.setValue(QStringLiteral("Height"), QString::number(p.Height));
    s.setValue(QStringLiteral("Top"), QString::number(p.Top));
    s.setValue(QStringLiteral("Left"), QString::number(p.Left));
}

}  // namespace wren
