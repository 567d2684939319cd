#pragma once

#include "core/Port.h"

#include <QLineEdit>

#include <functional>

class QAction;

// One small search field of the window toolbar: it narrows the inputs or the outputs the routing
// views show. The text lives in the controller (`setText` follows it, `edited` reports each
// keystroke); Escape empties it and Return does nothing.
class PortSearchField : public QLineEdit {
    Q_OBJECT
public:
    PortSearchField(PortKind kind, QWidget *parent = nullptr);

    PortKind kind() const { return kind_; }
    QAction &clearAction() const { return *clear_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void styleField();

    PortKind kind_;
    QAction *symbol_;
    QAction *clear_;
};
