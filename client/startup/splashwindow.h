// frmSplash: the small window shown while WrenMSG starts, with the program's
// name, version and a status line that the start-up steps update. The about
// box shows it again with the status line hidden and its close button shown.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace wren {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the text in the status line, repaints it and lets pending window
    // events run once, so the text is seen between long steps.
    void setStatus(const QString& text);
    QString status() const;

    // The status line and the close button (hidden at first); the window
    // takes the size of what it shows.
    void setStatusVisible(bool visible);
    void setCloseButtonVisible(bool visible);
    QPushButton* closeButton() const { return close_; }

protected:
    // A click anywhere on the splash closes it.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fitSize();

    QLabel* status_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace wren
