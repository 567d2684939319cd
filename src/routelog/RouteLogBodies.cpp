#include "routelog/RouteLogBodies.h"

#include "routelog/RouteLog.h"
#include "routelog/RouteLogTexts.h"

#include <QStringList>

namespace RouteLogBodies {

using namespace RouteLogTexts;

QString routeBody(const Route &route, qint64 portDigits)
{
    QString body;
    if (!route.levelName.isEmpty())
        body += route.levelName + QStringLiteral("  ");
    if (route.to)
        body += QStringLiteral("IN ") + numberColumn(*route.to + 1, portDigits) + QStringLiteral("  ")
            + labelColumn(route.toLabel);
    else
        body += QStringLiteral("not routed").leftJustified(qsizetype(std::max<qint64>(10, portDigits + 16)), u' ');
    body += QStringLiteral("  -> OUT ") + numberColumn(route.destination + 1, portDigits) + QStringLiteral("  ")
        + labelColumn(route.destinationLabel);
    if (const auto *source = std::get_if<RouteLogPrior::Source>(&route.prior.value))
        body += QStringLiteral("  (was IN ") + numberColumn(source->index + 1, portDigits) + QStringLiteral("  ")
            + source->label + u')';
    else if (std::holds_alternative<RouteLogPrior::NotRouted>(route.prior.value))
        body += QStringLiteral("  (was not routed)");
    else
        body += QStringLiteral("  (was not known)");
    return body;
}

QString routeTail(RouteLogOrigin origin, const RouteLogAction *press)
{
    QString tail = QStringLiteral("   ") + RouteLogOrigins::exportWord(origin);
    if (origin == RouteLogOrigin::osc && press && press->via)
        tail += QStringLiteral(" from ") + *press->via;
    if (press && press->kind != RouteLogAction::Kind::take)
        tail += QStringLiteral(" · ") + press->label;
    return tail;
}

QString routeSearchKey(const Route &route, const RouteLogAction *press, RouteLogOrigin origin)
{
    QStringList words;
    words << numberTokens(QStringLiteral("out"), QStringLiteral("o"), QStringLiteral("d"), route.destination + 1)
          << route.destinationLabel.toLower();
    if (route.to)
        words << numberTokens(QStringLiteral("in"), QStringLiteral("i"), std::nullopt, *route.to + 1);
    words << route.toLabel.toLower();
    if (const auto *source = std::get_if<RouteLogPrior::Source>(&route.prior.value))
        words << numberTokens(QStringLiteral("in"), QStringLiteral("i"), std::nullopt, source->index + 1)
              << source->label.toLower();
    if (!route.levelName.isEmpty())
        words << route.levelName.toLower();
    if (press)
        words << press->label.toLower();
    QString key = u' ' + words.join(u' ') + u' ';
    const std::optional<QString> &name = thisComputerName();
    if (origin == RouteLogOrigin::here && name)
        key += name->toLower() + u' ';
    return key;
}

QString lockWords(bool locked, RouteLogOwner owner, const std::optional<QString> &via,
                  const std::optional<PanelIdentity> &panel)
{
    QString words;
    switch (owner) {
    case RouteLogOwner::thisMac:
        words = locked ? QStringLiteral("locked by this computer") : QStringLiteral("released — was this computer’s");
        break;
    case RouteLogOwner::another:
        words = locked ? QStringLiteral("locked by another controller")
                       : QStringLiteral("released — was another controller’s");
        break;
    case RouteLogOwner::unattributed:
        words = locked ? QStringLiteral("locked") : QStringLiteral("released");
        break;
    }
    if (via)
        words += QStringLiteral(" — asked for over OSC from ") + *via;
    if (panel)
        words += QStringLiteral(" — sent by ") + panel->prose() + QStringLiteral(" through this computer");
    return words;
}

QString lockBody(qint64 destination, const QString &destinationLabel, const QString &words,
                 qint64 portDigits)
{
    return QStringLiteral("OUT ") + numberColumn(destination + 1, portDigits) + QStringLiteral("  ")
        + labelColumn(destinationLabel) + QStringLiteral("  ") + words;
}

QString lockSearchKey(qint64 destination, const QString &destinationLabel, const QString &words,
                      const std::optional<PanelIdentity> &panel)
{
    QString key = u' '
        + numberTokens(QStringLiteral("out"), QStringLiteral("o"), QStringLiteral("d"), destination + 1) + u' '
        + destinationLabel.toLower() + u' ' + words + u' ';
    if (panel)
        key += panelTokens(*panel);
    return key;
}

QString linkBackBody(double after, qint64 differed)
{
    QString body = QStringLiteral("---- back after ") + RouteLog::duration(after) + QStringLiteral("; ")
        + QString::number(differed) + QStringLiteral(" route");
    if (differed != 1)
        body += u's';
    body += QStringLiteral(" differed while away");
    if (differed > 0)
        body += u':';
    return body + QStringLiteral(" ----");
}
}
