#pragma once

#include "ui/design/SubviewLayout.h"

#include <vector>

// A column of cards that shares the height it is given: every card starts at its minimum, free
// height brings the cards toward their natural heights in equal shares, and what is left grows
// the cards beyond them, the last card first, each up to its maximum. In a scroll view (no
// height proposed) the column is as tall as its cards' natural heights plus the gaps.
class VTCardColumn : public SubviewLayout {
    Q_OBJECT
public:
    explicit VTCardColumn(double spacing, QWidget *parent = nullptr);

    double columnSpacing() const { return spacing_; }

    QSizeF sizeThatFits(const ProposedSize &proposal, Subviews subviews) const override;
    void placeSubviews(const QRectF &bounds, Subviews subviews) const override;
    double minimumHeight(Subviews subviews, double width) const;
    static std::vector<double> divide(double total, const std::vector<double> &minimums,
                                      const std::vector<double> &naturals,
                                      const std::vector<double> &maximums);

    // QLayout
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    int minimumHeightForWidth(int width) const override;

private:
    double gaps(size_t count) const;

    double spacing_;
};
