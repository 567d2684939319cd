#pragma once

#include <QLayout>
#include <QList>

// Items in as many columns as fit, each column at least `minimumColumn` wide and sharing the
// spare width with the others; a row is as tall as its tallest item. An item narrower than its
// column sits in it by the given alignment.
class AdaptiveGridLayout : public QLayout {
public:
    AdaptiveGridLayout(int minimumColumn, int columnSpacing, int rowSpacing, Qt::Alignment itemAlignment,
                       QWidget *parent = nullptr);
    ~AdaptiveGridLayout() override;

    // How many columns a width holds.
    int columns(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect` (only measuring unless `apply`) and gives the height used.
    int place(const QRect &rect, bool apply) const;

    int minimumColumn_;
    int columnSpacing_;
    int rowSpacing_;
    Qt::Alignment itemAlignment_;
    QList<QLayoutItem *> items_;
};
