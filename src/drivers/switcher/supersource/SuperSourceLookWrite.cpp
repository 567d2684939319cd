/*
 * Converts a look change to and from JSON, given as an object or as text. The masks and the
 * SuperSource number are always written and are required when reading, while art and border appear
 * only when set. Problems are collected in the Reader, which decides at the end whether there is a
 * result.
 */
#include "drivers/switcher/supersource/SuperSourceLookWrite.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"

using namespace SuperSourceNumbers;

QJsonObject SuperSourceLookWrite::toJson() const
{
    QJsonObject object{
        {QStringLiteral("superSource"), superSource},
        {QStringLiteral("artMask"), int(artMask)},
        {QStringLiteral("borderMask"), int(borderMask)},
    };
    if (art)
        object.insert(QStringLiteral("art"), art->toJson());
    if (border)
        object.insert(QStringLiteral("border"), border->toJson());
    return object;
}

std::optional<SuperSourceLookWrite> SuperSourceLookWrite::fromJson(const QJsonObject &object)
{
    Reader read(object);
    SuperSourceLookWrite write;
    write.superSource = read.integer(QLatin1StringView("superSource"));
    const qint64 artMask = read.integer(QLatin1StringView("artMask"));
    const qint64 borderMask = read.integer(QLatin1StringView("borderMask"));
    // Checked while still 64 bits wide, because the casts below would cut the value: 256 would
    // turn into an artMask of 0.
    if (artMask < 0 || artMask > 0xFF || borderMask < 0 || borderMask > 0xFFFF)
        read.fail();
    write.artMask = quint8(artMask);
    write.borderMask = quint16(borderMask);
    if (const std::optional<QJsonObject> art = read.optionalObject(QLatin1StringView("art"))) {
        write.art = SuperSourceArt::fromJson(*art);
        if (!write.art)
            read.fail();
    }
    // A missing border is fine, but one that SuperSourceBorder rejects fails the document.
    if (const std::optional<QJsonObject> border = read.optionalObject(QLatin1StringView("border"))) {
        write.border = SuperSourceBorder::fromJson(*border);
        if (!write.border)
            read.fail();
    }
    return read.ok() ? std::optional(write) : std::nullopt;
}

std::optional<SuperSourceLookWrite> SuperSourceLookWrite::fromJsonString(const QString &text)
{
    const std::optional<QJsonObject> object = documentObject(text);
    return object ? fromJson(*object) : std::nullopt;
}
