#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>
#include <span>

class QLayoutItem;

// A size proposal: an absent dimension asks for the ideal size, zero for the minimum and
// infinity for the maximum.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;
};

// One child as the design system's layouts see it: asked for its size under a proposal, then
// placed at a point (its top-leading corner) with a proposal it fits itself into.
class LayoutSubview {
public:
    virtual ~LayoutSubview() = default;
    virtual QSizeF sizeThatFits(const ProposedSize &proposal) const = 0;
    virtual void place(const QPointF &topLeading, const ProposedSize &proposal) = 0;
};

using Subviews = std::span<LayoutSubview *const>;

// A Qt layout item as a child: its ideal size is its sizeHint (height for the width where it has
// one), its minimum the minimum height for the width, its maximum its maximumSize (for a card, no
// more than what it holds at that width).
class ItemSubview final : public LayoutSubview {
public:
    explicit ItemSubview(QLayoutItem *item)
        : item_(item)
    { }
    QSizeF sizeThatFits(const ProposedSize &proposal) const override;
    void place(const QPointF &topLeading, const ProposedSize &proposal) override;

private:
    double width(const ProposedSize &proposal) const;
    double minimumHeight(double width) const;
    double maximumHeight(double width) const;

    QLayoutItem *item_;
};
