#pragma once

#include "ui/design/SubviewLayout.h"

#include <vector>

// Flows its children left to right into rows, starting a new row when the next child would pass
// the available width, like words in a paragraph. A child wider than the width is narrowed to it.
class VTWrapLayout : public SubviewLayout {
    Q_OBJECT
public:
    struct Placement {
        qsizetype index = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Placement &) const = default;
    };
    struct Row {
        std::vector<Placement> placements;
        double width = 0;
        double height = 0;
    };

    VTWrapLayout(double horizontalSpacing, double verticalSpacing, bool centersRows,
                 QWidget *parent = nullptr);

    std::vector<Row> arrange(Subviews subviews, double width) const;
    QSizeF sizeThatFits(const ProposedSize &proposal, Subviews subviews) const override;
    void placeSubviews(const QRectF &bounds, Subviews subviews) const override;

    // QLayout
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    double horizontalSpacing_;
    double verticalSpacing_;
    bool centersRows_;
};
