#pragma once

#include <QList>
#include <QWidget>

// Places the keyers, aux outputs and transition cards: one row of three when their preferred
// widths fit, else keyers over aux outputs beside the transition card, else (and in the compact
// layout) stacked at their natural heights. Hidden cards take no room. It asks for the height at which every
// card shows whole.
class ATEMCardsRow : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { row, twoColumns, stacked };

    ATEMCardsRow(QWidget *keyers, QWidget *aux, QWidget *transition, QWidget *parent = nullptr);

    void setCompact(bool compact);
    Arrangement arrangement() const { return arrangement_; }
    // What the width allows, hidden cards left out.
    Arrangement arrangementFor(int width) const;
    // Places the cards again, after one was shown or hidden.
    void place();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QList<QWidget *> shown() const;
    QList<QWidget *> leftColumn() const;
    int leftWidth(int width) const;
    static QList<int> rowWidths(const QList<QWidget *> &cards, int width);

    QWidget *keyers_;
    QWidget *aux_;
    QWidget *transition_;
    bool compact_ = false;
    Arrangement arrangement_ = Arrangement::row;
};
