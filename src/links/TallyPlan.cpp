#include "links/TallyPlan.h"

#include <algorithm>

std::optional<qint64> TallyPlan::lit(std::optional<qint64> live, const QList<CameraEndpoint> &cameras)
{
    if (!live)
        return std::nullopt;
    const bool present = std::any_of(cameras.begin(), cameras.end(),
                                     [&](const CameraEndpoint &camera) { return camera.number == *live; });
    return present ? live : std::nullopt;
}

QList<TallyPlan::Lamp> TallyPlan::lamps(const QList<CameraEndpoint> &cameras, std::optional<qint64> lit)
{
    QList<Lamp> plan;
    plan.reserve(cameras.size());
    for (const CameraEndpoint &camera : cameras)
        plan.append(Lamp{camera.number, camera.host, lit && camera.number == *lit});
    std::stable_sort(plan.begin(), plan.end(), [](const Lamp &a, const Lamp &b) {
        if (a.on != b.on)
            return !a.on;
        return a.number < b.number;
    });
    return plan;
}

QString TallyPlan::sentence(bool red, std::optional<qint64> lit, std::optional<qint64> live,
                            std::optional<qint64> unmapped, const QString &rig, qint64 cameras)
{
    const qint64 others = lit ? cameras - 1 : cameras;
    const QString noun = others == 1 ? QStringLiteral("lamp") : QStringLiteral("lamps");
    const QString cleared = QStringLiteral(" — cleared ") + QString::number(others) + u' ' + noun + u'.';
    if (lit) {
        QString line = (red ? QStringLiteral("Red") : QStringLiteral("Green")) +
            QStringLiteral(" tally → camera ") + QString::number(*lit);
        if (others >= 1)
            line += QStringLiteral(", cleared ") + QString::number(others) +
                (others == 1 ? QStringLiteral(" other") : QStringLiteral(" others"));
        return line;
    }
    if (unmapped)
        return QStringLiteral("Source ") + QString::number(*unmapped) +
            QStringLiteral(" isn't mapped to a camera on ") + rig + cleared;
    if (!live)
        return QStringLiteral("Cleared ") + QString::number(others) + u' ' + noun + u'.';
    return QStringLiteral("Camera ") + QString::number(*live) + QStringLiteral(" isn't on ") + rig + cleared;
}
