#include "drivers/camera/panel/SonyProxyRouteStatus.h"

#include <QLocale>

QMap<QString, QString> SonyProxyRouteStatus::settings() const
{
    const QString prefix = QStringLiteral("controller.route.") + QString::number(camera) + u'.';
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    return {{prefix + QStringLiteral("address"), endpoint},
            {prefix + QStringLiteral("bound"), yesNo(isBound)},
            {prefix + QStringLiteral("failure"), failure},
            {prefix + QStringLiteral("lastTraffic"), lastTrafficAt ? secondsText(*lastTrafficAt) : QString()},
            {prefix + QStringLiteral("discoverable"), yesNo(discovery.isAnswering)},
            {prefix + QStringLiteral("discoveryIdentity"), discovery.identity},
            {prefix + QStringLiteral("discoveryNote"), discovery.note}};
}

QString SonyProxyRouteStatus::secondsText(const QDateTime &at)
{
    const double seconds = double(at.toMSecsSinceEpoch()) / 1000.0;
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}
