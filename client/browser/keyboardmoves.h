// An item view that tells when the user moved its current item with the
// keyboard. Nothing else counts as a move: not a click, not the first focus
// (which makes the first row current), not a reload or a change made by code.
#pragma once

#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <functional>

namespace wren {

template <class View>
class KeyboardMoveView : public View {
public:
    using View::View;

    // Called after a key press made another item current.
    std::function<void()> keyboardMoved;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QPersistentModelIndex before = this->currentIndex();
        View::keyPressEvent(event);
        const QModelIndex after = this->currentIndex();
        if (after.isValid() && after != before && keyboardMoved)
            keyboardMoved();
    }
};

}  // namespace wren
