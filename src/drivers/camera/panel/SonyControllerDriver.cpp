#include "drivers/camera/panel/SonyControllerDriver.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"

#include "core/Sleep.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/SonyControllerDemoDriver.h"
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "drivers/camera/panel/SonyVISCAProxyRunner.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

using SonyControllerDiscovery::Identified;
using SonyControllerDiscovery::Identity;

QThread *relayThreadInstance = nullptr;

} // namespace

SonyControllerDriver::SonyControllerDriver(const RouterConnection &connection, quint16 discoveryPort,
                                           qint64 identifyTimeoutMs, QThread *relayThread, QObject *parent)
    : CameraPanelDriver(parent)
    , connectionInfo_(connection)
    , discoveryPort_(discoveryPort)
    , identifyTimeoutMs_(identifyTimeoutMs)
    , relayThread_(relayThread ? relayThread : sharedRelayThread())
{ }

SonyControllerDriver::~SonyControllerDriver()
{
    closed_ = true;
    beating_.cancel();
    stopProxy();
}

QThread *SonyControllerDriver::sharedRelayThread()
{
    if (!relayThreadInstance) {
        relayThreadInstance = new QThread;
        relayThreadInstance->setObjectName(QStringLiteral("sony.proxy"));
        relayThreadInstance->start();
        qAddPostRoutine([] {
            relayThreadInstance->quit();
            relayThreadInstance->wait();
            delete relayThreadInstance;
            relayThreadInstance = nullptr;
        });
    }
    return relayThreadInstance;
}

QList<SonyProxyRoute> SonyControllerDriver::servedRoutes() const
{
    QList<SonyProxyRoute> served;
    for (const SonyProxyRoute &route : connectionInfo_.sonyProxyRoutes) {
        if (route.camera >= 1)
            served << route;
    }
    return served;
}

void SonyControllerDriver::startProxy()
{
    const QList<SonyProxyRoute> routes = servedRoutes();
    if (routes.isEmpty())
        return;
    stopProxy();
    const quint16 port = discoveryPort_;
    relay_ = std::make_unique<SonyVISCAProxyRunner>(relayThread_, [port](SonyVISCAProxy &relay) {
        relay.discoveryPort = port;
        relay.cameraDiscoveryPort = port;
    });
    QObject::connect(relay_.get(), &SonyVISCAProxyRunner::reported, this,
                     &SonyControllerDriver::relayReported);
    runDetached(startRelay(++relayGeneration_));
    const qsizetype count = routes.size();
    Q_EMIT event(DriverEvent::Status{QStringLiteral("Standing in for ") + QString::number(count) +
                                     QStringLiteral(" camera") +
                                     (count == 1 ? QString() : QStringLiteral("s")) +
                                     QStringLiteral(" so this panel's selection can be read.")});
}

QCoro::Task<> SonyControllerDriver::startRelay(quint64 generation)
{
    // The relay checks every datagram against the panel's address. A name is looked up off this
    // thread: a slow name server would otherwise hold the window at every connect.
    const QPointer<SonyControllerDriver> self(this);
    const std::optional<quint32> panelAddress =
        co_await SonyControllerDiscovery::lookUp(trimSpacesAndTabs(connectionInfo_.host));
    // A relay stopped meanwhile (a disconnect, or the next connect's relay) is left as it is.
    if (!self || closed_ || relayGeneration_ != generation || !relay_)
        co_return;
    relay_->start(servedRoutes(), panelAddress, connectionInfo_.host);
}

void SonyControllerDriver::relayReported(const SonyVISCAProxyRunner::Report &report)
{
    if (closed_)
        return;
    for (const QString &failure : report.failures)
        Q_EMIT event(DriverEvent::CommandRefused{failure});
    if (!report.routes.isEmpty())
        Q_EMIT event(DriverEvent::ConfigurationChanged{report.routes});
    if (report.selection) {
        QMap<QString, QString> keys = CameraPanelKeys::selection(*report.selection);
        keys.insert(CameraPanelKeys::selectionSource,
                    CameraPanelKeys::rawValue(CameraPanelKeys::SelectionSource::proxied));
        Q_EMIT event(DriverEvent::ConfigurationChanged{keys});
    }
}

void SonyControllerDriver::stopProxy()
{
    ++relayGeneration_;
    relay_.reset();
}

