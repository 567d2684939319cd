#pragma once

#include <QStaticText>

class QFont;
class QPainter;
class QRectF;
class QString;

// One line of a cell's text, elided to its width and laid out once: the route log's rows are
// painted again on every scroll and insert, and shaping their texts each time was most of the
// list's cost.
struct LaidText {
    QStaticText text;
    double width = 0;
    double height = 0;

    // The text as laid out before for the same font, width and elision, or laid out now.
    static const LaidText &of(const QString &value, const QFont &font, double width, Qt::TextElideMode elide);
    // Where QPainter::drawText puts one line centred vertically in `rect`, left or right aligned.
    void draw(QPainter &painter, const QRectF &rect, Qt::Alignment align) const;
};
