#include "core/PTZDirection.h"

#include "core/EnumNames.h"

namespace {

constexpr auto directionNames = enumNames<PTZDirection>("up", "down", "left", "right", "upLeft", "upRight",
                                                        "downLeft", "downRight", "stop");

}

namespace PTZDirections {

QString rawValue(PTZDirection direction)
{
    return directionNames.rawValue(direction);
}

std::optional<PTZDirection> fromRaw(QStringView text)
{
    return directionNames.fromRaw(text);
}

const QList<PTZDirection> &allCases()
{
    static const QList<PTZDirection> cases = directionNames.allCases();
    return cases;
}

} // namespace PTZDirections
