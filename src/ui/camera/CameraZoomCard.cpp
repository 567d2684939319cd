#include "ui/camera/CameraZoomCard.h"

#include "drivers/camera/CameraControlTypes.h"
#include "ui/camera/CameraFacts.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/HoldButton.h"
#include "ui/camera/SpeedRow.h"

#include <QVBoxLayout>

CameraZoomCard::CameraZoomCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent)
    : QWidget(parent)
    , motion_(motion)
    , tele_(new HoldButton(HoldButton::Look::rocker, QStringLiteral("plus.magnifyingglass"),
                           QStringLiteral("TELE"), this))
    , wide_(new HoldButton(HoldButton::Look::rocker, QStringLiteral("minus.magnifyingglass"),
                           QStringLiteral("WIDE"), this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    for (const auto &[rocker, direction] :
         {std::pair{tele_, ZoomDirection::tele}, std::pair{wide_, ZoomDirection::wide}}) {
        stack->addWidget(rocker);
        // Both rockers share one drive: a press sends it once, its end stops it.
        connect(rocker, &HoldButton::began, this, [this, direction] { motion_.startZooming(direction); });
        connect(rocker, &HoldButton::ended, this, [this] {
            if (motion_.zooming())
                motion_.stopZooming();
        });
        connect(rocker, &HoldButton::accessibilityPressed, this,
                [this, direction] { motion_.nudgeZoom(direction); });
    }
    // Made for every head and shown for one whose zoom takes a speed.
    speed_ = new SpeedRow(
        tr("Zoom speed"), motion.zoomSpeed, 7, [this](double value) { motion_.zoomSpeed = value; }, this);
    stack->addWidget(speed_);
    show(facts);
}

void CameraZoomCard::show(const CameraFacts &facts)
{
    speed_->setVisible(facts.capabilities.supportsVariableZoomSpeed);
    for (QWidget *control :
         {static_cast<QWidget *>(tele_), static_cast<QWidget *>(wide_), static_cast<QWidget *>(speed_)}) {
        if (control->isEnabled() != facts.connected)
            control->setEnabled(facts.connected);
    }
}

#include "moc_CameraZoomCard.cpp"
