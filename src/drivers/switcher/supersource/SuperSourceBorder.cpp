#include "drivers/switcher/supersource/SuperSourceBorder.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <QList>

#include <array>

using namespace SuperSourceNumbers;

namespace {

using Numbers = std::array<qint64 SuperSourceBorder::*, 12>;

constexpr Numbers numbers{
    &SuperSourceBorder::bevel,          &SuperSourceBorder::outerWidth,
    &SuperSourceBorder::innerWidth,     &SuperSourceBorder::outerSoftness,
    &SuperSourceBorder::innerSoftness,  &SuperSourceBorder::bevelSoftness,
    &SuperSourceBorder::bevelPosition,  &SuperSourceBorder::hue,
    &SuperSourceBorder::saturation,     &SuperSourceBorder::luma,
    &SuperSourceBorder::lightDirection, &SuperSourceBorder::lightAltitude,
};

constexpr std::array<const char *, 12> keys{
    "bevel",         "outerWidth", "innerWidth", "outerSoftness", "innerSoftness",  "bevelSoftness",
    "bevelPosition", "hue",        "saturation", "luma",          "lightDirection", "lightAltitude",
};

} // namespace

QString SuperSourceBorder::wireDescription() const
{
    QString text = flag(enabled);
    for (const auto field : numbers)
        text += QLatin1Char(',') + QString::number(this->*field);
    return text;
}

std::optional<SuperSourceBorder> SuperSourceBorder::fromWireDescription(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char(','));
    if (parts.size() != 13)
        return std::nullopt;
    SuperSourceBorder border;
    border.enabled = parts[0] == QLatin1String("1");
    for (size_t i = 0; i < numbers.size(); ++i)
        border.*numbers[i] = decimalInteger(parts[qsizetype(i) + 1]).value_or(0);
    return border;
}

SuperSourceBorder SuperSourceBorder::merge(const SuperSourceBorder &source, const SuperSourceBorder &target,
                                           quint16 mask)
{
    SuperSourceBorder out = target;
    if (mask & 1)
        out.enabled = source.enabled;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (mask & (1u << (i + 1)))
            out.*numbers[i] = source.*numbers[i];
    }
    return out;
}

QJsonObject SuperSourceBorder::toJson() const
{
    QJsonObject object{{QStringLiteral("enabled"), enabled}};
    for (size_t i = 0; i < numbers.size(); ++i)
        object.insert(QLatin1String(keys[i]), this->*numbers[i]);
    return object;
}

std::optional<SuperSourceBorder> SuperSourceBorder::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceBorder border;
    border.enabled = read.boolean(QLatin1StringView("enabled"));
    for (size_t i = 0; i < numbers.size(); ++i)
        border.*numbers[i] = read.integer(QLatin1StringView(keys[i]));
    return read.ok() ? std::optional(border) : std::nullopt;
}

size_t qHash(const SuperSourceBorder &border, size_t seed)
{
    seed = qHash(border.enabled, seed);
    for (const auto field : numbers)
        seed = qHashMulti(seed, border.*field);
    return seed;
}
