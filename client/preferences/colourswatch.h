// ColourSwatch: a small box filled with one colour, the value of a colour
// setting in the preferences.
#pragma once

#include <QColor>
#include <QFrame>

namespace wren {

class ColourSwatch : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor USER true)
public:
    explicit ColourSwatch(const QString& accessibleName, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {48, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::black;
};

}  // namespace wren
