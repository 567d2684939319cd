#include "ui/switcher/ATEMCardsRow.h"

#include <QEvent>
#include <QResizeEvent>

namespace {
constexpr int spacing = 14;

int wantedWidth(QWidget *card)
{
    return std::max(card->sizeHint().width(), card->minimumWidth());
}

int naturalHeight(QWidget *card, int width)
{
    return card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ATEMCardsRow::setCompact(bool compact)
{
    if (compact_ == compact)
        return;
    compact_ = compact;
    QSizePolicy policy(QSizePolicy::Expanding, compact ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    policy.setHeightForWidth(compact);
    setSizePolicy(policy);
    updateGeometry();
    place();
}

QList<QWidget *> ATEMCardsRow::shown() const
{
    QList<QWidget *> cards;
    for (QWidget *card : {keyers_, aux_, transition_}) {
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
    return wanted <= width ? Arrangement::row : Arrangement::twoColumns;
}

QSize ATEMCardsRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QWidget *card : shown()) {
        width += wantedWidth(card) + spacing;
        height = std::max(height, card->sizeHint().height());
    }
    return compact_ ? QSize(width, heightForWidth(width)) : QSize(width, height);
}

QSize ATEMCardsRow::minimumSizeHint() const
{
    return {0, compact_ ? heightForWidth(400) : 0};
}

int ATEMCardsRow::heightForWidth(int width) const
{
    int height = 0;
    for (QWidget *card : shown())
        height += naturalHeight(card, width) + spacing;
    return std::max(height - spacing, 0);
}

void ATEMCardsRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ATEMCardsRow::event(QEvent *event)
{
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
        int wanted = 0;
        for (QWidget *card : cards)
            wanted += wantedWidth(card);
        const int extra = (width() - wanted - spacing * int(cards.size() - 1)) / int(cards.size());
        int x = 0;
        for (QWidget *card : cards) {
            const int w = card == cards.last() ? width() - x : wantedWidth(card) + extra;
            card->setGeometry(x, 0, w, height());
            x += w + spacing;
        }
        return;
    }
    // Two columns: keyers over aux outputs, then the transition card.
    QList<QWidget *> first;
    for (QWidget *card : {keyers_, aux_}) {
        if (!card->isHidden())
            first << card;
    }
    const int leftWanted =
        first.isEmpty() ? 0 : std::max(wantedWidth(first.front()), wantedWidth(first.back()));
    const int extra = (width() - leftWanted - wantedWidth(transition_) - spacing) / 2;
    const int left = first.isEmpty() ? 0 : std::max(leftWanted + extra, 0);
    int y = 0;
    const int slot = first.isEmpty() ? 0 : (height() - spacing * int(first.size() - 1)) / int(first.size());
    for (QWidget *card : first) {
        card->setGeometry(0, y, left, slot);
        y += slot + spacing;
    }
    const int x = first.isEmpty() ? 0 : left + spacing;
    transition_->setGeometry(x, 0, width() - x, height());
}

#include "moc_ATEMCardsRow.cpp"
