#include "ui/design/VTStepper.h"

#include <QLineEdit>
#include <QStyleOptionSpinBox>

namespace {
// The arrows' width: Fusion's spin box buttons and their frame.
constexpr int arrowsWidth = 20;
} // namespace

VTStepper::VTStepper(QWidget *parent)
    : QSpinBox(parent)
{
    lineEdit()->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VTStepper::sizeHint() const
{
    return {arrowsWidth, QSpinBox::sizeHint().height()};
}

#include "moc_VTStepper.cpp"
