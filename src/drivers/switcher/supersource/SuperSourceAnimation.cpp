#include "drivers/switcher/supersource/SuperSourceAnimation.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <algorithm>

int SuperSourceAnimation::stepCount() const
{
    if (!animate)
        return 1;
    if (durationMs < 192)
        return 12;
    if (durationMs >= 1152)
        return 72;
    return int(durationMs / 16);
}

qint64 SuperSourceAnimation::intervalMs() const
{
    if (!animate)
        return 0;
    return std::max<qint64>(1, durationMs / (stepCount() - 1));
}

QString SuperSourceAnimation::rawValue(Speed speed)
{
    switch (speed) {
    case Speed::snap:
        return QStringLiteral("snap");
    case Speed::fast:
        return QStringLiteral("fast");
    case Speed::medium:
        return QStringLiteral("medium");
    case Speed::slow:
        return QStringLiteral("slow");
    case Speed::cinematic:
        return QStringLiteral("cinematic");
    }
    return {};
}

std::optional<SuperSourceAnimation::Speed> SuperSourceAnimation::speedFromRaw(QStringView name)
{
    for (const Speed speed : allSpeeds) {
        if (name == rawValue(speed))
            return speed;
    }
    return std::nullopt;
}

qint64 SuperSourceAnimation::speedDurationMs(Speed speed)
{
    switch (speed) {
    case Speed::snap:
        return 0;
    case Speed::fast:
        return 300;
    case Speed::medium:
        return 600;
    case Speed::slow:
        return 1000;
    case Speed::cinematic:
        return 1800;
    }
    return 600;
}

SuperSourceAnimation SuperSourceAnimation::chosen(bool animationOn, QStringView speedName,
                                                  QStringView easingName)
{
    const Speed speed = speedFromRaw(speedName).value_or(Speed::medium);
    return {animationOn && speed != Speed::snap, speedDurationMs(speed),
            superSourceEasingFromRaw(easingName).value_or(SuperSourceEasing::easeInOut)};
}

QJsonObject SuperSourceAnimation::toJson() const
{
    return QJsonObject{
        {QStringLiteral("animate"), animate},
        {QStringLiteral("durationMs"), durationMs},
        {QStringLiteral("easing"), ::rawValue(easing)},
    };
}

std::optional<SuperSourceAnimation> SuperSourceAnimation::fromJson(const QJsonObject &object)
{
    SuperSourceNumbers::Reader read(object);
    SuperSourceAnimation animation;
    animation.animate = read.boolean(QLatin1StringView("animate"));
    animation.durationMs = read.integer(QLatin1StringView("durationMs"));
    const std::optional<SuperSourceEasing> easing =
        superSourceEasingFromRaw(read.string(QLatin1StringView("easing")));
    if (!easing || !read.ok())
        return std::nullopt;
    animation.easing = *easing;
    return animation;
}
