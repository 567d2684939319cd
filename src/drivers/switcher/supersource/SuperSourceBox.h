#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One picture-in-picture window of a SuperSource, in the switcher's own units: x and y in
// hundredths with the canvas edges at ±1600 and ±900 (y grows upward), size in thousandths
// (1000 fills the canvas), crops in thousandths of the box's own 32000 × 18000 picture.
// Nothing is clamped here; the command bodies limit each field to its width.
//
// The field order is also the order of the one-line form and the bit order of write masks.
struct SuperSourceBox {
    enum Field : quint16 {
        enabledBit = 1 << 0,
        sourceBit = 1 << 1,
        xBit = 1 << 2,
        yBit = 1 << 3,
        sizeBit = 1 << 4,
        croppedBit = 1 << 5,
        cropTopBit = 1 << 6,
        cropBottomBit = 1 << 7,
        cropLeftBit = 1 << 8,
        cropRightBit = 1 << 9,
    };
    static constexpr quint16 allFields = 1023;

    bool enabled = false;
    std::optional<qint64> source; // none: the box leaves the switcher's input as it is
    qint64 x = 0;
    qint64 y = 0;
    qint64 size = 500;
    bool cropped = false;
    qint64 cropTop = 0;
    qint64 cropBottom = 0;
    qint64 cropLeft = 0;
    qint64 cropRight = 0;

    bool operator==(const SuperSourceBox &) const = default;

    // The visible picture on a canvas of 1 × 1 with the origin top left and y downward.
    struct Frame {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Frame &) const = default;
    };

    QString wireDescription() const;
    static std::optional<SuperSourceBox> fromWireDescription(QStringView text);
    Frame normalizedFrame() const;
    QString cropSummary() const;

    // Field n of `source` where mask bit n is set, of `target` elsewhere.
    static SuperSourceBox merge(const SuperSourceBox &source, const SuperSourceBox &target, quint16 mask);

    QJsonObject toJson() const;
    static std::optional<SuperSourceBox> fromJson(const QJsonObject &object);
};

size_t qHash(const SuperSourceBox &box, size_t seed = 0);
