#pragma once

#include <QSpinBox>

// A stepper: the up and down arrows of a spin box without its number, for a value its view shows
// beside it in its own type. It keeps the spin box's value, range, keys and spoken value.
class VTStepper : public QSpinBox {
    Q_OBJECT
public:
    explicit VTStepper(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};
