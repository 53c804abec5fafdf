/*
 * A sunken frame filled with one colour, whose #rrggbb name also serves as its accessible
 * description.
 */
#include "client/preferences/colourswatch.h"

#include <QPainter>

namespace wren {

ColourSwatch::ColourSwatch(const QString& accessibleName, QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAccessibleName(accessibleName);
    setColor(Qt::black);
}

void ColourSwatch::setColor(const QColor& color)
{
    color_ = color;
    setAccessibleDescription(color.name());
    update();
}

void ColourSwatch::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), color_);
    // The painter is closed before QFrame draws its frame, which opens its own painter on the
    // widget.
    painter.end();
    QFrame::paintEvent(event);
}

}  // namespace wren
