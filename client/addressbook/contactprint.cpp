/*
 * Turns the address book list into text lines and paints them on a paged device, one line per row.
 * A new page starts whenever the next line would run past the bottom of the current one.
 */
#include "client/addressbook/contactprint.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>

namespace wren {

namespace {

QFont TerminalFont(int points, bool bold)
{
    QFont font(QStringLiteral("Terminal"));
    font.setStyleHint(QFont::TypeWriter);
    // When no "Terminal" family is installed, the system fixed-pitch font is used, resized and
    // bolded the same way.
    if (!QFontDatabase::families().contains(font.family()))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace

QStringList ContactListLines(const QString& chooserText, const std::vector<PrintedContact>& rows)
{
    QStringList lines{QStringLiteral("Address Book [") + chooserText + u']', QString(39, u'-'), QString()};
    for (const PrintedContact& r : rows)
        lines << r.Name + u'\t' + r.Email + QStringLiteral("\t\t\t") + r.Data + u'\t' + r.Home;
    return lines;
}

bool PrintContactList(QPagedPaintDevice& device, const QString& chooserText, const std::vector<PrintedContact>& rows)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QStringList lines = ContactListLines(chooserText, rows);
    const QRectF page(QPointF(0, 0), QSizeF(device.width(), device.height()));
    qreal y = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const bool heading = i < 3;
        painter.setFont(TerminalFont(heading ? 12 : 9, heading));
        const QFontMetricsF metrics(painter.font(), &device);
        const qreal height = metrics.lineSpacing();
        // The y > 0 test keeps a line taller than a page from starting blank page after blank
        // page; such a line is drawn on the current page instead.
        if (y + height > page.height() && y > 0) {
            device.newPage();
            y = 0;
        }
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        // Tab stops fall every eight widths of "M" in the current font, so the tabbed columns of
        // rows in the same font line up.
        option.setTabStopDistance(metrics.horizontalAdvance(u'M') * 8);
        painter.drawText(QRectF(0, y, page.width(), height), lines[i], option);
        y += height;
    }
    return painter.end();
}

}  // namespace wren
