#pragma once

#include "ui/design/ThemedColor.h"

#include <QAbstractButton>
#include <QToolButton>

#include <optional>

// The look of a small borderless row control: its symbol centred in a fixed frame; `backed`
// draws the quiet rounded fill of the deck controls.
struct RowControlFace {
    QString symbol;
    QSize frame;
    double symbolSize = 0;
    bool backed = false;
    std::optional<ThemedColor> ink; // the text colour when none

    void paint(QAbstractButton &button) const;
};

// A row control that answers clicks as a whole. A plain button rather than a tool button: a
// page builds hundreds of them.
class RowControlButton : public QAbstractButton {
    Q_OBJECT
public:
    RowControlButton(const QString &symbol, QSize frame, double symbolSize, bool backed,
                     QWidget *parent = nullptr);
    void setInk(const ThemedColor &ink);
    void setSymbol(const QString &symbol);
    QSize sizeHint() const override { return face_.frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RowControlFace face_;
};

// The row's "more" control: the same look, opening its menu as soon as it is pressed.
class RowMenuButton : public QToolButton {
    Q_OBJECT
public:
    RowMenuButton(const QString &symbol, QSize frame, double symbolSize, QWidget *parent = nullptr);
    void setInk(const ThemedColor &ink);
    QSize sizeHint() const override { return face_.frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RowControlFace face_;
};
