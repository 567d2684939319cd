#pragma once

#include "ui/panel/CapsuleButton.h"

#include <QPointer>

class RouterController;

// Makes the deck behind a controller flash its front display so the operator can find it in the
// rack; pressed again it stops (it also stops by itself after 30 s). Disabled while the controller
// is not connected. Compact: the symbol alone in a box of the given size, all of which answers
// clicks; labelled, it keeps the width of its longer title so it does not jump when pressed. It has
// the capsule look of the other buttons of a device's header.
class IdentifyButton : public CapsuleButton {
    Q_OBJECT
public:
    IdentifyButton(RouterController &controller, bool compact, QSize compactSize = {30, 24},
                   QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    void refresh();

    QPointer<RouterController> controller_;
    bool compact_;
};
