#include "drivers/camera/CameraController.h"

CameraController::CameraController(QObject *parent)
    : QObject(parent)
{ }

CameraController::~CameraController() = default;

#include "moc_CameraController.cpp"
