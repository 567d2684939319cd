/*
 * Arranges three cards by hand, without a QLayout. arrangementFor() picks the arrangement from a
 * width alone, and both heightForWidth() and place() start from it, so the height asked for and
 * the geometry given agree. Sizes come from the cards' hints at each call, and shown() leaves out
 * hidden cards. A resize, a card's layout request or setCompact() leads to place(); after showing
 * or hiding a card the caller can call it directly.
 */
#include "ui/switcher/ATEMCardsRow.h"

#include "ui/design/VTCardColumn.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>

namespace {
constexpr int spacing = 14;

// A size hint need not respect a minimum width set on the card, so the larger of the two counts.
int wantedWidth(QWidget *card)
{
    return std::max(card->sizeHint().width(), card->minimumWidth());
}

int naturalHeight(QWidget *card, int width)
{
    return card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
}

int leastHeight(QWidget *card, int width)
{
    const QLayout *layout = card->layout();
    // At a narrow width wrapped content needs more height than minimumSizeHint(), which knows no
    // width, can tell.
    const int least = layout && layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(width)
                                                            : card->minimumSizeHint().height();
    return std::max(least, card->minimumHeight());
}
} // namespace

ATEMCardsRow::ATEMCardsRow(QWidget *keyers, QWidget *aux, QWidget *transition, QWidget *parent)
    : QWidget(parent)
    , keyers_(keyers)
    , aux_(aux)
    , transition_(transition)
{
    for (QWidget *card : {keyers_, aux_, transition_}) {
        card->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ATEMCardsRow::setCompact(bool compact)
{
    if (compact_ == compact)
        return;
    compact_ = compact;
    QSizePolicy policy(QSizePolicy::Expanding, compact ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    // A new QSizePolicy starts without the height-for-width flag, so it is set again.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateGeometry();
    place();
}

QList<QWidget *> ATEMCardsRow::shown() const
{
    QList<QWidget *> cards;
    for (QWidget *card : {keyers_, aux_, transition_}) {
        // isHidden() is true only for a card hidden itself. isVisible() would also be false for
        // every card until the window is shown.
        if (!card->isHidden())
            cards << card;
    }
    return cards;
}

ATEMCardsRow::Arrangement ATEMCardsRow::arrangementFor(int width) const
{
    if (compact_)
        return Arrangement::stacked;
    const QList<QWidget *> cards = shown();
    int wanted = 0;
    for (QWidget *card : cards)
        wanted += wantedWidth(card);
    wanted += spacing * std::max<int>(int(cards.size()) - 1, 0);
    // With wanted widths of 300, 260 and 340, a row needs 900 plus two gaps, 928. Two columns need
    // 300 + 14 + 340 = 654, and anything narrower stacks.
    if (wanted <= width)
        return Arrangement::row;
    // Too narrow for two columns as well: the cards stack, each whole, and the page scrolls.
    int left = 0;
    for (QWidget *card : leftColumn())
        left = std::max(left, wantedWidth(card));
    const int right = transition_->isHidden() ? 0 : wantedWidth(transition_);
    return left + right + (left && right ? spacing : 0) <= width ? Arrangement::twoColumns
                                                                 : Arrangement::stacked;
}

QSize ATEMCardsRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QWidget *card : shown()) {
        width += wantedWidth(card) + spacing;
        height = std::max(height, card->sizeHint().height());
    }
    return {width, std::max(height, heightForWidth(width))};
}

QSize ATEMCardsRow::minimumSizeHint() const
{
    // A minimum width of 0 lets the row become narrower than its cards want, which is what makes
    // the other arrangements reachable.
    return {0, heightForWidth(compact_ ? 400 : width())};
}

// Shares the spare width equally. The list must not be empty, since its size is a divisor; the
// callers return earlier in that case.
QList<int> ATEMCardsRow::rowWidths(const QList<QWidget *> &cards, int width)
{
    int wanted = 0;
    for (QWidget *card : cards)
        wanted += wantedWidth(card);
    const int extra = (width - wanted - spacing * int(cards.size() - 1)) / int(cards.size());
    QList<int> widths;
    int x = 0;
    for (QWidget *card : cards) {
        // The last card takes what is left, so the division's remainder is not lost. Cards wanting
        // 300, 260 and 340 in 1001 have 73 to spare, 24 each: they get 324, 284 and 365.
        const int w = card == cards.last() ? width - x : wantedWidth(card) + extra;
        widths << w;
        x += w + spacing;
    }
    return widths;
}

QList<QWidget *> ATEMCardsRow::leftColumn() const
{
    QList<QWidget *> cards;
    for (QWidget *card : {keyers_, aux_}) {
        if (!card->isHidden())
            cards << card;
    }
    return cards;
}

int ATEMCardsRow::leftWidth(int width) const
{
    const QList<QWidget *> first = leftColumn();
    if (first.isEmpty())
        return 0;
    const int wanted = std::max(wantedWidth(first.front()), wantedWidth(first.back()));
    // Half of the spare width goes to each column: at 800, with 300 wanted left and 340 right, 146
    // is spare, so the left gets 373 and the right 413.
    const int extra = (width - wanted - wantedWidth(transition_) - spacing) / 2;
    return std::max(wanted + extra, 0);
}

// The height at which every card shows its content whole (a list keeping a few rows): the row
// never asks a card to scroll what the page could show.
int ATEMCardsRow::heightForWidth(int width) const
{
    const QList<QWidget *> cards = shown();
    if (cards.isEmpty())
        return 0;
    int height = 0;
    switch (arrangementFor(width)) {
    case Arrangement::stacked:
        // Stacked cards count at their natural height, as place() gives them; the other
        // arrangements count the least height.
        for (QWidget *card : cards)
            height += naturalHeight(card, width) + spacing;
        return height - spacing;
    case Arrangement::row: {
        const QList<int> widths = rowWidths(cards, width);
        for (qsizetype i = 0; i < cards.size(); ++i)
            height = std::max(height, leastHeight(cards.at(i), widths.at(i)));
        return height;
    }
    case Arrangement::twoColumns:
        break;
    }
    const int left = leftWidth(width);
    for (QWidget *card : leftColumn())
        height += leastHeight(card, left) + spacing;
    const int right = width - (left > 0 ? left + spacing : 0);
    // The loop added a gap after each card, so the last one is taken off.
    return std::max(height - spacing, leastHeight(transition_, right));
}

void ATEMCardsRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ATEMCardsRow::event(QEvent *event)
{
    // With no layout of its own, the row must answer a card's changed size hint itself: it passes
    // the change up to its parent, then places the cards at the present size.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void ATEMCardsRow::place()
{
    arrangement_ = arrangementFor(width());
    const QList<QWidget *> cards = shown();
    if (cards.isEmpty())
        return;
    if (arrangement_ == Arrangement::stacked) {
        int y = 0;
        for (QWidget *card : cards) {
            const int h = naturalHeight(card, width());
            card->setGeometry(0, y, width(), h);
            y += h + spacing;
        }
        return;
    }
    if (arrangement_ == Arrangement::row) {
        const QList<int> widths = rowWidths(cards, width());
        int x = 0;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            cards.at(i)->setGeometry(x, 0, widths.at(i), height());
            x += widths.at(i) + spacing;
        }
        return;
    }
    // Two columns: keyers over aux outputs, sharing the column's height as a card column does,
    // then the transition card.
    const QList<QWidget *> first = leftColumn();
    const int left = leftWidth(width());
    std::vector<double> minimums;
    std::vector<double> naturals;
    std::vector<double> maximums;
    for (QWidget *card : first) {
        minimums.push_back(leastHeight(card, left));
        naturals.push_back(naturalHeight(card, left));
        // QWIDGETSIZE_MAX means no upper limit.
        maximums.push_back(QWIDGETSIZE_MAX);
    }
    const double available = height() - spacing * std::max<double>(double(first.size()) - 1, 0);
    const std::vector<double> heights = VTCardColumn::divide(available, minimums, naturals, maximums);
    int y = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        // The same truncated height sets both the card and the next y, so the gap stays exactly
        // 14.
        first.at(qsizetype(i))->setGeometry(0, y, left, int(heights[i]));
        y += int(heights[i]) + spacing;
    }
    const int x = first.isEmpty() ? 0 : left + spacing;
    transition_->setGeometry(x, 0, width() - x, height());
}

#include "moc_ATEMCardsRow.cpp"
