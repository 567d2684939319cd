#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The art layer of a SuperSource: a picture with its key, behind or in front of the boxes.
// Field order is the order of the one-line form and the bit order of the art mask.
struct SuperSourceArt {
    // The raw values of `option`; any other number has no case and is kept as it is.
    enum class Option : qint64 { background = 0, foreground = 1 };
    static constexpr quint8 allFields = 127;

    qint64 fillSource = 0;
    qint64 cutSource = 0;
    qint64 option = 0;
    bool preMultiplied = false;
    qint64 clip = 0; // tenths
    qint64 gain = 0; // tenths
    bool invertKey = false;

    bool operator==(const SuperSourceArt &) const = default;

    // "fill,cut,option,premultiplied,clip,gain,invert", flags as 1 or 0.
    QString wireDescription() const;
    static std::optional<SuperSourceArt> fromWireDescription(QStringView text);
    // Field n of `source` where mask bit n is set, of `target` elsewhere.
    static SuperSourceArt merge(const SuperSourceArt &source, const SuperSourceArt &target, quint8 mask);

    QJsonObject toJson() const;
    static std::optional<SuperSourceArt> fromJson(const QJsonObject &object);
};

size_t qHash(const SuperSourceArt &art, size_t seed = 0);
