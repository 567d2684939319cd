/*
 * Converts a request to record a macro to and from JSON, given as an object or as text. Boxes and
 * animation are required and handled by their own types, while art and border are optional. A
 * document is accepted whole or not at all.
 */
#include "drivers/switcher/supersource/SuperSourceMacroBake.h"

#include "drivers/switcher/supersource/SuperSourceLayout.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

using namespace SuperSourceNumbers;

QJsonObject SuperSourceMacroBake::toJson() const
{
    QJsonObject object{
        {QStringLiteral("superSource"), superSource},
        {QStringLiteral("index"), index},
        {QStringLiteral("name"), name},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("boxes"), SuperSourceBoxes::toJson(boxes)},
        {QStringLiteral("animation"), animation.toJson()},
        {QStringLiteral("framesPerStep"), framesPerStep},
    };
    if (art)
        object.insert(QStringLiteral("art"), art->toJson());
    if (border)
        object.insert(QStringLiteral("border"), border->toJson());
    return object;
}

std::optional<SuperSourceMacroBake> SuperSourceMacroBake::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceMacroBake bake;
    // A bad key gives 0 or an empty text and marks the Reader as failed, so these reads can run on
    // and be judged together at the end.
    bake.superSource = read.integer(QLatin1StringView("superSource"));
    bake.index = read.integer(QLatin1StringView("index"));
    bake.name = read.string(QLatin1StringView("name"));
    bake.notes = read.string(QLatin1StringView("notes"));
    bake.framesPerStep = read.integer(QLatin1StringView("framesPerStep"));
    const auto boxes = SuperSourceBoxes::fromJson(object.value(QLatin1String("boxes")));
    // A missing animation reads as an empty object but also marks the Reader, so the document
    // fails whatever the animation parser makes of it.
    const auto animation = SuperSourceAnimation::fromJson(read.object(QLatin1StringView("animation")));
    // Returns here because both values are dereferenced below.
    if (!boxes || !animation)
        return std::nullopt;
    bake.boxes = *boxes;
    bake.animation = *animation;
    if (const std::optional<QJsonObject> art = read.optionalObject(QLatin1StringView("art"))) {
        bake.art = SuperSourceArt::fromJson(*art);
        if (!bake.art)
            read.fail();
    }
    if (const std::optional<QJsonObject> border = read.optionalObject(QLatin1StringView("border"))) {
        bake.border = SuperSourceBorder::fromJson(*border);
        if (!bake.border)
            read.fail();
    }
    return read.ok() ? std::optional(bake) : std::nullopt;
}

std::optional<SuperSourceMacroBake> SuperSourceMacroBake::fromJsonString(const QString &text)
{
    // Text that is not a JSON object ends here, before any field is read.
    const std::optional<QJsonObject> object = documentObject(text);
    return object ? fromJson(*object) : std::nullopt;
}
