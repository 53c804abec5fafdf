// Small helpers every window uses: centring a window and the busy pointer.
#pragma once

class QWidget;

namespace wren {

// Centres a window on its screen (or the primary screen).
void CentreForm(QWidget* form);
// Centres a window on the window of its parent widget; on the screen (as
// CentreForm) when it has none.
void CentreOnOwner(QWidget* form);

// The hourglass pointer. ShowBusy may be called several times; ShowIdle
// restores the normal pointer however many times ShowBusy ran.
void ShowBusy();
void ShowIdle();
// True while the busy pointer set by ShowBusy is showing.
bool IsBusy();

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
