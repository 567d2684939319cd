#include "ui/supersource/SuperSourceReadings.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace SuperSourceReadings {
namespace {

std::optional<qint64> integerOf(const Settings &settings, const QString &key)
{
    const auto found = settings.constFind(key);
    if (found == settings.cend())
        return std::nullopt;
    return SuperSourceNumbers::decimalInteger(*found);
}

QString boxKey(int superSource, int index)
{
    return QStringLiteral("ssrc.%1.box.%2").arg(superSource).arg(index);
}

} // namespace

int boxCount(const Settings &settings)
{
    const auto count = integerOf(settings, QStringLiteral("ssrc.box.count"));
    return int(std::clamp<qint64>(count.value_or(4), 4, 64));
}

int superSourceCount(const Settings &settings)
{
    const auto count = integerOf(settings, QStringLiteral("ssrc.count"));
    return int(std::clamp<qint64>(count.value_or(1), 1, 16));
}

SuperSourceBox defaultBox()
{
    return SuperSourceBox{};
}

QList<SuperSourceBox> boxes(const Settings &settings, int superSource, int count)
{
    QList<SuperSourceBox> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto found = settings.constFind(boxKey(superSource, i));
        std::optional<SuperSourceBox> box;
        if (found != settings.cend())
            box = SuperSourceBox::fromWireDescription(*found);
        result.append(box.value_or(defaultBox()));
    }
    return result;
}

bool hasReported(const Settings &settings, int superSource)
{
    return settings.contains(boxKey(superSource, 0));
}

std::optional<bool> onProgram(const Settings &settings, int superSource)
{
    const auto found = settings.constFind(QStringLiteral("ssrc.%1.onprogram").arg(superSource));
    if (found == settings.cend())
        return std::nullopt;
    return *found == QLatin1String("1");
}

QString signature(const QList<SuperSourceBox> &boxes)
{
    QStringList parts;
    parts.reserve(boxes.size());
    for (const SuperSourceBox &box : boxes)
        parts.append(box.wireDescription());
    return parts.join(QLatin1Char('|'));
}

QList<Port> eligibleSources(const Settings &settings, const QList<Port> &sources, const QString &key)
{
    const QString list = settings.value(key);
    if (list.isEmpty())
        return sources;
    QSet<qint64> allowed;
    for (const QString &piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto number = SuperSourceNumbers::decimalInteger(piece))
            allowed.insert(*number);
    }
    QList<Port> result;
    for (const Port &port : sources) {
        if (allowed.contains(port.index))
            result.append(port);
    }
    return result.isEmpty() ? sources : result;
}

QString sourceName(const QList<Port> &sources, std::optional<qint64> source)
{
    if (!source)
        return QObject::tr("unchanged");
    for (const Port &port : sources) {
        if (port.index == *source)
            return port.label;
    }
    switch (*source) {
    case 0:
        return QObject::tr("Black");
    case 1000:
        return QObject::tr("Bars");
    case 2001:
        return QObject::tr("Colour 1");
    case 2002:
        return QObject::tr("Colour 2");
    default:
        return QObject::tr("Input %1").arg(*source);
    }
}

SuperSourceArt art(const Settings &settings, int superSource)
{
    const auto found = settings.constFind(QStringLiteral("ssrc.%1.art").arg(superSource));
    if (found != settings.cend()) {
        if (auto parsed = SuperSourceArt::fromWireDescription(*found))
            return *parsed;
    }
    return SuperSourceArt{0, 0, 0, true, 0, 0, false};
}

SuperSourceBorder border(const Settings &settings, int superSource)
{
    const auto found = settings.constFind(QStringLiteral("ssrc.%1.border").arg(superSource));
    if (found != settings.cend()) {
        if (auto parsed = SuperSourceBorder::fromWireDescription(*found))
            return *parsed;
    }
    SuperSourceBorder fallback;
    fallback.luma = 1000;
    return fallback;
}

bool supportsLook(const Settings &settings)
{
    const auto found = settings.constFind(QStringLiteral("device.protocol"));
    if (found == settings.cend())
        return false;
    QList<qint64> numbers;
    for (const QString &piece : found->split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok, 10);
        if (ok)
            numbers.append(number);
    }
    if (numbers.size() != 2)
        return false;
    return numbers[0] >= 3 || (numbers[0] == 2 && numbers[1] >= 28);
}

QString identityLine(const Settings &settings)
{
    QStringList parts;
    if (const QString model = settings.value(QStringLiteral("device.model")); !model.isEmpty())
        parts.append(model);
    if (const auto protocol = settings.constFind(QStringLiteral("device.protocol"));
        protocol != settings.cend())
        parts.append(QObject::tr("protocol %1").arg(*protocol));
    if (const auto count = integerOf(settings, QStringLiteral("ssrc.count"))) {
        parts.append(*count == 1 ? QObject::tr("1 SuperSource") : QObject::tr("%1 SuperSources").arg(*count));
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

double stageHeight(double windowHeight)
{
    if (windowHeight <= 0)
        return 160;
    return std::clamp(0.3 * windowHeight, 150.0, 300.0);
}

} // namespace SuperSourceReadings
