#pragma once

#include "drivers/switcher/supersource/SuperSourceEasing.h"

#include <QJsonObject>

#include <array>
#include <optional>

// How a recall moves the boxes: in one jump, or as eased steps over a duration.
struct SuperSourceAnimation {
    enum class Speed { snap, fast, medium, slow, cinematic };
    static constexpr std::array<Speed, 5> allSpeeds{Speed::snap, Speed::fast, Speed::medium, Speed::slow,
                                                    Speed::cinematic};

    bool animate = false;
    qint64 durationMs = 0;
    SuperSourceEasing easing = SuperSourceEasing::easeInOut;

    bool operator==(const SuperSourceAnimation &) const = default;

    // 12 to 72 steps for an animated recall, one otherwise.
    int stepCount() const;
    // The wait between two steps; 0 when not animated.
    qint64 intervalMs() const;

    static QString rawValue(Speed speed);
    static std::optional<Speed> speedFromRaw(QStringView name);
    static qint64 speedDurationMs(Speed speed);
    // The animation an operator's stored choice stands for: an unknown speed counts as medium,
    // an unknown curve as easeInOut; snap never animates.
    static SuperSourceAnimation chosen(bool animationOn, QStringView speedName, QStringView easingName);

    QJsonObject toJson() const;
    static std::optional<SuperSourceAnimation> fromJson(const QJsonObject &object);
};
