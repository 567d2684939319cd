#pragma once

#include "ui/design/CardScroll.h"

// The scroll of a card whose rows are few and fixed: it never gives up a row, so that where the
// window is too short for every card the page scrolls, not the card inside the scrolling page.
class WholeCardScroll : public CardScroll {
public:
    explicit WholeCardScroll(QWidget *content, QWidget *parent = nullptr);
    // The content kept at the top of the scroll, the rest of a taller card left empty.
    static WholeCardScroll *atTop(QWidget *content);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *content_;
};
