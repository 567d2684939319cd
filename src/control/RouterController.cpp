#include "control/RouterController.h"

#include "control/ControllerServices.h"
#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/ErrorReporter.h"
#include "core/Preferences.h"
#include "core/RedialBackoff.h"
#include "core/RunDetached.h"
#include "groups/LabelStore.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"

RouterController::RouterController(const RouterConnection &connection, LabelStore *labelStore,
                                   SalvoStore *salvoStore, PanelStore *panelStore, QObject *parent)
    : QObject(parent)
    , connection_(connection)
    , labelStore_(labelStore)
    , salvoStore_(salvoStore)
    , panelStore_(panelStore)
    , routeLog_(new RouteLog(this))
    , bounds_(ReportBounds::settingsFor(connection))
    , viewMode_(Preferences::defaultViewMode())
    , selection_(*this, Preferences::defaultTakeMode(), [this] { notify(); })
    , settings_(
          *this,
          DeviceSettings::Session{[this] { return driver_; }, [this] { notify(); },
                                  [this](const QString &sentence) { setLastError(sentence); },
                                  [this](const Report &news) { report(news); }, [this] { return session_; },
                                  [this](ReportBounds::Kind kind, qsizetype count) { noteCut(kind, count); }})
{
    state_.deviceName = connection.name;
    state_.vendor = connection.vendor;
    reloadSalvos();
    reloadPanels();
    const std::optional<QUuid> active = panelStore_ ? panelStore_->activeID(connection_.id) : std::nullopt;
    const bool known = active && std::any_of(panels_.cbegin(), panels_.cend(), [&](const SubPanel &panel) {
                           return panel.id == *active;
                       });
    activePanelID_ = known ? active : std::nullopt;
    QObject::connect(&inFlightExpiry_, &ClockTimer::timeout, this, &RouterController::expireInFlight);
    // Whoever writes a store (an edit here, a configuration import, a nearby copy) reaches this
    // session's copy of it; a write that leaves this device's entries as they were changes nothing.
    if (salvoStore_)
        QObject::connect(salvoStore_, &SalvoStore::changed, this, &RouterController::reloadSalvos);
    if (panelStore_)
        QObject::connect(panelStore_, &PanelStore::changed, this, &RouterController::reloadPanels);
    if (labelStore_)
        QObject::connect(labelStore_, &LabelStore::changed, this, &RouterController::applyLabelOverrides);
}

RouterController::~RouterController()
{
    QObject::disconnect(eventConnection_);
    session_.cancel();
}

