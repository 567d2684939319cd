#include "ui/routelog/RouteLogColumns.h"

#include <algorithm>
#include <cmath>

RouteLogColumns RouteLogColumns::layout(const QRectF &bounds, bool narrow, bool indented, double clockWidth,
                                        bool withoutWas)
{
    const bool was = !narrow && !withoutWas;
    RouteLogColumns c;
    const double top = bounds.top();
    const double height = bounds.height();
    const double whoWidth = narrow ? narrowWho : wideWho;
    const double labelMin = narrow ? narrowLabelMin : wideLabelMin;
    const double timeW = indented ? std::max(indentedTimeWidth, std::ceil(clockWidth)) : timeWidth;
    const double space = std::max(leastIndentSpace, indentSpace - (timeW - indentedTimeWidth));
    const double indentRoom = space + 1;
    // Fixed widths and the gaps between the columns: gutter, [indent], time, in, label, arrow, out,
    // label, [was], who.
    const int columns = (was ? 9 : 8) + (indented ? 1 : 0);
    const double fixed = gutterWidth + (indented ? indentRoom : 0) + timeW + inWidth + arrowWidth + outWidth +
        whoWidth + spacing * (columns - 1);
    const double free = std::max(0.0, bounds.width() - fixed);
    // The two labels share the free room (a third of it each while "was" is shown), never below
    // their least width; "was" takes what is left.
    const double label = std::max(labelMin, was ? free / 3 : free / 2);
    const double wasWidth = was ? std::max(0.0, free - 2 * label) : 0;

    double x = bounds.left();
    const auto take = [&](double width) {
        const QRectF r(x, top, width, height);
        x += width + spacing;
        return r;
    };
    c.gutter = x;
    take(gutterWidth);
    if (indented) {
        c.rule = x + space;
        take(indentRoom);
    }
    c.time = take(timeW);
    c.inNumber = take(inWidth);
    c.inLabel = take(label);
    c.arrow = take(arrowWidth);
    c.outNumber = take(outWidth);
    c.outLabel = take(label);
    if (was)
        c.was = take(wasWidth);
    c.who = QRectF(std::max(x, bounds.right() - whoWidth), top, whoWidth, height);
    return c;
}
