#pragma once

#include "ui/design/VTSegment.h"

class RouterController;

// X-Y (pick a destination, then a source) or 1 → Many (pick a source, then tap destinations).
// A pick goes through the controller's setDirection, which also clears staging and the gang.
class RoutingDirectionPicker : public VTSegment {
    Q_OBJECT
public:
    explicit RoutingDirectionPicker(RouterController &controller, QWidget *parent = nullptr);

private:
    void refresh();

    RouterController &controller_;
};
