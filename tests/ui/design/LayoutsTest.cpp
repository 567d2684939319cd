// The card column and the wrap layout: their pure arithmetic, and Qt widgets placed by them.
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/LayoutSubview.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PanelPage.h"
#include "ui/design/VTCardColumn.h"
#include "ui/design/VTScrollContent.h"
#include "ui/design/VTWrapLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A child with an ideal width and a height for each width it may be given.
struct FakeChild : LayoutSubview {
    double idealWidth = 0;
    std::map<double, double> heightAt; // width → height; others give `height`
    double height = 0;
    QPointF placedAt;
    ProposedSize placedWith;

    QSizeF sizeThatFits(const ProposedSize &proposal) const override
    {
        const double width = proposal.width.value_or(idealWidth);
        const auto found = heightAt.find(width);
        return {width, found == heightAt.end() ? height : found->second};
    }
    void place(const QPointF &at, const ProposedSize &proposal) override
    {
        placedAt = at;
        placedWith = proposal;
    }
};

} // namespace

TEST(VTCardColumn, DivideSharesFreeHeightTowardNaturalsThenGrowsTheLastCard)
{
    struct Case {
        double total;
        std::vector<double> minimums, naturals, maximums, expected;
    };
    const Case cases[] = {
        {380, {50, 50}, {100, 300}, {100, infinity}, {100, 280}},
        {990, {50, 50}, {100, 300}, {100, infinity}, {100, 890}},
        // Naturals at their minimums: no round, all free height from the last card upward.
        {300, {50, 50}, {50, 50}, {120, 90}, {120, 90}},
        {200, {50, 50}, {50, 50}, {60, infinity}, {50, 150}},
        // Less than the minimums: every card keeps its minimum.
        {60, {50, 50}, {100, 300}, {100, infinity}, {50, 50}},
        // A negative or not-a-number total counts as 0.
        {-20, {50, 50}, {100, 300}, {100, infinity}, {50, 50}},
        {std::nan(""), {50, 50}, {100, 300}, {100, infinity}, {50, 50}},
        {100, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(VTCardColumn::divide(c.total, c.minimums, c.naturals, c.maximums), c.expected);
    }
}

TEST(VTCardColumn, MeasuresAndPlacesWithinTheBounds)
{
    VTCardColumn column(10);
    FakeChild first;
    first.idealWidth = 200;
    first.height = 100; // natural
    first.heightAt = {};
    FakeChild second;
    second.idealWidth = 300;
    second.height = 300;
    // Minimums and maximums through the proposal's height.
    struct Sized : FakeChild {
        double minimum = 50;
        double maximum = infinity;
        QSizeF sizeThatFits(const ProposedSize &p) const override
        {
            const double width = p.width.value_or(idealWidth);
            if (!p.height)
                return {width, height};
            if (*p.height == 0)
                return {width, minimum};
            if (std::isinf(*p.height))
                return {width, maximum};
            return {width, std::clamp(*p.height, minimum, maximum)};
        }
    };
    Sized a;
    a.idealWidth = 200;
    a.height = 100;
    a.maximum = 100;
    Sized b;
    b.idealWidth = 300;
    b.height = 300;
    LayoutSubview *children[] = {&a, &b};

    EXPECT_EQ(column.sizeThatFits({}, children), QSizeF(300, 410)); // ideal: widest, naturals plus gap
    EXPECT_EQ(column.sizeThatFits({250.0, 390.0}, children), QSizeF(250, 390));
    EXPECT_EQ(column.sizeThatFits({250.0, 40.0}, children), QSizeF(250, 110)); // never below the minimum
    EXPECT_EQ(column.sizeThatFits({250.0, infinity}, children), QSizeF(250, 410));
    EXPECT_EQ(column.sizeThatFits({}, {}), QSizeF(0, 0));
    EXPECT_EQ(column.sizeThatFits({100.0, 77.0}, {}), QSizeF(100, 77));

    column.placeSubviews(QRectF(5, 7, 250, 390), children);
    EXPECT_EQ(a.placedAt, QPointF(5, 7));
    EXPECT_EQ(a.placedWith.height, 100);
    EXPECT_EQ(b.placedAt, QPointF(5, 117));
    EXPECT_EQ(b.placedWith.height, 280);
    EXPECT_EQ(b.placedWith.width, 250);

    // Shorter bounds than the minimums: the lower card runs past them.
    column.placeSubviews(QRectF(0, 0, 250, 20), children);
    EXPECT_EQ(a.placedWith.height, 50);
    EXPECT_EQ(b.placedAt, QPointF(0, 60));
}

TEST(VTWrapLayout, ArrangesRowsLikeWordsInAParagraph)
{
    FakeChild children[3];
    const double heights[] = {20, 30, 10};
    for (int i = 0; i < 3; ++i) {
        children[i].idealWidth = 40;
        children[i].height = heights[i];
    }
    LayoutSubview *pointers[] = {&children[0], &children[1], &children[2]};
    VTWrapLayout wrap(8, 4, false);

    const auto rows = wrap.arrange(pointers, 100);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].width, 88);
    EXPECT_EQ(rows[0].height, 30);
    EXPECT_EQ(rows[1].width, 40);
    EXPECT_EQ(rows[1].height, 10);
    EXPECT_EQ(wrap.sizeThatFits({100.0, 1.0}, pointers), QSizeF(88, 44)); // the height proposed plays no part
    wrap.placeSubviews(QRectF(0, 0, 100, 44), pointers);
    EXPECT_EQ(children[0].placedAt, QPointF(0, 0));
    EXPECT_EQ(children[1].placedAt, QPointF(48, 0));
    EXPECT_EQ(children[2].placedAt, QPointF(0, 34));

    VTWrapLayout centred(8, 4, true);
    centred.placeSubviews(QRectF(0, 0, 100, 44), pointers);
    EXPECT_EQ(children[0].placedAt, QPointF(0, 5));

    // No width proposed: one row of every ideal width.
    EXPECT_EQ(wrap.sizeThatFits({}, pointers), QSizeF(136, 30));
    // Width 0: every child narrowed to 0 on its own row; with no spacing all share one row.
    EXPECT_EQ(wrap.arrange(pointers, 0).size(), 3u);
    EXPECT_EQ(wrap.arrange(pointers, 0)[0].placements[0].width, 0);
    EXPECT_EQ(VTWrapLayout(0, 4, false).arrange(pointers, 0).size(), 1u);
    // A child wider than the width gets exactly the width, on a row of its own.
    EXPECT_EQ(wrap.arrange(pointers, 30)[1].placements.size(), 1u);
    EXPECT_EQ(wrap.arrange(pointers, 30)[1].placements[0].width, 30);
    EXPECT_EQ(wrap.sizeThatFits({100.0, std::nullopt}, {}), QSizeF(0, 0));
}

