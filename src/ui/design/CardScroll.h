#pragma once

#include <QWidget>

class EnvWatcher;
class QScrollArea;

// The scrolling part of a card whose content is a list, long by nature. Wide layout: a vertical
// scroll view that takes the column's spare height, and at least a few rows (all of a short list)
// before the page scrolls; compact layout: the content alone, since the page scrolls as a whole.
class CardScroll : public QWidget {
    Q_OBJECT
public:
    explicit CardScroll(QWidget *content, QWidget *parent = nullptr);
    // The content kept at the top of the scroll, the rest of a taller card left empty.
    static CardScroll *atTop(QWidget *content);

    bool isScrolling() const { return scroll_ != nullptr; }

    // The content's own height (as far as a scroll view asks for), read afresh each time: a
    // scroll view keeps the first measure of its content, so cards whose rows arrive later would
    // keep the height they had while empty.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // How much of the content the size hint leaves out (a long list asks for a bounded height):
    // the card holding it grows by up to as much before the list scrolls with room to spare.
    int unshownHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange(bool compact);
    void followCurrentRow();
    int contentHeight() const;

    QWidget *content_;
    QScrollArea *scroll_ = nullptr;
    EnvWatcher *phone_;
    bool arranged_ = false;
};
