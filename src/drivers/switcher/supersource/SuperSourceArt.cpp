#include "drivers/switcher/supersource/SuperSourceArt.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <QList>

using namespace SuperSourceNumbers;

QString SuperSourceArt::wireDescription() const
{
    return QStringList{
        QString::number(fillSource), QString::number(cutSource), QString::number(option), flag(preMultiplied),
        QString::number(clip),       QString::number(gain),      flag(invertKey)}
        .join(QLatin1Char(','));
}

std::optional<SuperSourceArt> SuperSourceArt::fromWireDescription(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char(','));
    if (parts.size() != 7)
        return std::nullopt;
    qint64 numbers[7] = {};
    for (const int i : {0, 1, 2, 4, 5}) {
        const std::optional<qint64> value = decimalInteger(parts[i]);
        if (!value)
            return std::nullopt;
        numbers[i] = *value;
    }
    return SuperSourceArt{numbers[0],
                          numbers[1],
                          numbers[2],
                          parts[3] == QLatin1String("1"),
                          numbers[4],
                          numbers[5],
                          parts[6] == QLatin1String("1")};
}

SuperSourceArt SuperSourceArt::merge(const SuperSourceArt &source, const SuperSourceArt &target, quint8 mask)
{
    SuperSourceArt out = target;
    if (mask & 1)
        out.fillSource = source.fillSource;
    if (mask & 2)
        out.cutSource = source.cutSource;
    if (mask & 4)
        out.option = source.option;
    if (mask & 8)
        out.preMultiplied = source.preMultiplied;
    if (mask & 16)
        out.clip = source.clip;
    if (mask & 32)
        out.gain = source.gain;
    if (mask & 64)
        out.invertKey = source.invertKey;
    return out;
}

QJsonObject SuperSourceArt::toJson() const
{
    return QJsonObject{
        {QStringLiteral("fillSource"), fillSource},
        {QStringLiteral("cutSource"), cutSource},
        {QStringLiteral("option"), option},
        {QStringLiteral("preMultiplied"), preMultiplied},
        {QStringLiteral("clip"), clip},
        {QStringLiteral("gain"), gain},
        {QStringLiteral("invertKey"), invertKey},
    };
}

std::optional<SuperSourceArt> SuperSourceArt::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceArt art;
    art.fillSource = read.integer(QLatin1StringView("fillSource"));
    art.cutSource = read.integer(QLatin1StringView("cutSource"));
    art.option = read.integer(QLatin1StringView("option"));
    art.preMultiplied = read.boolean(QLatin1StringView("preMultiplied"));
    art.clip = read.integer(QLatin1StringView("clip"));
    art.gain = read.integer(QLatin1StringView("gain"));
    art.invertKey = read.boolean(QLatin1StringView("invertKey"));
    return read.ok() ? std::optional(art) : std::nullopt;
}

size_t qHash(const SuperSourceArt &art, size_t seed)
{
    return qHashMulti(seed, art.fillSource, art.cutSource, art.option, art.preMultiplied, art.clip, art.gain,
                      art.invertKey);
}
