#pragma once

#include "core/CameraCapabilities.h"
#include "core/CameraState.h"

#include <QWidget>

#include <optional>

class CameraMotion;
class VTSegment;
class HoldButton;
class QLabel;
struct CameraFacts;

// The content of the "Focus" card: the focus mode picker, NEAR and FAR held rockers (inert in
// automatic focus) and the reported position with the mode note.
class CameraFocusCard : public QWidget {
    Q_OBJECT
public:
    CameraFocusCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent = nullptr);
    void show(const CameraFacts &facts);

    VTSegment *modePicker() const { return picker_; }
    HoldButton *nearRocker() const { return near_; }
    HoldButton *farRocker() const { return far_; }
    QLabel *position() const { return position_; }
    QLabel *note() const { return note_; }

private:
    void showModes(const CameraCapabilities &can);
    void paintNote();

    CameraMotion &motion_;
    QList<CameraState::FocusMode> modes_;
    VTSegment *picker_;
    QWidget *rockers_;
    HoldButton *near_;
    HoldButton *far_;
    QLabel *position_;
    QLabel *note_;
    std::optional<std::optional<CameraState::FocusMode>> shownMode_;
};
