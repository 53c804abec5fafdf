// Small helpers every window uses: centring a window, the busy pointer, and
// labels that show a value.
#pragma once

#include <QRect>

class QColor;
class QLabel;
class QScreen;
class QString;
class QWidget;

namespace wren {

// Where a window opens: its wanted place and size, made at least `needed` and
// kept inside `available` (the available area of its screen), moved back onto
// it when it would stick out.
QRect FitWindow(const QRect& wanted, const QSize& needed, const QRect& available);
// The screen a window placed at `rect` is on: the one under its centre, else
// under its top-left corner, else the primary screen.
QScreen* ScreenFor(const QRect& rect);

// Centres a window on its screen (or the primary screen).
void CentreForm(QWidget* form);
// Centres a window on the window of its parent widget, kept inside the
// available area of that window's screen; on the screen (as CentreForm) when
// it has none.
void CentreOnOwner(QWidget* form);

// The hourglass pointer. ShowBusy may be called several times; ShowIdle
// restores the normal pointer however many times ShowBusy ran.
void ShowBusy();
void ShowIdle();
// True while the busy pointer set by ShowBusy is showing.
bool IsBusy();

// A label that shows a value: its accessible name says what it is (set
// once); ShowValue puts the value on screen and hands it to screen readers as
// the description.
void NameValueLabel(QLabel* label, const QString& what);
void ShowValue(QLabel* label, const QString& value);

// The contrast ratio of two colours as the WCAG defines it, from 1 (the same)
// to 21 (black on white); body text reads well from 4.5.
double ContrastRatio(const QColor& a, const QColor& b);
// Gives a panel the classic look's background tint when the text colour of
// its palette reads on it; otherwise (light text of a dark desktop on a pale
// tint) the panel keeps the palette's own colours.
void TintPanel(QWidget* panel, const QColor& tint);
// Gives a widget a text colour of its own when it reads on the background of
// its palette; otherwise the palette's text colour stays.
void TintText(QWidget* widget, const QColor& colour);

// Shows the busy pointer for its lifetime. Ending it undoes one ShowBusy; when
// something in between already called ShowIdle it does nothing.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    unsigned generation_;
};

}  // namespace wren
