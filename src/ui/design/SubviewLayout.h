#pragma once

#include "ui/design/LayoutSubview.h"

#include <QLayout>
#include <QList>

#include <vector>

// The Qt side shared by the design system's layouts: it keeps the items, hands the visible ones
// to the layout's own sizing and placing as subviews, and turns fractional lengths into pixels.
class SubviewLayout : public QLayout {
    Q_OBJECT
public:
    explicit SubviewLayout(QWidget *parent = nullptr);
    ~SubviewLayout() override;

    virtual QSizeF sizeThatFits(const ProposedSize &proposal, Subviews subviews) const = 0;
    virtual void placeSubviews(const QRectF &bounds, Subviews subviews) const = 0;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

protected:
    // The visible items as subviews; the pointers stay valid while this lives.
    struct Visible {
        std::vector<ItemSubview> items;
        std::vector<LayoutSubview *> pointers;
    };
    Visible visible() const;
    static int toPixels(double length);

private:
    QList<QLayoutItem *> items_;
};