namespace {

struct HintedWidget : QWidget {
    explicit HintedWidget(int height)
        : hint(100, height)
    {
        setMinimumHeight(50);
    }
    QSize sizeHint() const override { return hint; }
    QSize hint;
};

} // namespace

TEST(QtLayouts, PlaceFixedSizeWidgets)
{
    QWidget host;
    auto *column = new VTCardColumn(10, &host);
    auto *top = new HintedWidget(100);
    top->setMaximumHeight(100);
    auto *bottom = new HintedWidget(300);
    column->addWidget(top);
    column->addWidget(bottom);
    host.resize(300, 390);
    host.show();
    column->setGeometry(host.rect());
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 100));
    EXPECT_EQ(bottom->geometry().top(), 110);
    EXPECT_EQ(bottom->geometry().height(), 280);

    QWidget chips;
    auto *wrap = new VTWrapLayout(8, 4, false, &chips);
    for (int i = 0; i < 3; ++i) {
        auto *chip = new QWidget;
        chip->setFixedSize(40, i == 1 ? 30 : 20);
        wrap->addWidget(chip);
    }
    EXPECT_EQ(wrap->heightForWidth(100), 54);
    wrap->setGeometry(QRect(0, 0, 100, 54));
    EXPECT_EQ(wrap->itemAt(1)->widget()->pos(), QPoint(48, 0));
    EXPECT_EQ(wrap->itemAt(2)->widget()->pos(), QPoint(0, 34));
}

// A card's rows often arrive after the card is made (a device reports its inputs later); the card's
// natural height must follow them, or the column keeps sizing it as if it were empty.
TEST(QtLayouts, CardScrollFollowsRowsThatArriveLater)
{
    auto *content = new VTScrollContent;
    auto *rows = new QVBoxLayout(content);
    CardScroll scroll(content);
    ASSERT_TRUE(scroll.isScrolling());
    const int empty = scroll.sizeHint().height();
    for (int i = 0; i < 6; ++i) {
        auto *row = new QWidget;
        row->setFixedHeight(30);
        rows->addWidget(row);
    }
    QApplication::sendPostedEvents();
    EXPECT_GE(scroll.sizeHint().height(), empty + 6 * 30);
}

// A footnote keeps the height of its lines at a guessed narrow width as its minimum, so that no
// layout cuts its lines; summed up, plain scrolled content is that much taller than its rows at the
// width they are shown in, a blank stretch below the last one. The scroll content takes the height
// its rows need at its width and ends with its last row; content whose rows don't wrap keeps its
// minimum, so a short view still scrolls it rather than squeezing its rows.
TEST(QtLayouts, ScrollContentEndsWithItsLastRow)
{
    for (const bool footnotes : {true, false}) {
        SCOPED_TRACE(footnotes ? "footnotes" : "plain rows");
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        auto *content = new VTScrollContent;
        auto *rows = new QVBoxLayout(content);
        QLabel *last = nullptr;
        for (int i = 0; i < 12; ++i) {
            last = new QLabel(
                QStringLiteral("A sentence long enough to take a few lines when narrow. ").repeated(3));
            if (footnotes)
                vtFootnoteStyle(last);
            rows->addWidget(last);
        }
        rows->addStretch(1);
        scroll.setWidget(content);
        scroll.resize(900, 200);
        scroll.show();
        QApplication::sendPostedEvents();
        ASSERT_GT(content->height(), scroll.viewport()->height());
        EXPECT_LE(content->height() - last->geometry().bottom(), rows->contentsMargins().bottom() + 1);
        EXPECT_GE(last->height(), last->heightForWidth(last->width()));
    }
}

