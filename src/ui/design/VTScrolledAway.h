#pragma once

#include <QObject>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;

// Tells its owner whether a scrolled list has moved down past a threshold: the action runs with
// the new state each time the state changes, never for the first state seen.
class VTScrolledAway : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(bool scrolledAway)>;

    VTScrolledAway(QAbstractScrollArea *view, double threshold, Action action);

    // The content offset (0 at the top, growing as the content moves up); the scroll bar calls
    // this, and so can a view that scrolls by other means.
    void offsetChanged(double offset);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollBar *bar_;
    double threshold_;
    Action action_;
    std::optional<bool> state_;
};

// Lets the click that activates a window act at once. The window systems this runs on deliver
// that click already, so there is nothing to change.
class VTFirstMouse : public QObject {
    Q_OBJECT
public:
    explicit VTFirstMouse(QObject *view)
        : QObject(view)
    { }
};
