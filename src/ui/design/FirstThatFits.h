#pragma once

#include <QList>
#include <QWidget>

// Picks the first of several arrangements of the same content whose preferred width fits:
// the index of the first candidate whose sizeHint width is at most `width`, else the last one.
// None (-1) for no candidates.
int firstThatFits(const QList<QWidget *> &candidates, int width);

// A container that shows exactly one of its arrangements, the first that fits its width.
class FirstThatFits : public QWidget {
    Q_OBJECT
public:
    explicit FirstThatFits(const QList<QWidget *> &arrangements, QWidget *parent = nullptr);

    int shownIndex() const { return shown_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();

    QList<QWidget *> arrangements_;
    int shown_ = -1;
};
