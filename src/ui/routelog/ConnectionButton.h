#pragma once

#include <QPointer>
#include <QToolButton>

class RouterController;
class Spinner;

// One button that connects a device, cancels an attempt or disconnects it, by the state at the
// moment of the press: "Connect" while offline or failed, "Cancel" while connecting, "Disconnect"
// (in red) while connected. Symbol-only, it shows bolt.fill, xmark or bolt.slash.fill; labelled, a
// spinner turns beside "Cancel".
class ConnectionButton : public QToolButton {
    Q_OBJECT
public:
    ConnectionButton(RouterController &controller, bool iconOnly, QWidget *parent = nullptr);

    Spinner *spinner() const { return spinner_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void press();
    void placeSpinner();

    QPointer<RouterController> controller_;
    bool iconOnly_;
    Spinner *spinner_;
};
