#include "ui/design/LayoutSubview.h"

#include "ui/design/RouterCard.h"

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

#include <cmath>
#include <limits>

namespace {

constexpr double unboundedLength = std::numeric_limits<double>::infinity();

double unbounded(int length)
{
    return length >= QWIDGETSIZE_MAX ? unboundedLength : length;
}

int pixels(double length)
{
    if (!std::isfinite(length))
        return length > 0 ? QWIDGETSIZE_MAX : 0;
    return static_cast<int>(std::clamp(std::round(length), 0.0, double(QWIDGETSIZE_MAX)));
}

} // namespace

double ItemSubview::width(const ProposedSize &proposal) const
{
    if (!proposal.width || std::isnan(*proposal.width))
        return item_->sizeHint().width();
    const double minimum = item_->minimumSize().width();
    const double maximum = unbounded(item_->maximumSize().width());
    return std::clamp(*proposal.width, minimum, std::max(minimum, maximum));
}

double ItemSubview::minimumHeight(double width) const
{
    QWidget *widget = item_->widget();
    // A card's rows that wrap are as low as the width lets them be: its least height is the one
    // for the width, not the width-blind one that would hold it taller than what it holds.
    const bool card = qobject_cast<const RouterCard *>(widget) && item_->hasHeightForWidth();
    double minimum = card ? widget->minimumHeight() : item_->minimumSize().height();
    if (!item_->hasHeightForWidth())
        return minimum;
    if (widget && widget->layout())
        return std::max(minimum, double(widget->layout()->totalMinimumHeightForWidth(pixels(width))));
    return std::max(minimum, double(item_->minimumHeightForWidth(pixels(width))));
}

double ItemSubview::maximumHeight(double width) const
{
    const double most = unbounded(item_->maximumSize().height());
    // A card stands at the top of its room as tall as what it holds: more room is of no use to it.
    if (const auto *card = qobject_cast<const RouterCard *>(item_->widget()))
        return std::min(most, double(card->wholeHeightForWidth(pixels(width))));
    return most;
}

QSizeF ItemSubview::sizeThatFits(const ProposedSize &proposal) const
{
    const double w = width(proposal);
    const double minimum = minimumHeight(w);
    const double maximum = std::max(minimum, maximumHeight(w));
    if (!proposal.height || std::isnan(*proposal.height)) {
        const double natural =
            item_->hasHeightForWidth() ? item_->heightForWidth(pixels(w)) : item_->sizeHint().height();
        return {w, std::clamp(natural, minimum, maximum)};
    }
    return {w, std::clamp(*proposal.height, minimum, maximum)};
}

void ItemSubview::place(const QPointF &topLeading, const ProposedSize &proposal)
{
    // Edges are rounded, not the origin and the size one by one: two halves rounded up would push
    // the far edge a pixel past the space the parent gave, clipping a card's border.
    const QSizeF size = sizeThatFits(proposal);
    const int left = pixels(topLeading.x());
    const int top = pixels(topLeading.y());
    const int right = pixels(topLeading.x() + size.width());
    const int bottom = pixels(topLeading.y() + size.height());
    item_->setGeometry(QRect(left, top, right - left, bottom - top));
}