QCoro::Task<> SonyControllerDriver::connect()
{
    const QPointer<SonyControllerDriver> self(this);
    const QString host = trimSpacesAndTabs(connectionInfo_.host);
    if (host.isEmpty()) {
        Q_EMIT event(DriverEvent::Error{QStringLiteral("No address for this panel. Edit it and set one.")});
        co_return;
    }
    Q_EMIT event(
        DriverEvent::Status{QStringLiteral("Asking ") + host + QStringLiteral(" which panel it is…")});
    const Identified answer = co_await probe();
    if (!self || closed_)
        co_return;
    if (!answer.identity) {
        QString text =
            QStringLiteral("No answer from ") + host +
            QStringLiteral(
                ". Check the address, and that the panel's LAN port is on this network. An RM-IP500 has "
                "no web page to test in a browser — this enquiry is the only thing it answers.");
        // The panel broadcasts its answer to the discovery port; held elsewhere, it cannot be heard.
        if (answer.discoveryPortBusy)
            text += QStringLiteral(" Another program on this computer holds UDP port ") +
                QString::number(discoveryPort_) +
                QStringLiteral(", where the panel sends its answer, so no answer could be heard: close that "
                               "program and connect again.");
        Q_EMIT event(DriverEvent::Error{text});
        co_return;
    }
    const std::optional<QString> &model = answer.identity->model;
    if (!model || !model->toUpper().startsWith(QStringLiteral("RM-IP"))) {
        Q_EMIT event(
            DriverEvent::Error{host + QStringLiteral(" answered, but it says it is a ") +
                               model.value_or(QStringLiteral("device of unknown model")) +
                               QStringLiteral(", not an RM-IP panel. If that is what is at this address, "
                                              "add it as its own device type instead.")});
        co_return;
    }
    identity_ = answer.identity;
    publish(*identity_);
    startProxy();
    Q_EMIT event(DriverEvent::Connected{stateOf(*identity_, *model)});
    beating_ = CancelToken();
    runDetached(heartbeat(beating_));
}

QCoro::Task<> SonyControllerDriver::disconnect()
{
    closed_ = true;
    beating_.cancel();
    stopProxy();
    co_return;
}

DriverResult SonyControllerDriver::setConfiguration(QMap<QString, QString> settings)
{
    co_return SonyControllerDemoDriver::refuseSelection(settings);
}

QMap<QString, QString> SonyControllerDriver::identityKeys(const Identity &identity) const
{
    // Without a relay standing in for the panel's cameras its selection cannot be read.
    const auto source = servedRoutes().isEmpty() ? CameraPanelKeys::SelectionSource::unavailable
                                                 : CameraPanelKeys::SelectionSource::proxied;
    return {{CameraPanelKeys::panelModel, identity.model.value_or(QString())},
            {CameraPanelKeys::panelFirmware, identity.firmware.value_or(QString())},
            {CameraPanelKeys::panelName, identity.name.value_or(QString())},
            {CameraPanelKeys::panelMAC, identity.mac.value_or(QString())},
            {CameraPanelKeys::selectionSource, CameraPanelKeys::rawValue(source)}};
}

QCoro::Task<Identified> SonyControllerDriver::probe()
{
    const QPointer<SonyControllerDriver> self(this);
    const QString host = trimSpacesAndTabs(connectionInfo_.host);
    const qint64 timeoutMs = identifyTimeoutMs_;
    const quint16 port = discoveryPort_;
    Identified answer = co_await SonyControllerDiscovery::identify(host, port, timeoutMs);
    if (!answer.identity && self && !closed_)
        answer = co_await SonyControllerDiscovery::identify(host, port, timeoutMs);
    co_return answer;
}

QCoro::Task<> SonyControllerDriver::heartbeat(CancelToken token)
{
    const QPointer<SonyControllerDriver> self(this);
    int misses = 0;
    bool offline = false;
    for (;;) {
        co_await sleepFor(heartbeatIntervalMs, token);
        if (!self || closed_ || token.isCancelled())
            co_return;
        const Identified answer = co_await probe();
        if (!self || closed_ || token.isCancelled())
            co_return;
        if (!answer.identity) {
            if (++misses >= missesBeforeOffline && !offline) {
                offline = true;
                Q_EMIT event(DriverEvent::Disconnected{QStringLiteral("The panel stopped answering.")});
            }
            continue;
        }
        misses = 0;
        if (offline) {
            offline = false;
            identity_ = answer.identity;
            publish(*identity_);
            Q_EMIT event(DriverEvent::Connected{stateOf(*identity_, QStringLiteral("Sony RM-IP"))});
        } else if (identity_ != answer.identity) {
            identity_ = answer.identity;
            publish(*identity_);
        }
    }
}

void SonyControllerDriver::publish(const Identity &identity)
{
    Q_EMIT event(DriverEvent::ConfigurationChanged{identityKeys(identity)});
}

RouterState SonyControllerDriver::stateOf(const Identity &identity, const QString &fallbackModel) const
{
    return CameraPanelKeys::panelState(identity.name.value_or(connectionInfo_.name),
                                       identity.model.value_or(fallbackModel), connectionInfo_.vendor);
}

#include "moc_SonyControllerDriver.cpp"
