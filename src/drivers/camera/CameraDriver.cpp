#include "drivers/camera/CameraDriver.h"

#include "core/ClockTimer.h"
#include "core/RedialBackoff.h"
#include "core/VISCAProfile.h"
#include "core/ViewReads.h"
#include "drivers/camera/CameraKeys.h"
#include "drivers/camera/MockCameraController.h"
#include "drivers/camera/PanasonicAWController.h"
#include "drivers/camera/TCPCameraTransport.h"
#include "drivers/camera/UDPCameraTransport.h"
#include "drivers/camera/VISCAController.h"

#include <QStringList>

#include <algorithm>

namespace {

// Spaces and tabs around a host are typing slips; line breaks are not trimmed.
QString trimmedHost(const QString &host)
{
    const auto isBlank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    qsizetype start = 0;
    qsizetype end = host.size();
    while (start < end && isBlank(host.at(start)))
        ++start;
    while (end > start && isBlank(host.at(end - 1)))
        --end;
    return host.mid(start, end - start);
}

QString joined(const QList<int> &numbers, const QString &separator)
{
    QStringList texts;
    for (int number : numbers)
        texts.append(QString::number(number));
    return texts.join(separator);
}

// The integer of a "camera.select" value: an optional sign, then digits only.
std::optional<int> headNumber(const QString &text)
{
    const bool hasSign = text.startsWith(u'+') || text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(hasSign ? 1 : 0);
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

CameraDriver::CameraDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
    , endpoints_(connection.cameraEndpoints())
{
    selected_ = endpoints_.isEmpty() ? 1 : endpoints_.first().number;
    for (const CameraEndpoint &endpoint : std::as_const(endpoints_)) {
        controllers_[endpoint.number] = makeController(endpoint);
        watch(endpoint.number, controllers_[endpoint.number].get());
    }
}

void CameraDriver::watch(int number, CameraController *head)
{
    QObject::connect(head, &CameraController::updated, this,
                     [this, number](const CameraState &state) { headUpdated(number, state); });
    QObject::connect(head, &CameraController::notSent, this, [this, number] { refuseFor(number); });
}

CameraDriver::~CameraDriver()
{
    QObject::disconnect(relay_);
    // The heads go first, while everything else here still stands: their requests in flight end
    // as they go, and the tasks that awaited them, finding the driver torn down, stop.
    torn_ = true;
    controllers_.clear();
    // A connect still waiting on heads whose answers now come after the driver (or never) ends
    // here, finding the driver torn down, so its task goes with the driver instead of waiting
    // for good on heads that are gone.
    outstanding_ = 0;
    settle();
}

std::unique_ptr<CameraController> CameraDriver::makeController(const CameraEndpoint &endpoint) const
{
    if (connectionInfo_.vendor == RouterVendor::simulator) {
        if (endpoint.profileName)
            return std::make_unique<MockCameraController>(
                VISCAProfile::named(*endpoint.profileName).capabilities);
        if (connectionInfo_.cameraProfileName)
            return std::make_unique<MockCameraController>(connectionInfo_.cameraProfile().capabilities);
        return std::make_unique<MockCameraController>();
    }
    const QString host = trimmedHost(endpoint.host);
    if (connectionInfo_.vendor == RouterVendor::panasonicCamera)
        return std::make_unique<PanasonicAWController>(host, endpoint.port);
    std::unique_ptr<CameraTransport> transport;
    if (endpoint.transportRaw == QStringLiteral("udp"))
        transport = std::make_unique<UDPCameraTransport>(host, endpoint.port, true);
    else
        transport = std::make_unique<TCPCameraTransport>(host, endpoint.port);
    const VISCAProfile profile =
        endpoint.profileName ? VISCAProfile::named(*endpoint.profileName) : connectionInfo_.cameraProfile();
    return std::make_unique<VISCAController>(std::move(transport), profile);
}

CameraController *CameraDriver::controller() const
{
    // A view that reads the selected head reads what it can do, which another head changes.
    ViewReads::note(ViewRead::Fact::capabilities, connectionInfo_.id);
    return controller(selected_);
}

CameraController *CameraDriver::controller(int number) const
{
    const auto found = controllers_.find(number);
    return found == controllers_.end() ? nullptr : found->second.get();
}

QCoro::Task<> CameraDriver::connect()
{
    const QPointer<CameraDriver> self(this);
    const qsizetype count = endpoints_.size();
    report(DriverEvent::Status{count == 1 ? QStringLiteral("Connecting to the camera…")
                                          : QStringLiteral("Connecting to %1 cameras…").arg(count)});
    reached_.clear();
    failed_.clear();
    freshReasons_.clear();
    outstanding_ = static_cast<int>(controllers_.size());
    QList<int> numbers;
    for (const auto &[number, controller] : controllers_)
        numbers.append(number);
    for (int number : numbers)
        connectHead(number);
    if (self)
        co_await HeadsSettled{this};
    if (!self || torn_)
        co_return;
    co_await finishConnect();
}

QCoro::Task<> CameraDriver::connectHead(int number)
{
    const QPointer<CameraDriver> self(this);
    CameraController *head = controller(number);
    const CameraController::ConnectResult result = co_await head->connect();
    if (!self)
        co_return;
    if (result) {
        reached_.append(number);
    } else {
        failed_.append(number);
        if (!result.error().isEmpty())
            freshReasons_.insert(number, result.error());
    }
    if (--outstanding_ == 0)
        settle();
}

void CameraDriver::settle()
{
    for (const std::coroutine_handle<> waiting : std::exchange(settledWaiters_, {}))
        waiting.resume();
}

QCoro::Task<> CameraDriver::finishConnect()
{
    const QPointer<CameraDriver> self(this);
    QList<int> reached = reached_;
    QList<int> failed = failed_;
    std::sort(reached.begin(), reached.end());
    std::sort(failed.begin(), failed.end());
    answered_ = QSet<int>(reached.begin(), reached.end());
    failureReasons_ = freshReasons_;
    const qsizetype count = endpoints_.size();
    if (reached.isEmpty()) {
        QString message = count == 1 ? QStringLiteral("Couldn't reach the camera.")
                                     : QStringLiteral("Couldn't reach any of the %1 cameras.").arg(count);
        const auto first = std::find_if(failed.begin(), failed.end(),
                                        [this](int number) { return failureReasons_.contains(number); });
        if (first != failed.end()) {
            const QString reason = failureReasons_.value(*first);
            message += u' ' + (count == 1 ? reason : QStringLiteral("Camera %1: %2").arg(*first).arg(reason));
        }
        report(DriverEvent::Error{message});
        co_return;
    }
    if (!reached.contains(selected_))
        selected_ = reached.first();
    QString model = connectionInfo_.typeLabel();
    if (CameraController *head = controller()) {
        const CameraController::StatusResult status = co_await head->getStatus();
        if (!self || torn_)
            co_return;
        if (status && status->model)
            model = *status->model;
    }
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = model;
    state.vendor = connectionInfo_.vendor;
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    report(DriverEvent::Connected{state});
    if (!failed.isEmpty())
        report(DriverEvent::Status{unansweredSentence()});
    publishRoster(answered_);
    startRelay();
    for (int number : std::as_const(failed))
        scheduleRedial(number);
}

QCoro::Task<> CameraDriver::disconnect()
{
    dropAll();
    co_return;
}

void CameraDriver::dropAll()
{
    torn_ = true;
    QObject::disconnect(relay_);
    redialTimers_.clear();
    for (const auto &[number, head] : controllers_)
        head->disconnect();
}

DriverResult CameraDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult CameraDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult CameraDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult CameraDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (settings.contains(CameraKeys::setWhiteBalance)) {
        const QString value = settings.value(CameraKeys::setWhiteBalance);
        const std::optional<CameraState::WhiteBalance> mode = CameraState::whiteBalanceFromRaw(value);
        if (!mode)
            co_return std::unexpected(
                DriverError::protocolError(QStringLiteral("Unknown white balance mode \"%1\".").arg(value)));
        CameraController *head = controller();
        if (!head)
            co_return std::unexpected(
                DriverError::protocolError(QStringLiteral("This rig has no camera %1.").arg(selected_)));
        head->setWhiteBalance(*mode);
        co_return {};
    }
    const QString chosen = settings.value(CameraKeys::select);
    if (chosen.isEmpty())
        co_return {};
    const std::optional<int> number = headNumber(chosen);
    if (!number)
        co_return {};
    if (!controller(*number))
        co_return std::unexpected(
            DriverError::protocolError(QStringLiteral("This rig has no camera %1.").arg(*number)));
    if (*number != selected_)
        select(*number);
    co_return {};
}

void CameraDriver::select(int number)
{
    selected_ = number;
    report(DriverEvent::ConfigurationChanged{CameraKeys::cleared()});
    publishRoster(std::nullopt);
    startRelay();
    // A head that has not answered may let its status request run to its time-out: the redial
    // does not wait for it.
    readStatus(number);
    if (!answered_.contains(number))
        redial(number);
}

QCoro::Task<> CameraDriver::readStatus(int number)
{
    const QPointer<CameraDriver> self(this);
    const CameraController::StatusResult status = co_await controller(number)->getStatus();
    if (!self || torn_)
        co_return;
    // A head slow to answer may do so after the operator has moved on: its readings would land
    // on another head's.
    if (status && number == selected_)
        report(DriverEvent::ConfigurationChanged{flatten(*status)});
}

QCoro::Task<> CameraDriver::redial(int number, bool announced)
{
    CameraController *head = controller(number);
    if (torn_ || !head || redialling_.contains(number))
        co_return;
    const QPointer<CameraDriver> self(this);
    redialling_.insert(number);
    if (announced)
        report(DriverEvent::Status{QStringLiteral("Trying camera %1 again…").arg(number)});
    const CameraController::ConnectResult result = co_await head->connect();
    if (!self || torn_)
        co_return;
    redialling_.remove(number);
    if (result) {
        answered_.insert(number);
        failureReasons_.remove(number);
        failedRedials_.remove(number);
    } else {
        if (!result.error().isEmpty())
            failureReasons_.insert(number, result.error());
        failedRedials_[number] += 1;
        scheduleRedial(number);
    }
    if (announced || result) {
        publishRoster(answered_);
        report(DriverEvent::Status{unansweredSentence()});
    }
    if (!result || number != selected_)
        co_return;
    const CameraController::StatusResult status = co_await head->getStatus();
    if (self && !torn_ && status && number == selected_)
        report(DriverEvent::ConfigurationChanged{flatten(*status)});
}

void CameraDriver::headUpdated(int number, const CameraState &state)
{
    if (!torn_ && !state.isConnected && answered_.contains(number) && !redialling_.contains(number))
        headLost(number);
}

void CameraDriver::headLost(int number)
{
    answered_.remove(number);
    failureReasons_.remove(number);
    if (answered_.isEmpty()) {
        const qsizetype count = endpoints_.size();
        dropAll();
        report(DriverEvent::Disconnected{
            count == 1 ? QStringLiteral("Lost the connection to the camera.")
                       : QStringLiteral("Lost the connection to all %1 cameras.").arg(count)});
        return;
    }
    publishRoster(answered_);
    report(DriverEvent::Status{unansweredSentence()});
    scheduleRedial(number);
}

void CameraDriver::scheduleRedial(int number)
{
    std::unique_ptr<ClockTimer> &timer = redialTimers_[number];
    if (!timer) {
        timer = std::make_unique<ClockTimer>(0, ClockTimer::Kind::singleShot);
        QObject::connect(timer.get(), &ClockTimer::timeout, this, [this, number] { redial(number, false); });
    }
    timer->start(RedialBackoff::afterFailures(failedRedials_.value(number)) * 1000);
}

void CameraDriver::refuseFor(int number)
{
    const QString sentence = endpoints_.size() == 1
        ? QStringLiteral("The camera isn't connected, so the command wasn't sent.")
        : QStringLiteral("Camera %1 isn't connected, so the command wasn't sent.").arg(number);
    report(DriverEvent::CommandRefused{sentence});
}

QString CameraDriver::unansweredSentence() const
{
    QList<int> missing;
    for (const CameraEndpoint &endpoint : endpoints_) {
        if (!answered_.contains(endpoint.number) && !missing.contains(endpoint.number))
            missing.append(endpoint.number);
    }
    if (missing.isEmpty())
        return {};
    std::sort(missing.begin(), missing.end());
    QString detail;
    const auto reason = failureReasons_.constFind(missing.first());
    if (reason != failureReasons_.constEnd()) {
        detail = missing.size() == 1 ? u' ' + *reason
                                     : QStringLiteral(" Camera %1: %2").arg(missing.first()).arg(*reason);
    }
    return QStringLiteral("Couldn't reach camera%1 %2.%3")
        .arg(missing.size() > 1 ? QStringLiteral("s") : QString(), joined(missing, QStringLiteral(", ")),
             detail);
}

void CameraDriver::publishRoster(const std::optional<QSet<int>> &reached)
{
    QStringList entries;
    for (const CameraEndpoint &endpoint : std::as_const(endpoints_)) {
        const QString name =
            endpoint.name.isEmpty() ? QStringLiteral("Camera %1").arg(endpoint.number) : endpoint.name;
        entries.append(QStringLiteral("%1|%2").arg(endpoint.number).arg(name));
    }
    QMap<QString, QString> keys{{CameraKeys::selected, QString::number(selected_)},
                                {CameraKeys::roster, entries.join(u';')}};
    if (reached) {
        QList<int> numbers(reached->begin(), reached->end());
        std::sort(numbers.begin(), numbers.end());
        keys.insert(CameraKeys::online, joined(numbers, QStringLiteral(",")));
    }
    report(DriverEvent::ConfigurationChanged{keys});
}

void CameraDriver::startRelay()
{
    QObject::disconnect(relay_);
    CameraController *head = controller();
    if (!head)
        return;
    relay_ = QObject::connect(head, &CameraController::updated, this, [this](const CameraState &state) {
        report(DriverEvent::ConfigurationChanged{flatten(state)});
    });
    // What the head reported before the relay listened, as while connecting, is relayed first.
    if (const std::optional<CameraState> &last = head->lastUpdate())
        report(DriverEvent::ConfigurationChanged{flatten(*last)});
}

QList<int> CameraDriver::simulatedHeads() const
{
    QList<int> numbers;
    for (const auto &[number, head] : controllers_) {
        if (qobject_cast<MockCameraController *>(head.get()))
            numbers.append(number);
    }
    return numbers;
}

void CameraDriver::setSimulatedTally(int number, CameraState::Tally tally)
{
    if (auto *head = qobject_cast<MockCameraController *>(controller(number)))
        head->setTally(tally);
}

bool CameraDriver::selectedHeadSetsWhiteBalance() const
{
    const CameraController *head = controller();
    return head && head->capabilities().supportsWhiteBalance;
}

QMap<QString, QString> CameraDriver::flatten(const CameraState &state)
{
    return CameraKeys::flatten(state);
}

#include "moc_CameraDriver.cpp"
