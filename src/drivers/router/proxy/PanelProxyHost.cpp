#include "drivers/router/proxy/PanelProxyHost.h"

#include "core/TextRules.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/HandOver.h"
#include "core/KeepAwake.h"
#include "core/Overloaded.h"
#include "core/RouterConnection.h"

#include <QCoreApplication>

#include <arpa/inet.h>

#include <utility>

namespace {

// A dotted-quad literal naming one address; the wildcard 0.0.0.0 names none.
bool isSpecificIPv4(const QString &text)
{
    in_addr parsed{};
    return ::inet_pton(AF_INET, text.toLatin1().constData(), &parsed) == 1 && parsed.s_addr != INADDR_ANY;
}

QString hostPort(const QString &host, int port)
{
    return host + QLatin1Char(':') + QString::number(port);
}

} // namespace

PanelProxyHost::PanelProxyHost(QObject *parent)
    : QObject(parent)
{ }

PanelProxyHost::~PanelProxyHost()
{
    stopAll();
}

// Never destroyed: its proxies end with the application object instead, while their threads can
// still be joined and Qt is whole, rather than in whatever order the statics die at exit.
PanelProxyHost &PanelProxyHost::shared()
{
    static PanelProxyHost *const host = [] {
        auto *made = new PanelProxyHost;
        qAddPostRoutine([] { shared().stopAll(); });
        return made;
    }();
    return *host;
}

void PanelProxyHost::stopAll()
{
    // Each proxy's thread ends here, so no report can arrive for a host that is gone.
    engines_.clear();
    statuses_.clear();
    if (std::exchange(awake_, false))
        KeepAwake::set(false, awakeHolder_);
}

PanelProxyHost::Plan PanelProxyHost::plan(const RouterConnection &record)
{
    if (record.vendor != RouterVendor::blackmagicVideohub || !record.panelProxy ||
        !record.panelProxy->enabled)
        return Off{};
    const PanelProxySettings &settings = *record.panelProxy;
    const QString routerHost = trimSpacesAndTabs(record.host);
    const QString listenHost = trimSpacesAndTabs(settings.listenHost);
    if (routerHost.isEmpty())
        return Refused{QStringLiteral("This Videohub has no address to pass the panels' commands on to.")};
    if (listenHost.isEmpty())
        return Refused{QStringLiteral("Enter the address on this computer that the panels are pointed at.")};
    if (!isSpecificIPv4(listenHost))
        return Refused{QStringLiteral("“") + listenHost +
                       QStringLiteral("” is not an IPv4 address on this computer.")};
    if (listenHost == routerHost && settings.listenPort == record.port)
        return Refused{QStringLiteral("The listen address is the router's own address.")};
    return Run{{listenHost, settings.listenPort, routerHost, record.port, false}, settings.nameTable()};
}

void PanelProxyHost::sync(const RouterConnection &record)
{
    const QUuid device = record.id;
    std::visit(Overloaded{
                   [&](const Off &) { stop(device); },
                   [&](const Refused &refused) {
                       stop(device);
                       setStatus(device, Status{refused, QString(), {}});
                   },
                   [&](const Run &run) {
                       const auto engine = engines_.find(device);
                       if (engine != engines_.end() && engine->second.proxy->endpoints() == run.key) {
                           engine->second.proxy->setNames(run.names);
                           return;
                       }
                       stop(device);
                       start(device, run.key, run.names);
                   },
               },
               plan(record));
}

void PanelProxyHost::stop(const QUuid &device)
{
    if (const auto engine = engines_.find(device); engine != engines_.end()) {
        const std::unique_ptr<VideohubPanelProxy> proxy = std::move(engine->second.proxy);
        engines_.erase(engine);
        proxy->stop();
        const VideohubPanelProxy::Endpoints &key = proxy->endpoints();
        AppLog::info(LogSubsystem::connection,
                     QStringLiteral("Panel proxy: stopped ") + hostPort(key.listenHost, key.listenPort));
    }
    setStatus(device, std::nullopt);
    updateAwake();
}

