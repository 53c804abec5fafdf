/*
 * Draws every tree and list picture in code with QPainter on a transparent 32-pixel square and
 * hands it out as a QIcon. TreePicture and ListPicture each keep a function-static hash keyed by
 * the enum's integer value, so a picture is drawn on its first request and the same icon is
 * returned after that. The drawing helpers share one coordinate frame of 0 to 32, which
 * ProgramIcon reuses on a 64-pixel pixmap by scaling the painter by two.
 */
#include "client/messages/pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace wren {
namespace {

// Every helper's coordinates are literal numbers in this 32 by 32 frame, so changing this size
// alone would not move or scale the drawings.
constexpr int kSize = 32;  // drawn large, scaled down by the views

QPixmap blank()
{
    QPixmap pm(kSize, kSize);
    // A new QPixmap's pixels are undefined, so it is cleared to transparent before anything is
    // drawn.
    pm.fill(Qt::transparent);
    return pm;
}

void drawEnvelope(QPainter& p, const QColor& body, bool open)
{
    // The body spans x 3 to 29 and y 9 to 26; the open flap rises to y 2 above the centre, and the
    // fold lines meet at y 18.
    const QRectF r(3, 9, 26, 17);
    p.setPen(QPen(QColor(60, 60, 60), 1.6));
    p.setBrush(body);
    if (open) {
        QPainterPath flap;
        flap.moveTo(r.left(), r.top());
        flap.lineTo(r.center().x(), r.top() - 7);
        flap.lineTo(r.right(), r.top());
        // The flap is drawn before the body so that the rectangle covers the flap's lower edge.
        p.drawPath(flap);
    }
    p.drawRect(r);
    QPainterPath v;
    v.moveTo(r.left(), r.top());
    v.lineTo(r.center().x(), r.top() + 9);
    v.lineTo(r.right(), r.top());
    // The fold is stroked without a brush, so it stays two lines over the body instead of a filled
    // triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
}

void drawClip(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 140), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath c;
    c.moveTo(24, 30);
    c.lineTo(24, 6);
    // The arc goes over the top of a 6 by 8 box, clockwise from its left side at 180 degrees to
    // its right side, joining the clip's two legs at x 24 and x 30.
    c.arcTo(QRectF(24, 2, 6, 8), 180, -180);
    c.lineTo(30, 26);
    p.drawPath(c);
}

void drawFolder(QPainter& p, const QColor& colour, bool open)
{
    p.setPen(QPen(colour.darker(160), 1.6));
    p.setBrush(colour.darker(115));
    p.drawRoundedRect(QRectF(2, 7, 12, 6), 2, 2);
    p.drawRect(QRectF(2, 10, 28, 18));
    if (open) {
        p.setBrush(colour.lighter(120));
        // An open folder gets a lighter front panel that slants from y 15 down to the folder's
        // bottom edge at y 28.
        QPolygonF front{{6, 15}, {31, 15}, {28, 28}, {2, 28}};
        p.drawPolygon(front);
    }
}

void drawDot(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The dot fills the lower-right corner, x 19 to 31, over whatever was drawn before it.
    p.drawEllipse(QRectF(19, 17, 12, 12));
}

QPixmap makeTree(TreePic picture)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // There is no default case: a value outside the listed ones leaves the pixmap blank.
    switch (picture) {
    case TreePic::Root:
        drawFolder(p, QColor(230, 190, 80), false);
        break;
    case TreePic::Conference:
        drawFolder(p, QColor(120, 160, 220), false);
        break;
    case TreePic::ConferenceOpen:
        drawFolder(p, QColor(120, 160, 220), true);
        break;
    case TreePic::SelectedConferences:
        drawFolder(p, QColor(120, 160, 220), false);
        p.setPen(QPen(QColor(20, 120, 20), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 19), QPointF(16, 24));
        p.drawLine(QPointF(16, 24), QPointF(25, 13));
        break;
    case TreePic::Search:
        p.setPen(QPen(QColor(50, 50, 50), 3));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(4, 4, 17, 17));
        p.setPen(QPen(QColor(90, 60, 30), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        break;
    case TreePic::Inbox:
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        p.setBrush(QColor(250, 235, 170));
        p.drawRect(QRectF(3, 14, 26, 13));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(8, 5, 16, 12));
        p.setBrush(QColor(230, 200, 90));
        p.drawRect(QRectF(3, 19, 26, 8));
        break;
    case TreePic::DeletedMail:
        p.setPen(QPen(QColor(70, 70, 70), 1.6));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(6, 9, 20, 20));
        p.drawRect(QRectF(4, 5, 24, 4));
        p.drawLine(QPointF(12, 13), QPointF(12, 26));
        p.drawLine(QPointF(16, 13), QPointF(16, 26));
        p.drawLine(QPointF(20, 13), QPointF(20, 26));
        break;
    case TreePic::SentMail:
        drawEnvelope(p, QColor(255, 255, 255), false);
        p.setPen(QPen(QColor(20, 130, 20), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 22), QPointF(28, 8));
        p.drawLine(QPointF(28, 8), QPointF(20, 8));
        p.drawLine(QPointF(28, 8), QPointF(28, 16));
        break;
    }
    return pm;
}

QPixmap makeList(ListPic picture)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Values 1 and 3 to 8 are drawn; any other value, 2 among them, gives a blank picture.
    switch (picture) {
    case ListPic::NewMail:  // new mail found by a scan
        drawEnvelope(p, QColor(255, 230, 120), false);
        drawDot(p, QColor(220, 40, 40));
        break;
    case ListPic::Read:  // read
        drawEnvelope(p, QColor(235, 235, 235), true);
        break;
    case ListPic::Unread:  // unread
        drawEnvelope(p, QColor(255, 230, 120), false);
        break;
    case ListPic::DeletedMail:  // deleted-mail conference
        drawEnvelope(p, QColor(200, 200, 200), true);
        p.setPen(QPen(QColor(200, 30, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 16), QPointF(28, 28));
        p.drawLine(QPointF(28, 16), QPointF(18, 28));
        break;
    case ListPic::SentMail:  // sent-mail conference
        drawEnvelope(p, QColor(235, 245, 255), false);
        p.setPen(QPen(QColor(20, 130, 20), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 24), QPointF(29, 12));
        p.drawLine(QPointF(29, 12), QPointF(22, 12));
        p.drawLine(QPointF(29, 12), QPointF(29, 19));
        break;
    case ListPic::AttachmentRead:  // attachment, read
        drawEnvelope(p, QColor(235, 235, 235), true);
        drawClip(p);
        break;
    case ListPic::AttachmentUnread:  // attachment, unread
        drawEnvelope(p, QColor(255, 230, 120), false);
        drawClip(p);
        break;
    }
    return pm;
}

}  // namespace

QIcon TreePicture(TreePic picture)
{
    // Created on the first call and kept for the rest of the program; the key is the enum value as
    // an integer.
    static QHash<int, QIcon> cache;
    auto it = cache.find(int(picture));
    if (it == cache.end())
        it = cache.insert(int(picture), QIcon(makeTree(picture)));
    return *it;
}

QIcon ListPicture(ListPic picture)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(int(picture));
    if (it == cache.end())
        it = cache.insert(int(picture), QIcon(makeList(picture)));
    return *it;
}

QIcon ProgramIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 160));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // Doubling the scale maps the envelope's 32-unit frame onto the 64-pixel rounded square drawn
    // before it.
    p.scale(2, 2);
    drawEnvelope(p, QColor(255, 240, 180), false);
    return QIcon(pm);
}

}  // namespace wren
