/*
 * Compares a saved box arrangement with the live boxes and converts it to and from JSON. Reading
 * notes each failure in one Reader and gives a layout only if none occurred, while the art, border
 * and boxes are parsed by their own types. The box list converters also serve the macro document.
 */
#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include "core/Json.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <QJsonArray>

#include <algorithm>

using namespace SuperSourceNumbers;

namespace {

// Compares only what shows: two disabled boxes match whatever their positions, crop edges count
// only while cropping is on, and a saved box without a source accepts any live source.
bool sameBox(const SuperSourceBox &saved, const SuperSourceBox &live)
{
    if (saved.enabled != live.enabled)
        return false;
    if (!saved.enabled)
        return true;
    if (saved.x != live.x || saved.y != live.y || saved.size != live.size || saved.cropped != live.cropped)
        return false;
    if (saved.cropped &&
        (saved.cropTop != live.cropTop || saved.cropBottom != live.cropBottom ||
         saved.cropLeft != live.cropLeft || saved.cropRight != live.cropRight))
        return false;
    return !saved.source || saved.source == live.source;
}

} // namespace

bool SuperSourceLayout::matches(const QList<SuperSourceBox> &live) const
{
    // Without this, a layout whose boxes are all off would match an empty live list.
    if (live.isEmpty())
        return false;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // The lists may differ in length, and a box that one side lacks counts as off. With four
        // saved and two live boxes, saved boxes 2 and 3 must be disabled.
        if (i >= live.size() ? boxes[i].enabled : !sameBox(boxes[i], live[i]))
            return false;
    }
    for (qsizetype i = boxes.size(); i < live.size(); ++i) {
        if (live[i].enabled)
            return false;
    }
    return true;
}

int SuperSourceLayout::activeBoxCount() const
{
    return int(std::count_if(boxes.begin(), boxes.end(), [](const SuperSourceBox &b) { return b.enabled; }));
}

QJsonObject SuperSourceLayout::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), Json::uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("group"), group},
        {QStringLiteral("boxes"), SuperSourceBoxes::toJson(boxes)},
        {QStringLiteral("sortIndex"), sortIndex},
    };
    if (art)
        object.insert(QStringLiteral("art"), art->toJson());
    if (border)
        object.insert(QStringLiteral("border"), border->toJson());
    return object;
}

std::optional<SuperSourceLayout> SuperSourceLayout::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceLayout layout;
    layout.id = Json::parseUuid(read.string(QLatin1StringView("id")));
    if (layout.id.isNull())
        read.fail();
    layout.name = read.string(QLatin1StringView("name"));
    layout.group = read.string(QLatin1StringView("group"));
    const std::optional<QList<SuperSourceBox>> boxes =
        SuperSourceBoxes::fromJson(object.value(QLatin1String("boxes")));
    if (!boxes)
        read.fail();
    // A failed list becomes empty only so that reading can go on; the Reader already holds the
    // failure and the layout is dropped at the end.
    layout.boxes = boxes.value_or(QList<SuperSourceBox>{});
    layout.sortIndex = read.integer(QLatin1StringView("sortIndex"));
    // Missing or null art is valid and leaves the field empty, but art that is present and cannot
    // be parsed fails the whole layout.
    if (const std::optional<QJsonObject> art = read.optionalObject(QLatin1StringView("art"))) {
        layout.art = SuperSourceArt::fromJson(*art);
        if (!layout.art)
            read.fail();
    }
    if (const std::optional<QJsonObject> border = read.optionalObject(QLatin1StringView("border"))) {
        layout.border = SuperSourceBorder::fromJson(*border);
        if (!layout.border)
            read.fail();
    }
    return read.ok() ? std::optional(layout) : std::nullopt;
}

namespace SuperSourceBoxes {

QJsonArray toJson(const QList<SuperSourceBox> &boxes)
{
    QJsonArray array;
    for (const SuperSourceBox &box : boxes)
        array.append(box.toJson());
    return array;
}

std::optional<QList<SuperSourceBox>> fromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<SuperSourceBox> boxes;
    boxes.reserve(array.size());
    for (const QJsonValue &element : array) {
        const std::optional<SuperSourceBox> box =
            element.isObject() ? SuperSourceBox::fromJson(element.toObject()) : std::nullopt;
        // One bad element rejects the list instead of being skipped, because a box's place in the
        // list is its number and the later boxes would shift.
        if (!box)
            return std::nullopt;
        boxes.append(*box);
    }
    return boxes;
}

} // namespace SuperSourceBoxes