void PanelProxyHost::start(const QUuid &device, const VideohubPanelProxy::Endpoints &key,
                           const QHash<QString, QString> &names)
{
    auto proxy = std::make_unique<VideohubPanelProxy>(key);
    const quint64 serial = nextSerial_++;
    // Reports arrive on the proxy's thread. Each kind waits for this thread as its latest only: a
    // burst of connections while this thread is busy leaves one copy of the sessions waiting, not
    // one for every change.
    auto phases = std::make_unique<HandOver<VideohubPanelProxy::Phase>>(
        this, [this, device, serial](const VideohubPanelProxy::Phase &phase) {
            phaseReported(device, serial, phase);
        });
    auto sessions = std::make_unique<HandOver<QList<VideohubPanelProxy::SessionStatus>>>(
        this, [this, device, serial](const QList<VideohubPanelProxy::SessionStatus> &panels) {
            sessionsReported(device, serial, panels);
        });
    VideohubPanelProxy::Callbacks callbacks;
    callbacks.onPhase = [post = phases->poster()](const VideohubPanelProxy::Phase &phase) { post(phase); };
    callbacks.onSessions =
        [post = sessions->poster()](const QList<VideohubPanelProxy::SessionStatus> &panels) { post(panels); };
    callbacks.onNote = [](const QString &note) { AppLog::info(LogSubsystem::connection, note); };
    proxy->setNames(names);
    proxy->setCallbacks(std::move(callbacks));
    VideohubPanelProxy &started = *proxy;
    engines_.emplace(device, Engine{std::move(proxy), serial, std::move(phases), std::move(sessions)});
    const QString route = hostPort(key.listenHost, key.listenPort) + QStringLiteral(" → ") +
        hostPort(key.upstreamHost, key.upstreamPort);
    setStatus(device, Status{Starting{}, route, {}});
    started.start();
    AppLog::info(LogSubsystem::connection,
                 QStringLiteral("Panel proxy: listening on ") + hostPort(key.listenHost, key.listenPort) +
                     QStringLiteral(" for ") + hostPort(key.upstreamHost, key.upstreamPort));
}

void PanelProxyHost::phaseReported(const QUuid &device, quint64 serial,
                                   const VideohubPanelProxy::Phase &phase)
{
    if (!isCurrent(device, serial))
        return;
    if (const auto status = statuses_.constFind(device); status != statuses_.cend()) {
        const std::optional<Phase> shown = std::visit(
            Overloaded{
                [](const VideohubPanelProxy::Starting &) -> std::optional<Phase> { return Starting{}; },
                [](const VideohubPanelProxy::Listening &) -> std::optional<Phase> { return Listening{}; },
                [](const VideohubPanelProxy::Failed &failed) -> std::optional<Phase> {
                    return Failed{failed.text};
                },
                [](const VideohubPanelProxy::Stopped &) -> std::optional<Phase> { return std::nullopt; },
            },
            phase);
        if (shown) {
            Status changed = *status;
            changed.phase = *shown;
            setStatus(device, changed);
        }
    }
    updateAwake();
}

void PanelProxyHost::sessionsReported(const QUuid &device, quint64 serial,
                                      const QList<VideohubPanelProxy::SessionStatus> &panels)
{
    if (!isCurrent(device, serial))
        return;
    if (const auto status = statuses_.constFind(device); status != statuses_.cend()) {
        Status changed = *status;
        changed.panels = panels;
        setStatus(device, changed);
    }
}

bool PanelProxyHost::isCurrent(const QUuid &device, quint64 serial) const
{
    const auto engine = engines_.find(device);
    return engine != engines_.end() && engine->second.serial == serial;
}

void PanelProxyHost::setStatus(const QUuid &device, const std::optional<Status> &status)
{
    const auto current = statuses_.constFind(device);
    const bool present = current != statuses_.cend();
    if (!status) {
        if (!present)
            return;
        statuses_.remove(device);
    } else {
        if (present && *current == *status)
            return;
        statuses_.insert(device, *status);
    }
    Q_EMIT statusesChanged();
}

int PanelProxyHost::connectedPanelCount() const
{
    int count = 0;
    for (const Status &status : statuses_)
        count += int(status.panels.size());
    return count;
}

std::optional<PanelIdentity> PanelProxyHost::claimRoute(const QUuid &device, int level, int destination,
                                                        int source)
{
    if (level != 0)
        return std::nullopt;
    const auto engine = engines_.find(device);
    if (engine == engines_.end())
        return std::nullopt;
    return engine->second.proxy->claimRoute(destination, source, Clock::now());
}

std::optional<PanelIdentity> PanelProxyHost::claimLock(const QUuid &device, int destination, bool locked)
{
    const auto engine = engines_.find(device);
    if (engine == engines_.end())
        return std::nullopt;
    return engine->second.proxy->claimLock(destination, locked, Clock::now());
}

void PanelProxyHost::updateAwake()
{
    bool listening = false;
    for (const Status &status : statuses_)
        listening = listening || std::holds_alternative<Listening>(status.phase);
    if (listening == awake_)
        return;
    // One hold of this host's own, however many proxies listen.
    KeepAwake::set(listening, awakeHolder_, awakeReason);
    awake_ = listening;
}

PanelProxyHost::QuitWarning PanelProxyHost::quitWarning(int panels)
{
    const bool one = panels == 1;
    const QString subject = one ? QStringLiteral("1 hardware panel reaches")
                                : QString::number(panels) + QStringLiteral(" hardware panels reach");
    const QString loses = one ? QStringLiteral("it loses") : QStringLiteral("they lose");
    const QString object = one ? QStringLiteral("it") : QStringLiteral("them");
    return {
        subject + QStringLiteral(" the router through this computer."),
        QStringLiteral("If Vantrel quits, ") + loses +
            QStringLiteral(" the router until Vantrel is open again. To keep ") + object +
            QStringLiteral(" without this computer, point ") + object +
            QStringLiteral(" back at the router’s own address first."),
    };
}

#include "moc_PanelProxyHost.cpp"
