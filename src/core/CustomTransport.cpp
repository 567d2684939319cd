#include "core/CustomTransport.h"

namespace CustomTransports {

QString rawValue(CustomTransport transport)
{
    return transport == CustomTransport::udp ? QStringLiteral("udp") : QStringLiteral("tcp");
}

std::optional<CustomTransport> fromRaw(QStringView text)
{
    if (text == u"tcp")
        return CustomTransport::tcp;
    if (text == u"udp")
        return CustomTransport::udp;
    return std::nullopt;
}

} // namespace CustomTransports
