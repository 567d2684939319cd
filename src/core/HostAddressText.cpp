#include "core/HostAddressText.h"

#include <QHostAddress>

std::optional<QString> hostAddressText(const QHostAddress &address)
{
    if (address.isNull())
        return std::nullopt;
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QHostAddress(ipv4).toString();
    QHostAddress bare(address);
    bare.setScopeId(QString());
    return bare.toString();
}
