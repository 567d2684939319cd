#include "drivers/camera/CameraTransport.h"

#include <algorithm>

CameraTransport::CameraTransport(QObject *parent)
    : QObject(parent)
{ }

CameraTransport::~CameraTransport() = default;

quint16 CameraTransport::clampedPort(int port)
{
    return static_cast<quint16>(std::clamp(port, 0, 65535));
}

#include "moc_CameraTransport.cpp"
