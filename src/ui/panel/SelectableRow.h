#pragma once

#include "ui/design/RowHeights.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
struct DesignEnv;

// One port row of the list layout, as plain values: what the row shows, never what a click does.
struct SelectableRow {
    qint64 number = 0;
    QString title;
    std::optional<QString> detail;
    bool detailIsReported = true;
    std::optional<bool> signal;
    bool isCurrent = false;
    bool isPending = false;
    bool locked = false;
    QColor tint;
    bool hasDoubleTap = false;
    bool hasBadge = false;

    // The row's ground: pending tint 18 %, current tint 12 %, hover the quaternary fill at 60 %,
    // else clear.
    static QColor rowFill(const SelectableRow &row, bool hovering, const DesignEnv &env);
    // The checkmark at the trailing end: a current row without a detail line of its own.
    bool showsCheckmark() const { return isCurrent && !detail && detailIsReported; }

    // Geometry inside a row rectangle, at the current text size.
    static QRectF chipRect(const QRectF &row);
    static QRectF badgeRect(const QRectF &row);
    // The title as laid out `width` wide: wrapped onto the lines it needs at the largest text
    // sizes, else one line that shrinks to as little as 80 % before it is cut. It keeps the height
    // of its full size.
    struct Title {
        QFont font;
        QString text;
        double height = 0;
        bool wraps = false;
    };
    Title titleIn(double width) const;
    // The height of a title laid out `width` wide: one line's at every text size but the largest,
    // whatever the title (a long one shrinks or is cut), and the lines it wraps onto at those.
    static double titleHeight(const QString &title, double width);

    // A row whose title takes one line.
    static double height();
    // The row laid out `width` wide: taller when its title wraps at the largest text sizes.
    double height(double width) const;
    // The same, the title measured by `titles` under the row's `key` only when its height depends
    // on its text and that text or its width changed since the last measure.
    double height(double width, RowHeights<int> &titles, int key) const;
    static constexpr double cornerRadius = 11;

    // `hover` is how far the hover ground has faded in, 0 to 1.
    void paint(QPainter &painter, const QRectF &rect, double hover, const DesignEnv &env) const;

    bool operator==(const SelectableRow &) const = default;
};
