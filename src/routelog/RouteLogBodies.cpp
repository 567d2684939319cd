/*
 * Composes the one-line texts and search keys of route, lock, link and refusal entries.
 * RouteLogEntry calls the route functions when a text is read: routeBody lays out the columns,
 * routeSentence puts the clock text before that body and the origin after it, and routeSearchKey
 * writes the lower-cased words. For a lock, the result of lockWords is passed on to lockBody and
 * lockSearchKey. Ports are counted from zero in the data and from one in the texts.
 */
#include "routelog/RouteLogBodies.h"

#include "routelog/RouteLog.h"
#include "routelog/RouteLogTexts.h"

#include <algorithm>

namespace RouteLogBodies {

using namespace RouteLogTexts;

namespace {

// Index 0 is written as IN 1. A prior that is neither a source nor unrouted counts as not known.
// The label is left unpadded because it ends the line.
void writePrior(RouteLogTextWriter &body, const RouteLogPrior &prior, qint64 portDigits)
{
    if (const auto *source = std::get_if<RouteLogPrior::Source>(&prior.value)) {
        body << QLatin1StringView("  (was IN ");
        numberColumn(body, source->index + 1, portDigits);
        body << QLatin1StringView("  ") << source->label << u')';
    } else if (std::holds_alternative<RouteLogPrior::NotRouted>(prior.value)) {
        body << QLatin1StringView("  (was not routed)");
    } else {
        body << QLatin1StringView("  (was not known)");
    }
}

// A press's label is the same for every echo of a salvo; it is lower-cased once for them all.
QStringView loweredPressLabel(const QString &label)
{
    // A cache of one label: a different label replaces both strings. The returned view points into
    // the static string, so it must be used before a call with another label, and calls must stay
    // on one thread.
    static QString original;
    static QString lowered;
    if (label != original) {
        original = label;
        lowered = label.toLower();
    }
    return lowered;
}

// This computer's name, read once, enters the search key of every own change.
const std::optional<QString> &loweredComputerName()
{
    static const std::optional<QString> name = [] {
        const std::optional<QString> &name = thisComputerName();
        return name ? std::optional<QString>(name->toLower()) : std::nullopt;
    }();
    return name;
}

} // namespace

QString routeBody(const Route &route, qint64 portDigits)
{
    RouteLogTextWriter body;
    if (!route.levelName.isEmpty())
        body << route.levelName << QLatin1StringView("  ");
    if (route.to) {
        body << QLatin1StringView("IN ");
        numberColumn(body, *route.to + 1, portDigits);
        body << QLatin1StringView("  ");
        labelColumn(body, route.toLabel);
    } else {
        body << QLatin1StringView("not routed");
        // "not routed" is 10 characters long and is filled up to portDigits + 16, so 2 digits give
        // 18 columns, or 8 spaces. The max keeps the count from falling below zero.
        body.spaces(std::max<qint64>(10, portDigits + 16) - 10);
    }
    body << QLatin1StringView("  -> OUT ");
    numberColumn(body, route.destination + 1, portDigits);
    body << QLatin1StringView("  ");
    labelColumn(body, route.destinationLabel);
    writePrior(body, route.prior, portDigits);
    return body.text();
}

QString routeSentence(QStringView lead, const QString &body, RouteLogOrigin origin,
                      const RouteLogAction *press)
{
    RouteLogTextWriter sentence;
    sentence << lead << QLatin1StringView("  ") << body << QLatin1StringView("   ")
             << RouteLogOrigins::exportWord(origin);
    // A preset asked for over OSC gets both additions, the sender first and then the label. A
    // plain take gets no label, and a change without a press gets neither.
    if (origin == RouteLogOrigin::osc && press && press->via)
        sentence << QLatin1StringView(" from ") << *press->via;
    if (press && press->kind != RouteLogAction::Kind::take)
        sentence << u" · " << press->label;
    return sentence.text();
}

// The key opens with a space and each part is followed by one, so words at either end are also
// bounded by spaces.
QString routeSearchKey(const Route &route, const RouteLogAction *press, RouteLogOrigin origin)
{
    RouteLogTextWriter key;
    key << u' ';
    numberTokens(key, QLatin1StringView("out"), QLatin1StringView("o"), QLatin1StringView("d"),
                 route.destination + 1);
    key << u' ';
    key.lower(route.destinationLabel);
    key << u' ';
    if (route.to) {
        numberTokens(key, QLatin1StringView("in"), QLatin1StringView("i"), std::nullopt, *route.to + 1);
        key << u' ';
    }
    // The label is written even when there is no source, so the caller's "not routed" makes such a
    // change findable by those words.
    key.lower(route.toLabel);
    key << u' ';
    // The earlier source gets the same kind of tokens as the new one, so a search for an input
    // finds changes to it and away from it. With `to` 2 and a prior index of 0, inputs 3 and 1
    // both enter the key.
    if (const auto *source = std::get_if<RouteLogPrior::Source>(&route.prior.value)) {
        numberTokens(key, QLatin1StringView("in"), QLatin1StringView("i"), std::nullopt, source->index + 1);
        key << u' ';
        key.lower(source->label);
        key << u' ';
    }
    if (!route.levelName.isEmpty()) {
        key.lower(route.levelName);
        key << u' ';
    }
    if (press)
        key << loweredPressLabel(press->label) << u' ';
    const std::optional<QString> &name = loweredComputerName();
    // Only a change of origin `here` is found by the computer's name; one sent for an OSC message
    // is not.
    if (origin == RouteLogOrigin::here && name)
        key << *name << u' ';
    return key.text();
}

QString lockWords(bool locked, RouteLogOwner owner, const std::optional<QString> &via,
                  const std::optional<PanelIdentity> &panel)
{
    QString words;
    switch (owner) {
    case RouteLogOwner::thisMac:
        words = locked ? QStringLiteral("locked by this computer")
                       : QStringLiteral("released — was this computer’s");
        break;
    case RouteLogOwner::another:
        words = locked ? QStringLiteral("locked by another controller")
                       : QStringLiteral("released — was another controller’s");
        break;
    case RouteLogOwner::unattributed:
        words = locked ? QStringLiteral("locked") : QStringLiteral("released");
        break;
    }
    // The sender and the panel are independent additions, so a lock may carry both, in this order.
    if (via)
        words += QStringLiteral(" — asked for over OSC from ") + *via;
    if (panel)
        words += QStringLiteral(" — sent by ") + panel->prose() + QStringLiteral(" through this computer");
    return words;
}

QString lockBody(qint64 destination, const QString &destinationLabel, const QString &words, qint64 portDigits)
{
    RouteLogTextWriter body;
    body << QLatin1StringView("OUT ");
    numberColumn(body, destination + 1, portDigits);
    body << QLatin1StringView("  ");
    labelColumn(body, destinationLabel);
    body << QLatin1StringView("  ") << words;
    return body.text();
}

QString lockSearchKey(qint64 destination, const QString &destinationLabel, const QString &words,
                      const std::optional<PanelIdentity> &panel)
{
    RouteLogTextWriter key;
    key << u' ';
    numberTokens(key, QLatin1StringView("out"), QLatin1StringView("o"), QLatin1StringView("d"),
                 destination + 1);
    key << u' ';
    key.lower(destinationLabel);
    key << u' ' << words << u' ';
    if (panel)
        key << panelTokens(*panel);
    return key.text();
}

QString linkBackBody(double after, qint64 differed)
{
    QString body = QStringLiteral("---- back after ") + RouteLog::duration(after) + QStringLiteral("; ") +
        QString::number(differed) + QStringLiteral(" route");
    // Zero takes the plural but no colon: 0 gives "0 routes differed while away", 1 gives "1 route
    // differed while away", and 3 gives "3 routes differed while away:".
    if (differed != 1)
        body += u's';
    body += QStringLiteral(" differed while away");
    if (differed > 0)
        body += u':';
    return body + QStringLiteral(" ----");
}

QString refusalSentence(const QString &message)
{
    // The comparison is case-sensitive and looks only at the start; a message that says the same
    // thing further on still gets the prefix.
    if (message.startsWith(QLatin1StringView("The device refused")) ||
        message.startsWith(QLatin1StringView("The router refused")))
        return message;
    return QStringLiteral("The device refused the last command: ") + message;
}

QString refusalLine(const QString &message, const std::optional<QString> &take)
{
    return take ? refusalSentence(message) + QStringLiteral(" · ") + *take : refusalSentence(message);
}

QString refusedBody(const QString &message, const std::optional<QString> &take)
{
    QString sentence = refusalLine(message, take);
    // Indexing is valid even for an empty message, because refusalSentence returns either a text
    // that begins with "The" or its own prefix.
    sentence[0] = sentence[0].toLower();
    return QStringLiteral("---- ") + sentence + QStringLiteral(" ----");
}
} // namespace RouteLogBodies
