#include "drivers/camera/CameraController.h"

CameraController::CameraController(QObject *parent)
    : QObject(parent)
{ }

CameraController::~CameraController() = default;

void CameraController::announce(const CameraState &state)
{
    lastUpdate_ = state;
    Q_EMIT updated(state);
}

#include "moc_CameraController.cpp"
