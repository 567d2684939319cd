#pragma once

#include "ui/design/SystemColor.h"

#include <QAbstractButton>

// One 40 × 30 transport button: a symbol on a rounded plate, filled with its tint at 22 % while
// lit. A lit button is reported as selected (checked) to assistive technologies.
class DeckButton : public QAbstractButton {
    Q_OBJECT
public:
    DeckButton(const QString &title, const QString &symbol, SystemColor tint, bool alwaysTinted,
               QWidget *parent = nullptr);
    void setLit(bool lit);
    bool isLit() const { return lit_; }
    QSize sizeHint() const override { return {40, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // A press never flips the lit state: that follows the deck's next report.
    void nextCheckState() override { }

private:
    QString symbol_;
    SystemColor tint_;
    bool alwaysTinted_;
    bool lit_ = false;
};
