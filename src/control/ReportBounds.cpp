#include "control/ReportBounds.h"

#include <QStringList>

namespace {

QString clause(ReportBounds::Kind kind)
{
    const QString ports = QString::number(ReportBounds::ports);
    switch (kind) {
    case ReportBounds::Kind::settings:
        return QStringLiteral(
                   "more settings than the %1 it keeps, so the ones reported longest ago were dropped")
            .arg(ReportBounds::settingKeys);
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

} // namespace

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
