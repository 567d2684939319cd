// Adaptive columns: as many as fit at the least column width, sharing the spare width, each item
// set in its cell by the alignment, rows as tall as their tallest item.
#include "ui/devices/AdaptiveGridLayout.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

TEST(AdaptiveGridLayout, FitsAsManyColumnsAsTheWidthHolds)
{
    const struct {
        int width;
        int columns;
        int cell;
    } cases[] = {{100, 1, 100}, {150, 1, 150}, {309, 1, 309}, {310, 2, 150}, {475, 3, 151}, {800, 5, 152}};
    for (const auto &one : cases) {
        SCOPED_TRACE(one.width);
        QWidget box;
        auto *grid = new AdaptiveGridLayout(150, 10, 6, Qt::AlignCenter, &box);
        QList<QWidget *> items;
        for (int i = 0; i < 7; ++i) {
            auto *item = new QWidget(&box);
            item->setMinimumHeight(i == 1 ? 30 : 20);
            item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            grid->addWidget(item);
            items << item;
        }
        EXPECT_EQ(grid->columns(one.width), one.columns);
        const int rows = (7 + one.columns - 1) / one.columns;
        // The second item is the tall one: it makes the first row 30 high beside others, the
        // second row when alone.
        EXPECT_EQ(grid->heightForWidth(one.width), 30 + (rows - 1) * 20 + (rows - 1) * 6);
        box.resize(one.width, grid->heightForWidth(one.width));
        grid->setGeometry(box.rect());
        EXPECT_EQ(items[0]->geometry().left(), 0);
        EXPECT_EQ(items[0]->width(), one.cell);
        if (one.columns > 1) {
            EXPECT_EQ(items[1]->geometry().left(), one.cell + 10);
            EXPECT_EQ(items[1]->geometry().top(), 0);
        } else {
            EXPECT_EQ(items[1]->geometry().left(), 0);
        }
        // The next row starts below the tallest item of the first.
        EXPECT_EQ(items[one.columns]->geometry().top(), (one.columns == 1 ? 20 : 30) + 6);
        EXPECT_EQ(items[1]->height(), 30);
    }
}

// Narrowest is one column, lowest the tallest item: the height at a width is heightForWidth's, so
// a parent laying the grid out in several columns reserves no one-column height below it.
TEST(AdaptiveGridLayout, TheMinimumIsOneColumnAndTheTallestItem)
{
    QWidget box;
    auto *grid = new AdaptiveGridLayout(150, 10, 6, Qt::AlignCenter, &box);
    for (int i = 0; i < 7; ++i) {
        auto *item = new QWidget(&box);
        item->setMinimumHeight(i == 1 ? 30 : 20);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(item);
    }
    EXPECT_EQ(grid->minimumSize(), QSize(150, 30));
}

TEST(AdaptiveGridLayout, ANarrowItemSitsCentredInItsCell)
{
    QWidget box;
    auto *grid = new AdaptiveGridLayout(150, 10, 10, Qt::AlignCenter, &box);
    auto *tall = new QWidget(&box);
    tall->setFixedSize(200, 40);
    auto *small = new QWidget(&box);
    small->setFixedSize(60, 20);
    grid->addWidget(tall);
    grid->addWidget(small);
    box.resize(430, 40);
    grid->setGeometry(box.rect());
    // Two cells of 210: the small item in the middle of the second, level with the tall one's middle.
    EXPECT_EQ(tall->geometry(), QRect(5, 0, 200, 40));
    EXPECT_EQ(small->geometry(), QRect(220 + 75, 10, 60, 20));
    // A hidden item takes no cell.
    tall->hide();
    grid->setGeometry(box.rect());
    EXPECT_EQ(small->geometry().left(), 75);
    EXPECT_EQ(grid->heightForWidth(430), 20);
}
