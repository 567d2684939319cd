#pragma once

#include "ui/design/SystemColor.h"

#include <QFont>
#include <QToolButton>

#include <functional>
#include <optional>

class QMenu;

// A borderless button drawn as a rounded pill: a faint fill and a hairline edge, or, with a
// tint, both in the tint; the title (and an optional symbol) at its natural size. With a menu
// filler it opens a menu made when it opens, so a unit with a thousand sources costs nothing
// until the operator looks; Space or Return opens it from the keyboard.
class PillButton : public QToolButton {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        qreal radius = 7;
        int padding = 10; // left and right
        int minimumHeight = 24;
        std::optional<SystemColor> tint;
        QString symbol;
        double symbolSize = 11;
        SystemColor symbolColor = SystemColor::secondaryLabel;
        int spacing = 6; // between the symbol and the title
        bool fillsWidth = false; // title at the leading edge, the pill as wide as it is given
    };

    PillButton(const QString &title, const Look &look, QWidget *parent = nullptr);

    // Makes the button open a menu filled by `fill` each time it opens.
    void setMenuFiller(std::function<void(QMenu &menu)> fill);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Look look_;
    std::function<void(QMenu &menu)> fill_;
};
