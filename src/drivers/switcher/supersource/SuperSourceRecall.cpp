#include "drivers/switcher/supersource/SuperSourceRecall.h"

#include "drivers/switcher/supersource/SuperSourceLayout.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

using namespace SuperSourceNumbers;

QJsonObject SuperSourceRecall::toJson() const
{
    QJsonObject object{
        {QStringLiteral("superSource"), superSource},
        {QStringLiteral("boxes"), SuperSourceBoxes::toJson(boxes)},
        {QStringLiteral("animation"), animation.toJson()},
    };
    if (art)
        object.insert(QStringLiteral("art"), art->toJson());
    if (border)
        object.insert(QStringLiteral("border"), border->toJson());
    return object;
}

std::optional<SuperSourceRecall> SuperSourceRecall::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceRecall recall;
    recall.superSource = read.integer(QLatin1StringView("superSource"));
    const auto boxes = SuperSourceBoxes::fromJson(object.value(QLatin1String("boxes")));
    const auto animation = SuperSourceAnimation::fromJson(read.object(QLatin1StringView("animation")));
    if (!boxes || !animation)
        return std::nullopt;
    recall.boxes = *boxes;
    recall.animation = *animation;
    if (const std::optional<QJsonObject> art = read.optionalObject(QLatin1StringView("art"))) {
        recall.art = SuperSourceArt::fromJson(*art);
        if (!recall.art)
            read.fail();
    }
    if (const std::optional<QJsonObject> border = read.optionalObject(QLatin1StringView("border"))) {
        recall.border = SuperSourceBorder::fromJson(*border);
        if (!recall.border)
            read.fail();
    }
    return read.ok() ? std::optional(recall) : std::nullopt;
}

std::optional<SuperSourceRecall> SuperSourceRecall::fromJsonString(const QString &text)
{
    const std::optional<QJsonObject> object = documentObject(text);
    return object ? fromJson(*object) : std::nullopt;
}
