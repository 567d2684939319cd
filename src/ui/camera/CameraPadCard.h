#pragma once

#include "core/PTZDirection.h"

#include <QMap>
#include <QWidget>

class CameraMotion;
class HoldButton;
class QLabel;
class SpeedRow;
struct CameraFacts;

// The content of the "Pan / Tilt" card: the pad of nine held buttons, the reported position
// and the pan and tilt speeds.
class CameraPadCard : public QWidget {
    Q_OBJECT
public:
    CameraPadCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent = nullptr);

    // Follows a new report: the readouts, the speeds the head takes and what the connection enables.
    void show(const CameraFacts &facts);

    HoldButton *button(PTZDirection direction) const { return buttons_.value(direction); }
    const QList<HoldButton *> &buttonsInOrder() const { return order_; }
    SpeedRow *panRow() const { return panRow_; }
    SpeedRow *tiltRow() const { return tiltRow_; }
    QLabel *readout(const QString &key) const { return readouts_.value(key); }

private:
    QWidget *joystick();
    QWidget *readoutRow();
    HoldButton *padButton(PTZDirection direction);

    CameraMotion &motion_;
    QMap<PTZDirection, HoldButton *> buttons_;
    QList<HoldButton *> order_;
    QMap<QString, QLabel *> readouts_;
    // Each readout with its heading, shown while the head reports it.
    QMap<QString, QWidget *> fields_;
    SpeedRow *panRow_ = nullptr;
    SpeedRow *tiltRow_ = nullptr;
    bool connected_ = false;
};
