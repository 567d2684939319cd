#pragma once

#include "ui/design/KeyedWidgets.h"

#include <QList>
#include <QWidget>

class RouterController;
struct CameraFacts;

// The head selector of a rig: one chip per roster entry with its number and name; the selected
// head is filled with the accent and a head that did not answer is outlined in the fault colour.
// A click writes "camera.select"; the highlight moves only when the driver publishes the new
// selection. A chip stays while the rig has its head.
class HeadChips : public QWidget {
    Q_OBJECT
public:
    HeadChips(RouterController &controller, QWidget *parent = nullptr);
    void show(const CameraFacts &facts);
    QList<QWidget *> chips() const;

private:
    KeyedWidgets::Item makeChip(qint64 number);

    RouterController &controller_;
    QWidget *row_;
    // The facts being shown, while `show` runs.
    const CameraFacts *facts_ = nullptr;
    KeyedWidgets chips_{[this](const QString &key) { return makeChip(key.toLongLong()); }};
};
