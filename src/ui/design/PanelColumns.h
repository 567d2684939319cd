#pragma once

#include <QList>
#include <QWidget>

class EnvWatcher;

// Cards in two columns. Wide layout: two card columns side by side, each given half the width
// whatever its cards hold while a half holds either column's narrowest card (else sharing it by
// what they need), each dividing its height among its cards; when the width cannot hold both
// columns' narrowest cards, one card column holding them all, so the page scrolls rather than
// cutting a card.
// Compact layout: one stack, leading cards first.
class PanelColumns : public QWidget {
    Q_OBJECT
public:
    PanelColumns(double spacing, const QList<QWidget *> &leading, const QList<QWidget *> &trailing,
                 QWidget *parent = nullptr);

    bool isStacked() const { return stacked_; }
    // Whether the two columns fit side by side in this width.
    bool fitsSideBySide(int width) const;

    // As narrow as the widest card: the columns stack before they cut anything.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool compact, bool stacked);
    void arrangeForWidth();
    bool halvesHold(int width) const;
    void shareWidth();

    double spacing_;
    QList<QWidget *> leading_;
    QList<QWidget *> trailing_;
    EnvWatcher *phone_;
    bool compact_ = false;
    bool arrangedCompact_ = false;
    bool stacked_ = false;
    bool arranged_ = false;
    bool halves_ = false;
};
