#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The application's windows in the order the operator last worked in them, most recent first.
// The window system's stacking order is not something Qt can read, and the list of top-level
// widgets follows no order at all, so the windows are ranked as they become active.
class WindowActivationOrder : public QObject {
    Q_OBJECT
public:
    static WindowActivationOrder &shared();

    // Starts following activations; windows activated before are ranked from then on.
    void start();
    // Shown or not, most recently active first; windows never active are not listed.
    QList<QWidget *> windows() const;
    // Moves `window` to the front, as an activation does.
    void activated(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> order_;
    bool started_ = false;
};
