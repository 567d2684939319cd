/*
 * Pulls version, build and date out of the first item of an update feed, in one forward pass
 * through a size-bounded XML reader. parse() collects the text of each element and files it by
 * name when the element closes, then stops at the end of that item. Dates go through rfc822(),
 * which accepts one strict layout and gives UTC. A bad date costs only the date, while a missing
 * or overlong version rejects the item.
 */
#include "app/AppcastLatestItem.h"

#include "core/BoundedXmlReader.h"
#include "core/HttpBounds.h"

#include <QStringList>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <array>

namespace {
// The appcast's own elements carry the prefix its format defines; namespace processing is off,
// so names arrive exactly as the feed writes them.
const QString shortVersionElement = QStringLiteral("sparkle:shortVersionString");
const QString versionElement = QStringLiteral("sparkle:version");

const std::array<QString, 7> dayNames = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                         QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                         QStringLiteral("Sun")};
const std::array<QString, 12> monthNames = {
    QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
    QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};

// Reads a number of exactly `length` digits: "07" with length 2 gives 7, while "7" and "+7" give
// nothing. Callers ask for at most four digits, so the int cannot overflow.
std::optional<int> digits(const QString &text, qsizetype length)
{
    if (text.size() != length)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        // Compared with ASCII 0 to 9 on purpose: QChar::isDigit would also accept digits of other
        // scripts, for which the subtraction below gives a wrong value.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Turns a numeric zone into seconds east of UTC: "+0130" gives 5400 and "-0500" gives -18000.
// Named zones such as "GMT" are refused.
std::optional<int> offsetSeconds(const QString &zone)
{
    if (zone.size() != 5 || (zone.at(0) != QLatin1Char('+') && zone.at(0) != QLatin1Char('-')))
        return std::nullopt;
    const auto hours = digits(zone.mid(1, 2), 2);
    const auto minutes = digits(zone.mid(3, 2), 2);
    if (!hours || !minutes || *minutes > 59)
        return std::nullopt;
    const int seconds = *hours * 3600 + *minutes * 60;
    return zone.at(0) == QLatin1Char('-') ? -seconds : seconds;
}
} // namespace

std::optional<QDateTime> AppcastLatestItem::rfc822(const QString &text)
{
    // Splitting keeps empty parts, so a doubled space makes seven parts and the date is refused.
    // "Tue, 05 Mar 2024 14:30:00 +0100" gives six and ends as 13:30 UTC.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 6 || !parts.at(0).endsWith(QLatin1Char(',')))
        return std::nullopt;
    // Only the spelling of the day name is checked, not whether it fits the date.
    if (std::find(dayNames.begin(), dayNames.end(), parts.at(0).chopped(1)) == dayNames.end())
        return std::nullopt;
    const auto month = std::find(monthNames.begin(), monthNames.end(), parts.at(2));
    const auto day = digits(parts.at(1), 2);
    const auto year = digits(parts.at(3), 4);
    const QStringList clock = parts.at(4).split(QLatin1Char(':'));
    const auto offset = offsetSeconds(parts.at(5));
    if (month == monthNames.end() || !day || !year || clock.size() != 3 || !offset)
        return std::nullopt;
    const auto hour = digits(clock.at(0), 2);
    const auto minute = digits(clock.at(1), 2);
    const auto second = digits(clock.at(2), 2);
    // The place in the table gives the month: "Mar" is at index 2, so month 3. QDate then refuses
    // days such as 30 February, and QTime below refuses a second of 60.
    const QDate date(*year, int(month - monthNames.begin()) + 1, *day);
    if (!hour || !minute || !second || !date.isValid())
        return std::nullopt;
    const QTime time(*hour, *minute, *second);
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone(*offset)).toUTC();
}

std::optional<AppcastLatestItem::Item> AppcastLatestItem::parse(const QByteArray &feed)
{
    // A tag or text may take the whole body: release notes are long.
    BoundedXmlReader bounded(feed, HttpBounds::updateFeed);
    QXmlStreamReader &reader = bounded.reader();
    reader.setNamespaceProcessing(false);
    bool inItem = false;
    bool done = false;
    QString text;
    std::optional<QString> shortVersion;
    std::optional<QString> build;
    std::optional<QDateTime> pubDate;
    while (!done && !reader.atEnd()) {
        switch (bounded.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.qualifiedName() == QLatin1String("item"))
                inItem = true;
            // Each opening tag starts the text afresh, so an element without children closes with
            // just its own text, free of the indentation before it.
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            // Appended, because the reader may deliver one element's text in several pieces, for
            // example around a CDATA section.
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            // Elements closed before the first item, such as the channel's title, are ignored.
            if (!inItem)
                break;
            const QString value = text.trimmed();
            const QStringView name = reader.qualifiedName();
            if (name == shortVersionElement)
                shortVersion = value;
            else if (name == versionElement)
                build = value;
            else if (name == QLatin1String("pubDate"))
                pubDate = rfc822(value);
            else if (name == QLatin1String("item"))
                done = true;
            break;
        }
        default: // entity references stay unresolved: nothing from outside the feed is read
            break;
        }
    }
    // Also covers a feed with no item or no readable XML, where no version was ever set. A text of
    // 64 characters still passes, one of 65 does not.
    if (!shortVersion || shortVersion->isEmpty() || shortVersion->size() > textLimit ||
        (build && build->size() > textLimit))
        return std::nullopt;
    return Item{*shortVersion, build.value_or(QString()), pubDate};
}
