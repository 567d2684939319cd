#include "ui/design/VTCardColumn.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace {

constexpr double unboundedHeight = std::numeric_limits<double>::infinity();

} // namespace

VTCardColumn::VTCardColumn(double spacing, QWidget *parent)
    : SubviewLayout(parent)
    , spacing_(spacing)
{ }

double VTCardColumn::gaps(size_t count) const
{
    return spacing_ * std::max<double>(0, double(count) - 1);
}

QSizeF VTCardColumn::sizeThatFits(const ProposedSize &proposal, Subviews subviews) const
{
    double width = 0;
    if (proposal.width) {
        width = *proposal.width;
    } else {
        for (LayoutSubview *child : subviews)
            width = std::max(width, child->sizeThatFits({}).width());
    }
    if (proposal.height && std::isfinite(*proposal.height))
        return {width, std::max(*proposal.height, minimumHeight(subviews, width))};
    double height = gaps(subviews.size());
    for (LayoutSubview *child : subviews)
        height += child->sizeThatFits({width, std::nullopt}).height();
    return {width, height};
}

double VTCardColumn::minimumHeight(Subviews subviews, double width) const
{
    double height = gaps(subviews.size());
    for (LayoutSubview *child : subviews)
        height += child->sizeThatFits({width, 0.0}).height();
    return height;
}

void VTCardColumn::placeSubviews(const QRectF &bounds, Subviews subviews) const
{
    double available = bounds.height() - gaps(subviews.size());
    if (!(available >= 0))
        available = 0;
    std::vector<double> minimums;
    std::vector<double> naturals;
    std::vector<double> maximums;
    minimums.reserve(subviews.size());
    naturals.reserve(subviews.size());
    maximums.reserve(subviews.size());
    const double width = bounds.width();
    for (LayoutSubview *child : subviews) {
        minimums.push_back(child->sizeThatFits({width, 0.0}).height());
        naturals.push_back(child->sizeThatFits({width, std::nullopt}).height());
        maximums.push_back(child->sizeThatFits({width, unboundedHeight}).height());
    }
    const std::vector<double> heights = divide(available, minimums, naturals, maximums);
    double y = bounds.top();
    for (size_t i = 0; i < subviews.size(); ++i) {
        subviews[i]->place({bounds.left(), y}, {width, heights[i]});
        y += heights[i] + spacing_;
    }
}

std::vector<double> VTCardColumn::divide(double total, const std::vector<double> &minimums,
                                         const std::vector<double> &naturals,
                                         const std::vector<double> &maximums)
{
    const size_t count = minimums.size();
    std::vector<double> heights = minimums;
    std::vector<double> targets(count);
    std::vector<size_t> growing;
    double free = std::isnan(total) || total < 0 ? 0 : total;
    for (size_t i = 0; i < count; ++i) {
        targets[i] = std::max(minimums[i], naturals[i]);
        if (targets[i] > minimums[i])
            growing.push_back(i);
        free -= minimums[i];
    }
    while (free > 0.5 && !growing.empty()) {
        const double share = free / double(growing.size());
        std::vector<size_t> next;
        for (const size_t i : growing) {
            const double add = std::min(targets[i] - heights[i], share);
            heights[i] += add;
            free -= add;
            if (heights[i] < targets[i])
                next.push_back(i);
        }
        growing = std::move(next);
    }
    for (size_t i = count; i-- > 0;) {
        if (!(free > 0))
            break;
        const double add = std::min(std::max(heights[i], maximums[i]) - heights[i], free);
        heights[i] += add;
        free -= add;
    }
    return heights;
}

QSize VTCardColumn::minimumSize() const
{
    const Visible children = visible();
    double width = 0;
    for (LayoutSubview *child : children.pointers)
        width = std::max(width, child->sizeThatFits({0.0, 0.0}).width());
    return {toPixels(width), toPixels(minimumHeight(children.pointers, width))};
}

QSize VTCardColumn::maximumSize() const
{
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

Qt::Orientations VTCardColumn::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

int VTCardColumn::minimumHeightForWidth(int width) const
{
    const Visible children = visible();
    return toPixels(minimumHeight(children.pointers, width));
}

#include "moc_VTCardColumn.cpp"
