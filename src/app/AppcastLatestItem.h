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

// A version or build is a few characters ("2.4.1", "212"); one longer than this is no version, and
// the item that carries it is not usable. Shown in the update box and the About window, a text the
// size of the feed would stall the main thread for seconds while it is laid out.
inline constexpr qsizetype textLimit = 64;

std::optional<Item> parse(const QByteArray &feed);
// "EEE, dd MMM yyyy HH:mm:ss Z" in English names, the zone as a numeric offset ("+0100").
std::optional<QDateTime> rfc822(const QString &text);
} // namespace AppcastLatestItem
