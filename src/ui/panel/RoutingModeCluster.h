#pragma once

#include <QWidget>

class QFrame;
class RouterController;
class RoutingDirectionPicker;
class VTSegment;

// The view mode (Crosspoint or Dropdown) and the take mode (Direct or Take) of a router's panel.
// Standalone it draws its own capsule and never holds the direction picker; embedded, the picker
// joins it in the list view.
class RoutingModeCluster : public QWidget {
    Q_OBJECT
public:
    RoutingModeCluster(RouterController &controller, bool standalone, bool compressible,
                       QWidget *parent = nullptr);

    VTSegment &viewPicker() const { return *view_; }
    VTSegment &takePicker() const { return *take_; }
    RoutingDirectionPicker &directionPicker() const { return *direction_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    RouterController &controller_;
    bool standalone_;
    VTSegment *view_;
    VTSegment *take_;
    QFrame *directionDivider_;
    RoutingDirectionPicker *direction_;
};
