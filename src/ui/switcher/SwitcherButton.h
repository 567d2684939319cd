#pragma once

#include "ui/design/ThemedColor.h"

#include <QAbstractButton>
#include <QFont>

// The painted button of the switcher views: a rounded rectangle (or capsule) with its own fill,
// inside border and text. Clicks leave the keyboard focus where it is, so the panel's hot keys
// keep working; Tab still reaches it, and Space or Return then press it.
class SwitcherButton : public QAbstractButton {
    Q_OBJECT
public:
    // Colours kept by name and resolved when the button paints, so it follows the scheme.
    struct Look {
        ThemedColor text;
        ThemedColor fill;
        ThemedColor border = ThemedColor::fixed(Qt::transparent);
        double borderWidth = 1;
        double radius = 10; // negative: a capsule
        double opacity = 1;
        bool operator==(const Look &) const = default;
    };

    SwitcherButton(const QString &title, const QFont &font, QSize minimum, QWidget *parent = nullptr);

    void setLook(const Look &look);
    const Look &look() const { return look_; }
    // Horizontal room around the title in the size hint.
    void setPadding(int padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Look look_;
    QSize minimum_;
    int padding_ = 0;
};
