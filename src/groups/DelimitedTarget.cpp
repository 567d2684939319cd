#include "groups/DelimitedTarget.h"

#include "core/EnumNames.h"

namespace {
constexpr auto delimitedTargetNames = enumNames<DelimitedTarget>("sources", "destinations", "both");
} // namespace

QString DelimitedTargets::rawValue(DelimitedTarget target)
{
    return delimitedTargetNames.rawValue(target);
}

std::optional<DelimitedTarget> DelimitedTargets::fromRaw(QStringView text)
{
    return delimitedTargetNames.fromRaw(text);
}
