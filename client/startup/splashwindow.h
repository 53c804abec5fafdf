// frmSplash: the small window shown while WrenMSG starts, with the program's
// name, version and a status line that the start-up steps update.
#pragma once

#include <QDialog>

class QLabel;

namespace wren {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the text in the status line, repaints it and lets pending window
    // events run once, so the text is seen between long steps.
    void setStatus(const QString& text);
    QString status() const;

protected:
    // A click anywhere on the splash closes it.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* status_ = nullptr;
};

}  // namespace wren
