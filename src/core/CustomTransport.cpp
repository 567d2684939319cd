#include "core/CustomTransport.h"

#include "core/EnumNames.h"

namespace {
constexpr auto customTransportNames = enumNames<CustomTransport>("tcp", "udp");
} // namespace

namespace CustomTransports {

QString rawValue(CustomTransport transport)
{
    return customTransportNames.rawValue(transport);
}

std::optional<CustomTransport> fromRaw(QStringView text)
{
    return customTransportNames.fromRaw(text);
}

} // namespace CustomTransports
