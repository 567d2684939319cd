#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

// Where the keyboard stood in a part of a view that is made again (a device's panel, which gives
// way to its connect prompt while the device is lost and is made anew when it comes back): the
// control by its kind and name, how many like it came before it among what the part shows, and
// where it stood. In the part made again the keyboard goes back to the same control. Where the
// part has no such control that can take it yet (a picker that waits for the device's settings,
// an input button that comes with the device's report), the control nearest where it stood holds
// it, as the keyboard's handoff would, until the part shows that control able to take it, unless
// the operator moves the keyboard meanwhile. In a list or a table the keyboard goes back to the row
// and column it was on, where the part made again has them.
struct KeyboardPlace {
    QString name;
    int nth = 0;
    QRect stood;
    // The keyboard's cell in a list or table: its column across, its row down.
    std::optional<QPoint> cell;

    // The place of `control` in `part`; none when the control is not in it.
    static std::optional<KeyboardPlace> of(QWidget *part, QWidget *control);
    // Gives the keyboard back in `part`; false when the part has no control that takes it.
    bool giveBack(QWidget *part) const;

private:
    class Wait;
    // The control at this place among what `part` shows; none when it shows none like it.
    QWidget *sameIn(QWidget *part) const;
    // Gives the keyboard to the control at this place, on its cell where it has one.
    void giveTo(QWidget *same) const;
};
