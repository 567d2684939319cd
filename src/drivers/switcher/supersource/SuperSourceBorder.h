#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The border drawn around every enabled box of a SuperSource. Field order is the order of the
// one-line form and the bit order of the border mask.
struct SuperSourceBorder {
    // The raw values of `bevel`; any other number has no case and is kept as it is.
    enum class Bevel : qint64 { none = 0, inOut = 1, inner = 2, outer = 3 };
    static constexpr quint16 allFields = 8191;

    bool enabled = false;
    qint64 bevel = 0;
    qint64 outerWidth = 0; // hundredths
    qint64 innerWidth = 0; // hundredths
    qint64 outerSoftness = 0;
    qint64 innerSoftness = 0;
    qint64 bevelSoftness = 0;
    qint64 bevelPosition = 0;
    qint64 hue = 0; // tenths of a degree
    qint64 saturation = 0; // thousandths
    qint64 luma = 0; // thousandths
    qint64 lightDirection = 0; // tenths of a degree
    qint64 lightAltitude = 0;

    bool operator==(const SuperSourceBorder &) const = default;

    QString wireDescription() const;
    // Thirteen parts or none; an unreadable number reads as 0.
    static std::optional<SuperSourceBorder> fromWireDescription(QStringView text);
    static SuperSourceBorder merge(const SuperSourceBorder &source, const SuperSourceBorder &target,
                                   quint16 mask);

    QJsonObject toJson() const;
    static std::optional<SuperSourceBorder> fromJson(const QJsonObject &object);
};

size_t qHash(const SuperSourceBorder &border, size_t seed = 0);
