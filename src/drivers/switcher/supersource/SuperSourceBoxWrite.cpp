#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"

using namespace SuperSourceNumbers;

QJsonObject SuperSourceBoxWrite::toJson() const
{
    return QJsonObject{
        {QStringLiteral("superSource"), superSource},
        {QStringLiteral("index"), index},
        {QStringLiteral("box"), box.toJson()},
        {QStringLiteral("mask"), int(mask)},
    };
}

std::optional<SuperSourceBoxWrite> SuperSourceBoxWrite::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceBoxWrite write;
    write.superSource = read.integer(QLatin1StringView("superSource"));
    write.index = read.integer(QLatin1StringView("index"));
    const qint64 mask = read.integer(QLatin1StringView("mask"));
    if (mask < 0 || mask > 0xFFFF)
        read.fail();
    write.mask = quint16(mask);
    const std::optional<SuperSourceBox> box = SuperSourceBox::fromJson(read.object(QLatin1StringView("box")));
    if (!box || !read.ok())
        return std::nullopt;
    write.box = *box;
    return write;
}

std::optional<SuperSourceBoxWrite> SuperSourceBoxWrite::fromJsonString(const QString &text)
{
    const std::optional<QJsonObject> object = documentObject(text);
    return object ? fromJson(*object) : std::nullopt;
}
