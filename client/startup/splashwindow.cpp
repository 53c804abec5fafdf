/*
 * Builds the start-up splash: a fixed-size dialog whose framed content shows a logo painted at run
 * time, the program name, version and platform, and a green-on-black status line. A Close button
 * starts hidden. The status line and the button can be shown or hidden later, and each change
 * refits the window through fitSize. setStatus repaints and runs pending events at once, so new
 * text appears while start-up work holds the event loop. A mouse press anywhere, or the Close
 * button, closes the dialog.
 */
#include "client/startup/splashwindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/version.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// The logo: a letter in a blue tile with a small wren perched on it.
QPixmap DrawLogo(int size)
{
    // All coordinates are fractions of size, so the logo scales. With size 72 the corner radius is
    // 10.8, and the envelope spans 10.8 to 61.2 across and 27.36 to 59.04 down.
    QPixmap pixmap(size, size);
    // The transparent fill keeps the corners outside the rounded tile see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x3a, 0x6e));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.15, s * 0.15);

    const QRectF envelope(s * 0.15, s * 0.38, s * 0.70, s * 0.44);
    p.setBrush(Qt::white);
    p.drawRect(envelope);
    p.setPen(QPen(QColor(0x1f, 0x3a, 0x6e), s * 0.03));
    // The two flap lines meet on the envelope's centre line, 55% of its height down; at size 72
    // that is the point (36, 44.78).
    p.drawLine(envelope.topLeft(), QPointF(envelope.center().x(), envelope.top() + envelope.height() * 0.55));
    p.drawLine(envelope.topRight(), QPointF(envelope.center().x(), envelope.top() + envelope.height() * 0.55));

    // The wren: a round brown body with a cocked tail, on the envelope's edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9c, 0x5b, 0x2e));
    p.drawEllipse(QPointF(s * 0.52, s * 0.27), s * 0.12, s * 0.09);
    p.drawEllipse(QPointF(s * 0.65, s * 0.20), s * 0.06, s * 0.06);
    QPainterPath tail;
    tail.moveTo(s * 0.42, s * 0.26);
    tail.lineTo(s * 0.30, s * 0.10);
    tail.lineTo(s * 0.38, s * 0.28);
    tail.closeSubpath();
    p.drawPath(tail);
    // The beak and the eye are drawn after the head, so they sit on top of it.
    p.setBrush(QColor(0xe8, 0xa0, 0x20));
    QPainterPath beak;
    beak.moveTo(s * 0.70, s * 0.19);
    beak.lineTo(s * 0.79, s * 0.21);
    beak.lineTo(s * 0.70, s * 0.23);
    beak.closeSubpath();
    p.drawPath(beak);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(s * 0.665, s * 0.19), s * 0.012, s * 0.012);
    return pixmap;
}

// A text of the splash; `what` is what a screen reader calls it.
QLabel* MakeLabel(const QString& text, const QString& name, const QString& what, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    NameValueLabel(label, what);
    return label;
}

}  // namespace

// Qt::SplashScreen makes the dialog a splash-screen window; the title set below serves as its
// accessible name.
frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Starting Please Wait..."));
    setAccessibleName(windowTitle());

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);

    auto* logo = MakeLabel(QString(), QStringLiteral("imgLogo"), QStringLiteral("Logo"), frame);
    logo->setAccessibleDescription(QStringLiteral("WrenMSG logo"));
    logo->setPixmap(DrawLogo(72));

    auto* title = MakeLabel(QStringLiteral("WrenMSG"), QStringLiteral("lblTitle"), QStringLiteral("Program"), frame);
    QFont titleFont = title->font();
    titleFont.setPointSize(24);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* version = MakeLabel(QStringLiteral("Version ") + ProgramVersionText(), QStringLiteral("lblVersion"),
                              QStringLiteral("Version"), frame);
    auto* platform =
        MakeLabel(QStringLiteral("Platform: Linux"), QStringLiteral("lblPlatform"), QStringLiteral("Platform"), frame);

    status_ = MakeLabel(QStringLiteral("Starting up WrenMessage..."), QStringLiteral("lblStatus"),
                        QStringLiteral("Status"), frame);
    status_->setAlignment(Qt::AlignCenter);
    // Auto-fill is needed for the palette's black Window colour to be painted behind the text.
    status_->setAutoFillBackground(true);
    QPalette pal = status_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(0, 255, 0));
    status_->setPalette(pal);
    status_->setMinimumHeight(24);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(platform);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(texts, 1);

    close_ = new QPushButton(QStringLiteral("&Close"), frame);
    close_->setObjectName(QStringLiteral("cmdClose"));
    // The button stays hidden until setCloseButtonVisible(true). While it is hidden the layout
    // gives it no room, and fitSize shrinks the window to match.
    close_->hide();
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    auto* inner = new QVBoxLayout(frame);
    inner->addLayout(top);
    inner->addWidget(status_);
    inner->addWidget(close_, 0, Qt::AlignRight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The window is sized before it is centred, so the centre is worked out from the final size.
    fitSize();
    CentreForm(this);
}

void frmSplash::fitSize()
{
    // Activating the layout first makes sizeHint count widgets just shown or hidden. The window
    // never goes below 380 by 160: a hint of 300 by 140 gives 380 by 160, and one of 420 by 150
    // gives 420 by 160.
    layout()->activate();
    setFixedSize(sizeHint().expandedTo(QSize(380, 160)));
}

void frmSplash::setStatusVisible(bool visible)
{
    status_->setVisible(visible);
    fitSize();
}

void frmSplash::setCloseButtonVisible(bool visible)
{
    close_->setVisible(visible);
    fitSize();
}

void frmSplash::setStatus(const QString& text)
{
    ShowValue(status_, text);
    // repaint draws at once instead of waiting for the event loop, and processEvents lets the new
    // text reach the screen while the caller keeps working.
    status_->repaint();
    QCoreApplication::processEvents();
}

QString frmSplash::status() const
{
    return status_->text();
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from reaching a parent. Any press closes the splash, just as the
    // Close button does.
    event->accept();
    close();
}

}  // namespace wren
