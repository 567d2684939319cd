#include "control/RouterController.h"

#include "control/ControllerServices.h"
#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/ErrorReporter.h"
#include "core/Preferences.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"

#include <array>

namespace {

constexpr std::array<qint64, 5> redialBackoffSeconds{2, 4, 8, 16, 30};

// Drops a finished or unwanted task; the coroutine runs on by itself to its end.
void detach(QCoro::Task<> &&task)
{
    Q_UNUSED(task);
}

}

RouterController::RouterController(const RouterConnection &connection, LabelStore *labelStore,
                                   SalvoStore *salvoStore, PanelStore *panelStore, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_labelStore(labelStore)
    , m_salvoStore(salvoStore)
    , m_panelStore(panelStore)
    , m_routeLog(new RouteLog(this))
    , m_viewMode(Preferences::defaultViewMode())
    , m_takeMode(Preferences::defaultTakeMode())
    , m_configFlush(configFlushMs, ClockTimer::Kind::singleShot)
    , m_readout(new LiveReadout(this))
    , m_identifyStopper(identifyMs, ClockTimer::Kind::singleShot)
{
    m_state.deviceName = connection.name;
    m_state.vendor = connection.vendor;
    QObject::connect(&m_configFlush, &ClockTimer::timeout, this, &RouterController::flushConfig);
    QObject::connect(&m_identifyStopper, &ClockTimer::timeout, this, [this] {
        if (isIdentifying())
            identify(false);
    });
    reloadSalvos();
    reloadPanels();
    const std::optional<QUuid> active = m_panelStore ? m_panelStore->activeID(m_connection.id) : std::nullopt;
    const bool known = active && std::any_of(m_panels.cbegin(), m_panels.cend(),
                                             [&](const SubPanel &panel) { return panel.id == *active; });
    m_activePanelID = known ? active : std::nullopt;
}

RouterController::~RouterController()
{
    QObject::disconnect(m_eventConnection);
}

void RouterController::notify()
{
    if (m_notifyPending)
        return;
    m_notifyPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_notifyPending = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void RouterController::setStatus(const ConnectionStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    notify();
}

void RouterController::setStatusMessage(const QString &message)
{
    if (message == m_statusMessage)
        return;
    m_statusMessage = message;
    notify();
}

void RouterController::setLastError(const std::optional<QString> &error)
{
    if (error == m_lastError)
        return;
    m_lastError = error;
    notify();
}

void RouterController::report(const Report &report)
{
    if (onReport)
        onReport(report);
}

bool RouterController::refuseWithoutDriver()
{
    if (m_driver)
        return false;
    setLastError(DriverError::notConnected().text());
    return true;
}

DeviceKind RouterController::deviceKind() const
{
    if (m_connection.vendor == RouterVendor::simulator && m_connection.simulates)
        return RouterVendors::kind(*m_connection.simulates);
    if (m_state.model.contains(QStringLiteral("multiview"), Qt::CaseInsensitive))
        return DeviceKind::multiView;
    return RouterVendors::kind(m_connection.vendor);
}

QString RouterController::deviceShortName() const
{
    if (m_connection.vendor == RouterVendor::blackmagicCapture)
        return QStringLiteral("This computer");
    if (m_connection.vendor == RouterVendor::simulator && m_connection.simulates)
        return RouterVendors::shortName(*m_connection.simulates) + QStringLiteral(" demo");
    if (deviceKind() == DeviceKind::multiView && RouterVendors::kind(m_connection.vendor) != DeviceKind::multiView)
        return QStringLiteral("MultiView");
    return RouterVendors::shortName(m_connection.vendor);
}

QString RouterController::plural(qint64 count, const QString &word)
{
    QString text = QString::number(count) + QLatin1Char(' ') + word;
    if (count != 1)
        text += QLatin1Char('s');
    return text;
}

void RouterController::connect()
{
    m_wantsConnection = true;
    m_disconnectedByOperator = false;
    if (PanelClaims *claims = ControllerServices::shared().panelClaims)
        claims->sync(m_connection);
    teardown();
    discardBufferedConfig();
    if (!m_deviceConfig.raw.isEmpty()) {
        m_deviceConfig.raw.clear();
        notify();
    }
    std::unique_ptr<RouterDriver> made = DriverFactory::makeDriver(m_connection);
    if (!made) {
        setLastError(DriverFactory::unsupportedDeviceText);
        setStatus(ConnectionStatus::failed(DriverFactory::unsupportedDeviceText));
        return;
    }
    m_driver = DriverPtr(std::move(made));
    setStatus(ConnectionStatus::connecting());
    setLastError(std::nullopt);
    m_eventConnection = QObject::connect(m_driver.get(), &RouterDriver::event, this, &RouterController::apply);
    detach(m_driver->connect());
}

void RouterController::teardown()
{
    discardBufferedConfig();
    setUndoStack({});
    clearAllInFlight();
    QObject::disconnect(m_eventConnection);
    if (DriverPtr driver = std::exchange(m_driver, nullptr))
        detach([](DriverPtr held) -> QCoro::Task<> { co_await held->disconnect(); }(driver));
    clearPending();
}

void RouterController::discardBufferedConfig()
{
    m_configFlush.stop();
    if (!m_pendingConfig.isEmpty()) {
        m_pendingConfig.clear();
        notify();
    }
    delete m_readout;
    m_readout = new LiveReadout(this);
    notify();
}

void RouterController::clearAllInFlight()
{
    if (m_inFlight.clearAll())
        notify();
}

void RouterController::disconnect()
{
    if (isIdentifying())
        identify(false);
    m_identifyStopOwed = false;
    m_wantsConnection = false;
    m_disconnectedByOperator = true;
    m_failedRedials = 0;
    m_nextRedial.reset();
    if (isConnected()) {
        m_routesUnwatched = true;
        m_routeLog->linkLost(QStringLiteral("Disconnected from this computer."));
    }
    teardown();
    setStatus(ConnectionStatus::disconnected());
    setStatusMessage(QString());
    if (onSessionEnded)
        onSessionEnded();
}

void RouterController::redialIfDue(const QDateTime &now)
{
    if (!m_wantsConnection || isConnected() || m_status.is<ConnectionStatus::Connecting>())
        return;
    if (m_nextRedial && now < *m_nextRedial)
        return;
    const qint64 delay = redialBackoffSeconds[std::min<size_t>(size_t(m_failedRedials), redialBackoffSeconds.size() - 1)];
    m_nextRedial = now.addSecs(delay);
    m_failedRedials += 1;
    connect();
}

void RouterController::adoptName(const QString &name)
{
    if (name == m_connection.name)
        return;
    m_connection.name = name;
    notify();
}

void RouterController::adoptPosition(const QString &position)
{
    if (position == m_connection.position)
        return;
    m_connection.position = position;
    notify();
}

void RouterController::adoptTransferSources(const QList<TransferSource> &sources)
{
    if (sources == m_connection.transferSources)
        return;
    m_connection.transferSources = sources;
    notify();
}

void RouterController::noteFailure(const QString &code, const QString &operation, const QString &message)
{
    m_lastReportable = ErrorReporter::shared().record(QStringLiteral("device"), code, operation, message,
                                                      ReportableError::Expectation::expected,
                                                      RouterVendors::displayName(m_connection.vendor),
                                                      LogSubsystem::connection);
    notify();
}
