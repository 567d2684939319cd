#include "app/VersionOrder.h"

#include <QStringList>

#include <optional>

namespace {
std::optional<qint64> integer(const QString &component)
{
    qsizetype start =
        component.startsWith(QLatin1Char('+')) || component.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (component.size() <= start)
        return std::nullopt;
    for (qsizetype index = start; index < component.size(); ++index) {
        const QChar c = component.at(index);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong reads no leading "+": the sign is applied here.
    const qint64 value = component.mid(start).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return component.startsWith(QLatin1Char('-')) ? -value : value;
}

VersionOrder::Order ordered(auto left, auto right)
{
    if (left < right)
        return VersionOrder::Order::ascending;
    return right < left ? VersionOrder::Order::descending : VersionOrder::Order::same;
}
} // namespace

VersionOrder::Order VersionOrder::compare(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList right = b.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const qsizetype count = std::max(left.size(), right.size());
    const QString zero = QStringLiteral("0");
    for (qsizetype index = 0; index < count; ++index) {
        const QString &x = index < left.size() ? left.at(index) : zero;
        const QString &y = index < right.size() ? right.at(index) : zero;
        const auto xn = integer(x);
        const auto yn = integer(y);
        Order order = Order::same;
        if (xn && yn)
            order = ordered(*xn, *yn);
        else if (x != y)
            order = ordered(x.normalized(QString::NormalizationForm_C).toUcs4(),
                            y.normalized(QString::NormalizationForm_C).toUcs4());
        if (order != Order::same)
            return order;
    }
    return Order::same;
}
