#include "drivers/camera/panel/SonyVISCAProxyRunner.h"

#include "drivers/camera/panel/SonyVISCAProxy.h"

#include <QThread>

SonyVISCAProxyRunner::SonyVISCAProxyRunner(QThread *thread,
                                           const std::function<void(SonyVISCAProxy &)> &prepare,
                                           QObject *parent)
    : QObject(parent)
    , reports_(this, [this](const Report &report) { Q_EMIT reported(report); })
{
    auto *relay = new SonyVISCAProxy;
    if (prepare)
        prepare(*relay);
    // The relay speaks on its own thread: each word is folded into what waits for this one.
    const HandOver<Report>::Post post = reports_.poster();
    QObject::connect(
        relay, &SonyVISCAProxy::selected, relay,
        [post](int camera) { post.fold([camera](Report &waiting) { waiting.selection = camera; }); },
        Qt::DirectConnection);
    QObject::connect(
        relay, &SonyVISCAProxy::selectionCleared, relay,
        [post] { post.fold([](Report &waiting) { waiting.selection = std::optional<int>(); }); },
        Qt::DirectConnection);
    QObject::connect(
        relay, &SonyVISCAProxy::routeStatus, relay,
        [post](const SonyProxyRouteStatus &status) {
            post.fold([settings = status.settings()](Report &waiting) { waiting.routes.insert(settings); });
        },
        Qt::DirectConnection);
    QObject::connect(
        relay, &SonyVISCAProxy::routeFailure, relay,
        [post](const SonyProxyRoute &route, const QString &message) {
            post.fold([&](Report &waiting) {
                waiting.failures.append(QStringLiteral("Camera ") + QString::number(route.camera) +
                                        QStringLiteral(": ") + message);
            });
        },
        Qt::DirectConnection);
    relay->moveToThread(thread);
    relay_ = relay;
}

SonyVISCAProxyRunner::~SonyVISCAProxyRunner()
{
    // Queued on the relay's thread, behind its start, so it never runs on a relay half made.
    if (SonyVISCAProxy *relay = relay_.data())
        QMetaObject::invokeMethod(
            relay, [relay] { delete relay; }, Qt::QueuedConnection);
}

void SonyVISCAProxyRunner::start(const QList<SonyProxyRoute> &routes, std::optional<quint32> panelAddress,
                                 const QString &panelHost)
{
    if (SonyVISCAProxy *relay = relay_.data())
        QMetaObject::invokeMethod(
            relay,
            [relay, routes, panelAddress, panelHost] { relay->start(routes, panelAddress, panelHost); },
            Qt::QueuedConnection);
}

#include "moc_SonyVISCAProxyRunner.cpp"