void RouterController::notify()
{
    if (notifyPending_)
        return;
    notifyPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            notifyPending_ = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void RouterController::setStatus(const ConnectionStatus &status)
{
    if (status == status_)
        return;
    status_ = status;
    notify();
}

void RouterController::setStatusMessage(const QString &message)
{
    if (message == statusMessage_)
        return;
    statusMessage_ = message;
    notify();
}

void RouterController::setLastError(const std::optional<QString> &error)
{
    if (error == lastError_)
        return;
    lastError_ = error;
    notify();
}

void RouterController::forgetTrouble()
{
    if (!lostBecause_ && !lastDialFailure_)
        return;
    lostBecause_.reset();
    lastDialFailure_.reset();
    notify();
}

void RouterController::report(const Report &report)
{
    if (onReport)
        onReport(report);
}

bool RouterController::refuseWithoutDriver()
{
    if (driver_)
        return false;
    setLastError(DriverError::notConnected().text());
    return true;
}

DeviceKind RouterController::deviceKind() const
{
    if (connection_.vendor == RouterVendor::simulator && connection_.simulates)
        return RouterVendors::kind(*connection_.simulates);
    if (state_.model.contains(QStringLiteral("multiview"), Qt::CaseInsensitive))
        return DeviceKind::multiView;
    return RouterVendors::kind(connection_.vendor);
}

QString RouterController::deviceShortName() const
{
    if (connection_.vendor == RouterVendor::blackmagicCapture)
        return QStringLiteral("This computer");
    if (connection_.vendor == RouterVendor::simulator && connection_.simulates)
        return RouterVendors::shortName(*connection_.simulates) + QStringLiteral(" demo");
    if (deviceKind() == DeviceKind::multiView &&
        RouterVendors::kind(connection_.vendor) != DeviceKind::multiView)
        return QStringLiteral("MultiView");
    return RouterVendors::shortName(connection_.vendor);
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
    wantsConnection_ = true;
    disconnectedByOperator_ = false;
    if (PanelClaims *claims = ControllerServices::shared().panelClaims)
        claims->sync(connection_);
    teardown(); // which starts the new session's live readout
    settings_.clear();
    bounds_.clear();
    std::unique_ptr<RouterDriver> made = DriverFactory::makeDriver(connection_);
    if (!made) {
        setLastError(DriverFactory::unsupportedDeviceText);
        setStatus(ConnectionStatus::failed(DriverFactory::unsupportedDeviceText));
        return;
    }
    driver_ = DriverPtr(std::move(made));
    driver_->setDialsAfterLoss(lostBecause_.has_value());
    setStatus(ConnectionStatus::connecting());
    setLastError(std::nullopt);
    eventConnection_ = QObject::connect(driver_.get(), &RouterDriver::event, this, &RouterController::apply);
    runDetached(driver_->connect());
}

void RouterController::teardown()
{
    std::exchange(session_, CancelToken()).cancel();
    settings_.discardBuffered();
    setUndoStack({});
    clearAllInFlight();
    QObject::disconnect(eventConnection_);
    if (DriverPtr driver = std::exchange(driver_, nullptr))
        runDetached([](DriverPtr held) -> QCoro::Task<> { co_await held->disconnect(); }(driver));
    clearPending();
}

void RouterController::clearAllInFlight()
{
    if (inFlight_.clearAll())
        notify();
}

void RouterController::disconnect()
{
    settings_.stopIdentifyForDisconnect();
    wantsConnection_ = false;
    disconnectedByOperator_ = true;
    failedRedials_ = 0;
    nextRedial_.reset();
    forgetTrouble();
    if (isConnected()) {
        routesUnwatched_ = true;
        routeLog_->linkLost(QStringLiteral("Disconnected from this computer."));
    }
    teardown();
    setStatus(ConnectionStatus::disconnected());
    setStatusMessage(QString());
    if (onSessionEnded)
        onSessionEnded();
}

void RouterController::redialIfDue(const QDateTime &now)
{
    if (!wantsConnection_ || isConnected() || status_.is<ConnectionStatus::Connecting>())
        return;
    if (nextRedial_ && now < *nextRedial_)
        return;
    const qint64 delay = RedialBackoff::afterFailures(failedRedials_);
    nextRedial_ = now.addSecs(delay);
    failedRedials_ += 1;
    connect();
}

void RouterController::setViewMode(RouteViewMode mode)
{
    if (mode == viewMode_)
        return;
    viewMode_ = mode;
    notify();
}

void RouterController::adoptName(const QString &name)
{
    if (name == connection_.name)
        return;
    connection_.name = name;
    notify();
}

void RouterController::adoptPosition(const QString &position)
{
    if (position == connection_.position)
        return;
    connection_.position = position;
    notify();
}

void RouterController::adoptTransferSources(const QList<TransferSource> &sources)
{
    if (sources == connection_.transferSources)
        return;
    connection_.transferSources = sources;
    notify();
}

void RouterController::noteFailure(const QString &code, const QString &operation, const QString &message)
{
    lastReportable_ = ErrorReporter::shared().record(
        QStringLiteral("device"), code, operation, message, ReportableError::Expectation::expected,
        RouterVendors::displayName(connection_.vendor), LogSubsystem::connection);
    notify();
}

#include "moc_RouterController.cpp"
