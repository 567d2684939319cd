#pragma once

#include "ui/design/SystemColor.h"

#include <QAbstractButton>

// One group action as a button: the title and symbol in the action's tint on a tinted rounded
// fill with a tinted hairline, drawn at 0.45 opacity while disabled.
class GroupActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GroupActionButton(QWidget *parent = nullptr);
    void set(const QString &label, const QString &symbol, SystemColor tint);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString symbol_;
    SystemColor tint_ = SystemColor::accent;
};

// The face of a group control menu: its title and symbol on the quiet rounded fill.
class GroupMenuFace {
public:
    static void paint(QPainter &painter, const QRect &rect, const QString &label, const QString &symbol,
                      const QColor &text, bool focused);
};
