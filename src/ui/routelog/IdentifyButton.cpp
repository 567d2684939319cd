#include "ui/routelog/IdentifyButton.h"

#include "control/RouterController.h"
#include "ui/design/SymbolIcon.h"

IdentifyButton::IdentifyButton(RouterController &controller, bool compact, QSize compactSize, QWidget *parent)
    : QToolButton(parent)
    , controller_(&controller)
{
    setIcon(SymbolIcon::icon(QStringLiteral("light.beacon.max")));
    setCheckable(true);
    if (compact) {
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setFixedSize(compactSize);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(QStringLiteral("Identify"));
    }
    setAccessibleName(QStringLiteral("Identify"));
    connect(this, &QToolButton::clicked, this, [this] {
        if (controller_)
            controller_->identify(!controller_->identifyAskedAt().has_value());
        refresh();
    });
    connect(&controller, &RouterController::changed, this, &IdentifyButton::refresh);
    refresh();
}

void IdentifyButton::refresh()
{
    if (!controller_)
        return;
    const bool identifying = controller_->identifyAskedAt().has_value();
    setChecked(identifying);
    setEnabled(controller_->isConnected());
    setToolTip(identifying ? QStringLiteral("Stop flashing the front display")
                           : QStringLiteral("Flash the front display to find this deck"));
}
