#pragma once

#include <QPointer>
#include <QToolButton>

class RouterController;

// Makes the deck behind a controller flash its front display so the operator can find it in the
// rack; pressed again it stops (it also stops by itself after 30 s). Disabled while the controller
// is not connected. Compact: an icon of the given size, no text.
class IdentifyButton : public QToolButton {
    Q_OBJECT
public:
    IdentifyButton(RouterController &controller, bool compact, QSize compactSize = {30, 24},
                   QWidget *parent = nullptr);

private:
    void refresh();

    QPointer<RouterController> controller_;
};
