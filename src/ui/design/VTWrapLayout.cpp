/*
 * Breaks a run of children into rows and answers a parent layout's questions about size and
 * position from them. Measuring and placing both go through arrange, so the height given for a
 * width fits the rows later placed at that width. No rows are kept between calls: the children are
 * asked for their sizes afresh.
 */
#include "ui/design/VTWrapLayout.h"

#include <limits>

namespace {

constexpr double unboundedWidth = std::numeric_limits<double>::infinity();

} // namespace

VTWrapLayout::VTWrapLayout(double horizontalSpacing, double verticalSpacing, bool centersRows,
                           QWidget *parent)
    : SubviewLayout(parent)
    , horizontalSpacing_(horizontalSpacing)
    , verticalSpacing_(verticalSpacing)
    , centersRows_(centersRows)
{ }

std::vector<VTWrapLayout::Row> VTWrapLayout::arrange(Subviews subviews, double width) const
{
    std::vector<Row> rows;
    Row current;
    for (size_t i = 0; i < subviews.size(); ++i) {
        // The ideal width comes from an open proposal; the height is asked again at the narrowed
        // width, since wrapping text grows taller there.
        const double ideal = subviews[i]->sizeThatFits({}).width();
        const double w = std::min(width, ideal);
        const double h = subviews[i]->sizeThatFits({w, std::nullopt}).height();
        const Placement placement{qsizetype(i), w, h};
        // At width 100 and spacing 10, children of 40 and 50 share a row, as 40 + 10 + 50 is not
        // over 100, and a third of 30 starts the next. The empty check keeps a first child from
        // closing a row that holds nothing.
        if (!current.placements.empty() && current.width + horizontalSpacing_ + w > width) {
            rows.push_back(std::move(current));
            current = Row{{placement}, w, h};
            continue;
        }
        current.width = current.placements.empty() ? w : current.width + horizontalSpacing_ + w;
        current.height = std::max(current.height, h);
        current.placements.push_back(placement);
    }
    if (!current.placements.empty())
        rows.push_back(std::move(current));
    return rows;
}

QSizeF VTWrapLayout::sizeThatFits(const ProposedSize &proposal, Subviews subviews) const
{
    // Without a proposed width nothing wraps and the children stand in one row.
    const double available = proposal.width.value_or(unboundedWidth);
    const std::vector<Row> rows = arrange(subviews, available);
    // Must come before the spacing sum: the row count is unsigned, and 0 - 1 would wrap around.
    if (rows.empty())
        return {0, 0};
    double widest = 0;
    double height = verticalSpacing_ * double(rows.size() - 1);
    for (const Row &row : rows) {
        widest = std::max(widest, row.width);
        height += row.height;
    }
    return {std::min(widest, available), height};
}

void VTWrapLayout::placeSubviews(const QRectF &bounds, Subviews subviews) const
{
    double y = bounds.top();
    for (const Row &row : arrange(subviews, bounds.width())) {
        double x = bounds.left();
        for (const Placement &placement : row.placements) {
            // A child 20 high in a row 30 high moves down 5.
            const double offset = centersRows_ ? (row.height - placement.height) * 0.5 : 0;
            subviews[size_t(placement.index)]->place({x, y + offset}, {placement.width, std::nullopt});
            x += placement.width + horizontalSpacing_;
        }
        y += row.height + verticalSpacing_;
    }
}

QSize VTWrapLayout::minimumSize() const
{
    // Narrowest is the widest single child's minimum, lowest the tallest child's. The height at a
    // given width comes from heightForWidth: taking it at the narrowest width here would make
    // every parent reserve the one-child-a-row height, however wide it is laid out.
    const Visible children = visible();
    QSizeF minimum;
    for (const ItemSubview &child : children.items)
        minimum = minimum.expandedTo(child.sizeThatFits({0.0, 0.0}));
    return {toPixels(minimum.width()), toPixels(minimum.height())};
}

Qt::Orientations VTWrapLayout::expandingDirections() const
{
    return {};
}

#include "moc_VTWrapLayout.cpp"
