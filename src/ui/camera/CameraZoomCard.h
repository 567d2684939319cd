#pragma once

#include <QWidget>

class CameraMotion;
class HoldButton;
class SpeedRow;
struct CameraFacts;

// The content of the "Zoom" card: TELE and WIDE held rockers and the zoom speed.
class CameraZoomCard : public QWidget {
    Q_OBJECT
public:
    CameraZoomCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent = nullptr);
    void show(const CameraFacts &facts);

    HoldButton *tele() const { return tele_; }
    HoldButton *wide() const { return wide_; }
    SpeedRow *speedRow() const { return speed_; }

private:
    CameraMotion &motion_;
    HoldButton *tele_;
    HoldButton *wide_;
    SpeedRow *speed_;
};
