#pragma once

#include <QRectF>

// The route log's column table: route, press and lock rows and the column header share these
// positions, taken from the width alone so they line up without measuring each other. Columns
// stand 8 points apart; only the label columns and the "was" column take free room, and "was" is
// the first to give way.
struct RouteLogColumns {
    static constexpr double spacing = 8;
    static constexpr double gutterWidth = 3;
    static constexpr double timeWidth = 62;
    static constexpr double indentedTimeWidth = 38;
    static constexpr double indentSpace = 16; // before the 1-point rule
    static constexpr double leastIndentSpace = 4;
    static constexpr double inWidth = 36;
    static constexpr double arrowWidth = 14;
    static constexpr double outWidth = 40;
    static constexpr double wideWho = 140;
    static constexpr double narrowWho = 28;
    static constexpr double wideLabelMin = 90;
    static constexpr double narrowLabelMin = 48;
    // Below this sheet width rows take their narrow form.
    static constexpr double narrowBelow = 520;

    double gutter = 0;
    double rule = -1; // the indent rule's x; negative when not indented
    QRectF time, inNumber, inLabel, arrow, outNumber, outLabel, was, who;

    // Columns across `bounds` (leading and trailing insets already taken off). `clockWidth` is what
    // a clock text needs: an indented row's time column widens to hold it whole, taking the room
    // from the space before its rule first, so that the later columns stay where they are.
    // A row `withoutWas` (a lock row) has no "was" column: its two labels share all the free room.
    static RouteLogColumns layout(const QRectF &bounds, bool narrow, bool indented, double clockWidth = 0,
                                  bool withoutWas = false);
};
