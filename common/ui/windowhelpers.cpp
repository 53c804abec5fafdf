/*
 * Places windows on screen, keeps one process-wide busy pointer, labels values for screen readers,
 * and applies colours only when text stays readable. CentreOnOwner builds a centred rectangle and
 * clamps it with FitWindow to the available area of the screen that ScreenFor picks. The busy
 * pointer shares three file-scope values: ShowBusy counts nesting and pushes at most one override
 * cursor, ShowIdle clears the count and bumps a generation, and BusyCursor compares that
 * generation in its destructor. TintPanel and TintText apply a colour only at a ContrastRatio of
 * 4.5 or more.
 */
#include "common/ui/windowhelpers.h"

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace wren {

namespace {

// The busy pointer: how many ShowBusy calls are outstanding, whether we put
// an override cursor up, and a count of ShowIdle calls so a BusyCursor can
// tell that its pointer was already restored.
int busyDepth = 0;
// Keeps ShowBusy to a single push however deep busyDepth gets, so one restore in RestoreIfPushed
// undoes it.
bool cursorPushed = false;
unsigned idleGeneration = 0;

bool HaveGuiApp()
{
    // Override cursors need a QGuiApplication, so this is false when there is no application or
    // only a plain QCoreApplication.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void RestoreIfPushed()
{
    if (cursorPushed && HaveGuiApp())
        QGuiApplication::restoreOverrideCursor();
    // Cleared even without a GUI application, so the next ShowBusy can push again.
    cursorPushed = false;
}

}  // namespace

QRect FitWindow(const QRect& wanted, const QSize& needed, const QRect& available)
{
    // The size is first grown to at least needed, then capped to the available size. Example:
    // wanted is 500,400 at 800x600 in a 1024x768 area. The right edge at 1299 moves to 1023,
    // giving left 224, and the bottom edge at 999 moves to 767, giving top 168.
    QRect r(wanted.topLeft(), wanted.size().expandedTo(needed));
    // An invalid area, as with no screen, skips all clamping.
    if (!available.isValid())
        return r;
    r.setSize(r.size().boundedTo(available.size()));
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    // Left and top are checked after right and bottom, so the top-left corner stays inside the
    // area.
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

QScreen* ScreenFor(const QRect& rect)
{
    if (QScreen* s = QGuiApplication::screenAt(rect.center()))
        return s;
    if (QScreen* s = QGuiApplication::screenAt(rect.topLeft()))
        return s;
    return QGuiApplication::primaryScreen();
}

void CentreForm(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    // Centres by integer division. Example: a 1920-wide screen and an 800-wide frame give left
    // 560.
    form->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void CentreOnOwner(QWidget* form)
{
    if (!form)
        return;
    QWidget* owner = form->parentWidget();
    if (!owner) {
        CentreForm(form);
        return;
    }
    // Uses the owner's top-level window, so a form whose parent is a child control still centres
    // on the whole window.
    const QRect area = owner->window()->frameGeometry();
    const QSize size = form->frameGeometry().size();
    // A window taller or wider than its owner stays on the owner's screen, so
    // that its title and top controls are never above the screen's edge.
    const QRect centred(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    const QScreen* screen = ScreenFor(area);
    // An empty needed size leaves the size as it is. With no screen the area is invalid, and the
    // centred spot is used unclamped.
    form->move(FitWindow(centred, {}, screen ? screen->availableGeometry() : QRect()).topLeft());
}

void NameValueLabel(QLabel* label, const QString& what)
{
    label->setAccessibleName(what);
    // Copies the label's current text, so call this after the first text is set.
    label->setAccessibleDescription(label->text());
}

void ShowValue(QLabel* label, const QString& value)
{
    label->setText(value);
    label->setAccessibleDescription(value);
}

namespace {

// Relative luminance of an sRGB colour.
double Luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

constexpr double kReadableContrast = 4.5;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // Adding 0.05 keeps black on black finite at 0.05/0.05 = 1; white on black gives 1.05/0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void TintPanel(QWidget* panel, const QColor& tint)
{
    QPalette pal = panel->palette();
    if (ContrastRatio(pal.color(QPalette::WindowText), tint) < kReadableContrast)
        return;
    pal.setColor(QPalette::Window, tint);
    panel->setPalette(pal);
    // Without autoFillBackground, the Window colour is not painted behind a plain widget.
    panel->setAutoFillBackground(true);
}

void TintText(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    if (ContrastRatio(colour, pal.color(QPalette::Window)) < kReadableContrast)
        return;
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

void ShowBusy()
{
    ++busyDepth;
    if (!cursorPushed && HaveGuiApp()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorPushed = true;
    }
}

void ShowIdle()
{
    // Resets rather than decrements, so any nesting ends at once.
    busyDepth = 0;
    // Outstanding BusyCursor objects see the new generation and leave busyDepth alone.
    ++idleGeneration;
    RestoreIfPushed();
}

bool IsBusy()
{
    return busyDepth > 0;
}

BusyCursor::BusyCursor()
{
    ShowBusy();
    generation_ = idleGeneration;
}

BusyCursor::~BusyCursor()
{
    // The destructor skips when ShowIdle ran since construction, or when the count is already
    // zero. Example: with two nested BusyCursors and ShowIdle called between them, both
    // destructors return and the depth stays 0.
    if (generation_ != idleGeneration || busyDepth == 0)
        return;
    if (--busyDepth == 0)
        RestoreIfPushed();
}

}  // namespace wren
