#include "ui/panel/RoutingDirectionPicker.h"

#include "control/RouterController.h"

RoutingDirectionPicker::RoutingDirectionPicker(RouterController &controller, QWidget *parent)
    : VTSegment(tr("Direction"), {}, parent)
    , controller_(controller)
{
    setItems({{tr("X-Y"), {}}, {tr("1 → Many"), {}}});
    connect(this, &VTSegment::picked, this, [this](int index) {
        controller_.setDirection(index == 0 ? RoutingDirection::destinationLed : RoutingDirection::sourceLed);
    });
    connect(&controller_, &RouterController::changed, this, &RoutingDirectionPicker::refresh);
    refresh();
}

void RoutingDirectionPicker::refresh()
{
    const bool sourceLed = controller_.routingDirection() == RoutingDirection::sourceLed;
    setCurrent(sourceLed ? 1 : 0);
    setToolTip(sourceLed ? tr("Pick a source, then tap destinations to send it to each.")
                         : tr("Pick a destination, then a source."));
}

#include "moc_RoutingDirectionPicker.cpp"
