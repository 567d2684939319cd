#include "drivers/switcher/supersource/SuperSourceBox.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <QList>

#include <algorithm>

using namespace SuperSourceNumbers;

QString SuperSourceBox::wireDescription() const
{
    const auto n = [](qint64 v) { return QString::number(v); };
    return flag(enabled) + QLatin1Char(',') + (source ? n(*source) : QString()) + QLatin1Char(',') + n(x) +
        QLatin1Char(',') + n(y) + QLatin1Char(',') + n(size) + QLatin1Char(',') + flag(cropped) +
        QLatin1Char(',') + n(cropTop) + QLatin1Char(',') + n(cropBottom) + QLatin1Char(',') + n(cropLeft) +
        QLatin1Char(',') + n(cropRight);
}

std::optional<SuperSourceBox> SuperSourceBox::fromWireDescription(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char(','));
    if (parts.size() != 10)
        return std::nullopt;
    qint64 numbers[10] = {};
    for (const int i : {2, 3, 4, 6, 7, 8, 9}) {
        const std::optional<qint64> value = decimalInteger(parts[i]);
        if (!value)
            return std::nullopt;
        numbers[i] = *value;
    }
    SuperSourceBox box;
    box.enabled = parts[0] == QLatin1String("1");
    box.source = decimalInteger(parts[1]);
    box.x = numbers[2];
    box.y = numbers[3];
    box.size = numbers[4];
    box.cropped = parts[5] == QLatin1String("1");
    box.cropTop = numbers[6];
    box.cropBottom = numbers[7];
    box.cropLeft = numbers[8];
    box.cropRight = numbers[9];
    return box;
}

SuperSourceBox::Frame SuperSourceBox::normalizedFrame() const
{
    const double s = double(size) / 1000.0;
    const double top = cropped ? double(cropTop) : 0;
    const double bottom = cropped ? double(cropBottom) : 0;
    const double left = cropped ? double(cropLeft) : 0;
    const double right = cropped ? double(cropRight) : 0;
    const double width = std::max(0.0, (32000.0 - left - right) / 32000.0) * s;
    const double height = std::max(0.0, (18000.0 - top - bottom) / 18000.0) * s;
    const double centreX = (double(x) / 1600.0) * 0.5 + 0.5 + (left - right) * 0.5 * s / 32000.0;
    const double centreY = (double(y) / -900.0) * 0.5 + 0.5 + (top - bottom) * 0.5 * s / 18000.0;
    return {centreX - width / 2, centreY - height / 2, width, height};
}

QString SuperSourceBox::cropSummary() const
{
    const std::pair<char, qint64> crops[] = {
        {'T', cropTop}, {'B', cropBottom}, {'L', cropLeft}, {'R', cropRight}};
    QStringList pieces;
    for (const auto &[letter, value] : crops) {
        if (value > 0)
            pieces.append(QLatin1Char(letter) + QString::number(nearest(double(value) / 1000.0)));
    }
    return pieces.join(QLatin1Char(' '));
}

SuperSourceBox SuperSourceBox::merge(const SuperSourceBox &source, const SuperSourceBox &target, quint16 mask)
{
    SuperSourceBox out = target;
    const auto take = [mask](quint16 bit) { return (mask & bit) != 0; };
    if (take(enabledBit))
        out.enabled = source.enabled;
    if (take(sourceBit))
        out.source = source.source;
    if (take(xBit))
        out.x = source.x;
    if (take(yBit))
        out.y = source.y;
    if (take(sizeBit))
        out.size = source.size;
    if (take(croppedBit))
        out.cropped = source.cropped;
    if (take(cropTopBit))
        out.cropTop = source.cropTop;
    if (take(cropBottomBit))
        out.cropBottom = source.cropBottom;
    if (take(cropLeftBit))
        out.cropLeft = source.cropLeft;
    if (take(cropRightBit))
        out.cropRight = source.cropRight;
    return out;
}

QJsonObject SuperSourceBox::toJson() const
{
    QJsonObject object{
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("x"), x},
        {QStringLiteral("y"), y},
        {QStringLiteral("size"), size},
        {QStringLiteral("cropped"), cropped},
        {QStringLiteral("cropTop"), cropTop},
        {QStringLiteral("cropBottom"), cropBottom},
        {QStringLiteral("cropLeft"), cropLeft},
        {QStringLiteral("cropRight"), cropRight},
    };
    if (source)
        object.insert(QStringLiteral("source"), *source);
    return object;
}

std::optional<SuperSourceBox> SuperSourceBox::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceBox box;
    box.enabled = read.boolean(QLatin1StringView("enabled"));
    box.source = read.optionalInteger(QLatin1StringView("source"));
    box.x = read.integer(QLatin1StringView("x"));
    box.y = read.integer(QLatin1StringView("y"));
    box.size = read.integer(QLatin1StringView("size"));
    box.cropped = read.boolean(QLatin1StringView("cropped"));
    box.cropTop = read.integer(QLatin1StringView("cropTop"));
    box.cropBottom = read.integer(QLatin1StringView("cropBottom"));
    box.cropLeft = read.integer(QLatin1StringView("cropLeft"));
    box.cropRight = read.integer(QLatin1StringView("cropRight"));
    return read.ok() ? std::optional(box) : std::nullopt;
}

size_t qHash(const SuperSourceBox &box, size_t seed)
{
    return qHashMulti(seed, box.enabled, box.source.has_value(), box.source.value_or(0), box.x, box.y,
                      box.size, box.cropped, box.cropTop, box.cropBottom, box.cropLeft, box.cropRight);
}
