#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QPainter;

// A number in digits of equal width, its size grown with the text; on one line, shrinking to
// 60 % before it is cut.
class NumericText : public QWidget {
    Q_OBJECT
public:
    NumericText(const QString &value, double size, QFont::Weight weight, const QColor &tint,
                QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setTint(const QColor &tint);
    QString value() const { return value_; }
    // The font at the current text scaling (size × scaleUnit / 100).
    QFont font() const;
    // The font actually drawn at a width: shrunk down to 60 % when the value is too wide.
    QFont fittedFont(double width) const;
    static double scaleUnit();
    // Draws `value` as the widget would in `rect` (for delegates that paint many at once).
    static void paint(QPainter &painter, const QRectF &rect, const QString &value, double size,
                      QFont::Weight weight, const QColor &tint, Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString value_;
    double size_;
    QFont::Weight weight_;
    QColor tint_;
};
