#include "control/ReportBounds.h"

#include <QStringList>

ReportBounds::Settings ReportBounds::settingsFor(DriverFactory::DriverType type)
{
    using Type = DriverFactory::DriverType;
    switch (type) {
    case Type::videohub:
    case Type::multiViewDemo:
        return videohubSettings;
    case Type::hyperDeck:
    case Type::hyperDeckDemo:
        return hyperDeckSettings;
    case Type::teranex:
    case Type::teranexDemo:
        return teranexSettings;
    case Type::imagePro:
    case Type::imageProDemo:
        return imageProSettings;
    case Type::hyperDeckTransport:
    case Type::hyperDeckTransportDemo:
        return offloadSettings;
    case Type::swp08:
    case Type::kumo:
    case Type::lightware:
    case Type::extronSIS:
    case Type::quartz:
    case Type::utahRCP3:
    case Type::simulator:
    case Type::atem:
    case Type::atemDemo:
    case Type::superSourceDemo:
    case Type::customDevice:
    case Type::capture:
    case Type::captureDemo:
    case Type::mediaPlayerDemo:
    case Type::pjLink:
    case Type::pjLinkDemo:
    case Type::kiPro:
    case Type::deckGroup:
    case Type::camera:
    case Type::canonController:
    case Type::canonControllerDemo:
    case Type::panasonicController:
    case Type::panasonicControllerDemo:
    case Type::sonyController:
    case Type::sonyControllerDemo:
        return otherSettings;
    }
    return otherSettings;
}

QString ReportBounds::clause(Kind kind) const
{
    const QString ports = QString::number(ReportBounds::ports);
    switch (kind) {
    case ReportBounds::Kind::settings:
        return QStringLiteral(
                   "more settings than the %1 it keeps, so the ones reported longest ago were dropped")
            .arg(settings_.keys);
    case ReportBounds::Kind::longSettings:
        return QStringLiteral("settings longer than the %1 characters it keeps, which were ignored")
            .arg(settings_.chars);
    case ReportBounds::Kind::crowdedReports:
        return QStringLiteral(
                   "more settings at once than the %1 it keeps, so the rest of that report was ignored")
            .arg(settings_.keys);
    case ReportBounds::Kind::sources:
        return QStringLiteral("more than %1 inputs, so the rest are not shown").arg(ports);
    case ReportBounds::Kind::destinations:
        return QStringLiteral("more than %1 outputs, so the rest are not shown").arg(ports);
    case ReportBounds::Kind::levels:
        return QStringLiteral("more than %1 levels, so the rest are not shown").arg(ReportBounds::levels);
    case ReportBounds::Kind::unknownPorts:
        return QStringLiteral("names or signals of ports it does not have, which were ignored");
    case ReportBounds::Kind::crosspoints:
        return QStringLiteral("routes for outputs or levels it does not have, which were ignored");
    }
    return QString();
}

bool ReportBounds::cut(Kind kind, qsizetype count)
{
    if (count <= 0)
        return false;
    qsizetype &total = cut_[static_cast<size_t>(kind)];
    const bool first = total == 0;
    total += count;
    return first;
}

bool ReportBounds::anyCut() const
{
    return std::any_of(cut_.cbegin(), cut_.cend(), [](qsizetype count) { return count > 0; });
}

std::optional<QString> ReportBounds::sentence() const
{
    QStringList clauses;
    for (size_t i = 0; i < cut_.size(); ++i) {
        if (cut_[i] > 0)
            clauses << clause(static_cast<Kind>(i));
    }
    if (clauses.isEmpty())
        return std::nullopt;
    const QString last = clauses.takeLast();
    const QString list =
        clauses.isEmpty() ? last : clauses.join(QStringLiteral(", ")) + QStringLiteral(", and ") + last;
    return QStringLiteral("This device reported ") + list + QLatin1Char('.');
}
