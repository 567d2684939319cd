#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Reads the first item of an update feed (an RSS feed with the appcast's own version elements):
// its short version, build and publication date. The first item in document order counts as the
// latest; what was read before a syntax error stands.
namespace AppcastLatestItem {
struct Item {
    QString shortVersion; // never empty
    QString build; // empty when the item has none
    std::optional<QDateTime> pubDate;
    bool operator==(const Item &) const = default;
};

std::optional<Item> parse(const QByteArray &feed);
// "EEE, dd MMM yyyy HH:mm:ss Z" in English names, the zone as a numeric offset ("+0100").
std::optional<QDateTime> rfc822(const QString &text);
} // namespace AppcastLatestItem