// A list as tall as its rows (the desk buttons, the camera presets) scrolls in its card: the card
// asks for the list's own height, keeps a few rows in view at least, and follows the row the
// arrow keys make current.
TEST(QtLayouts, CardScrollHoldsAListAsTallAsItsRows)
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Row %1").arg(i + 1);
    QStringListModel model(names);
    auto *list = new QListView;
    list->setModel(&model);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = list->sizeHintForRow(0);
    list->setFixedHeight(40 * rowHeight);
    CardScroll scroll(list);
    const int line = scroll.fontMetrics().height();
    EXPECT_EQ(scroll.minimumSizeHint().height(), 6 * line);
    EXPECT_EQ(scroll.sizeHint().height(), std::min(40 * rowHeight, 24 * line));

    scroll.resize(300, 8 * rowHeight);
    scroll.show();
    QApplication::sendPostedEvents();
    auto *view = scroll.findChild<QScrollArea *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    list->setCurrentIndex(model.index(30));
    const QRect shown = list->visualRect(model.index(30));
    const QRect row(list->viewport()->mapTo(view->viewport(), shown.topLeft()), shown.size());
    EXPECT_TRUE(view->viewport()->rect().contains(row)) << "row 31 at " << row.y();
}

// Two card columns that cannot both keep their narrowest cards whole side by side become one
// column, so the page scrolls rather than showing anything wider than itself; given the width
// again, they stand side by side.
TEST(QtLayouts, PanelColumnsStackWhenTooNarrowForBoth)
{
    const auto card = [] {
        auto *made = new QWidget;
        made->setMinimumSize(300, 80);
        return made;
    };
    QWidget *left = card();
    QWidget *right = card();
    PanelColumns columns(14, {left}, {right});
    // The columns change after a resize, and their new layout places the cards a turn later.
    const auto settle = [] {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::sendPostedEvents();
    };
    EXPECT_EQ(columns.minimumSizeHint().width(), 300);
    EXPECT_TRUE(columns.fitsSideBySide(614));
    EXPECT_FALSE(columns.fitsSideBySide(613));
    columns.resize(500, 400);
    columns.show();
    settle();
    ASSERT_TRUE(columns.isStacked());
    EXPECT_EQ(left->x(), right->x());
    EXPECT_GE(right->y(), left->geometry().bottom());
    EXPECT_LE(right->geometry().right(), columns.width() - 1);
    columns.resize(800, 400);
    settle();
    EXPECT_FALSE(columns.isStacked());
    EXPECT_GT(right->mapTo(&columns, QPoint()).x(), left->mapTo(&columns, QPoint()).x() + left->width());
    // Side by side the two columns share the width equally, whatever their cards ask for.
    right->setMinimumSize(300, 80);
    left->setMinimumSize(300, 80);
    auto *wide = new QLabel(QStringLiteral("A card that asks for most of the row. ").repeated(4));
    wide->setWordWrap(true);
    wide->setMinimumSize(500, 80);
    PanelColumns uneven(14, {wide}, {card()});
    uneven.resize(1214, 400);
    uneven.show();
    settle();
    ASSERT_FALSE(uneven.isStacked());
    const QList<QWidget *> halves =
        uneven.findChildren<QWidget *>(QStringLiteral("vtCardColumn"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(halves.size(), 2);
    EXPECT_EQ(halves[0]->width(), 600);
    EXPECT_EQ(halves[1]->width(), 600);
}

// A panel's cards keep to a centred column at most 1494 wide, with 16 free on each side of a
// narrower page, however wide the window is.
TEST(PanelColumnLimit, TheCardsKeepToACentredColumnOfAtMost1494)
{
    const struct {
        int pageWidth;
        int x;
        int width;
    } cases[] = {
        {3000, 753, 1494}, // a wide window: the column stops at its limit and sits in the middle
        {1526, 16, 1494}, // just wide enough for the limit and both sides
        {1527, 16, 1494}, // one more: the odd point goes to the right
        {800, 16, 768}, // a narrower page: the sides stay free
    };
    for (const auto &c : cases) {
        auto *cards = new QWidget;
        cards->setMinimumWidth(100);
        PanelPage page(0, cards);
        page.resize(c.pageWidth, 600);
        page.show();
        QApplication::processEvents();
        const QRect placed(cards->mapTo(&page, QPoint(0, 0)), cards->size());
        EXPECT_EQ(placed.x(), c.x) << c.pageWidth;
        EXPECT_EQ(placed.width(), c.width) << c.pageWidth;
    }
}
