#pragma once

#include "ui/design/SystemColor.h"

#include <QToolButton>

#include <functional>

class QMenu;

// A painted tile that opens a menu made when it opens (so a unit with a thousand sources costs
// nothing until the operator looks): an audio output, a MultiView window, an aux's source.
// Focusable; Space or Return opens the menu.
class RouteTile : public QToolButton {
    Q_OBJECT
public:
    struct Face {
        QString number; // drawn in the tint, bold; may be empty
        QString caption; // small, secondary
        QString text; // the main line
        bool textMissing = false; // the main line in the tertiary colour
        QString mark; // a symbol after the main line, small and in the accent colour; may be empty
        bool operator==(const Face &) const = default;
    };

    RouteTile(std::function<void(QMenu &menu)> fill, SystemColor tint, QWidget *parent = nullptr);

    void setFace(const Face &face);
    const Face &face() const { return face_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void(QMenu &menu)> fill_;
    SystemColor tint_;
    Face face_;
    QMenu *menu_;
};
