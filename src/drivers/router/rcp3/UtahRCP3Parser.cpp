#include "drivers/router/rcp3/UtahRCP3Parser.h"

#include "core/Clock.h"
#include "drivers/router/rcp3/UtahRCP3Decoder.h"
#include "drivers/router/rcp3/UtahRCP3Encoder.h"
#include "drivers/router/rcp3/UtahRCP3Errors.h"

#include <algorithm>

using namespace UtahRCP3;

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

QString hexByte(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString codeText(quint8 interface, quint8 code)
{
    return hexByte(interface) + QLatin1Char('/') + hexByte(code);
}

// The error codes that mean the controller has no control session left for this client.
bool isNoSessionFree(quint8 interface, quint8 code)
{
    return interface == 0x0D && (code == 0x21 || code == 0x04);
}

} // namespace

UtahRCP3Parser::UtahRCP3Parser(const RouterConnection &connection, Emit emit)
    : emit_(std::move(emit))
    , deviceName_(connection.name)
    , levelCount_(std::clamp(connection.levelCountRaw.value_or(1), 1, maxLevels))
    , usesSync_(connection.port == syncPort)
    , lastInboundMs_(Clock::monotonicMs())
    , lockRoundEnd_(lockRoundMs, ClockTimer::Kind::singleShot)
    , lockReread_(lockRereadMs, ClockTimer::Kind::singleShot)
    , finalizeTimer_(settleCoveredMs, ClockTimer::Kind::singleShot)
    , startCheck_(startCheckMs, ClockTimer::Kind::singleShot)
    , takeTimeout_(takeTimeoutMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&lockRoundEnd_, &ClockTimer::timeout, &lockRoundEnd_, [this] { closeLockRound(); });
    QObject::connect(&lockReread_, &ClockTimer::timeout, &lockReread_, [this] { sendGetLock(); });
    QObject::connect(&finalizeTimer_, &ClockTimer::timeout, &finalizeTimer_, [this] { finalize(); });
    QObject::connect(&startCheck_, &ClockTimer::timeout, &startCheck_, [this] { startCheck(); });
    QObject::connect(&takeTimeout_, &ClockTimer::timeout, &takeTimeout_, [this] { expireTakes(); });
}

void UtahRCP3Parser::sendPacket(const UtahRCP3Packet &packet)
{
    if (send)
        send(UtahRCP3Encoder::encode(packet, usesSync_));
}

void UtahRCP3Parser::reread(int destination)
{
    if (destination >= 0 && destination < destinationCount_)
        sendPacket(UtahRCP3Encoder::getMatrix(destination, 1));
}

void UtahRCP3Parser::begin()
{
    sendPacket(UtahRCP3Encoder::verbosityOn());
    sendPacket(UtahRCP3Encoder::statusRequest());
    startCheck_.start();
}

void UtahRCP3Parser::ingest(QByteArrayView bytes)
{
    buffer_.append(bytes);
    for (const UtahRCP3Framed &framed : UtahRCP3Decoder::deframe(buffer_)) {
        lastInboundMs_ = Clock::monotonicMs();
        if (framed.kind == UtahRCP3Framed::Kind::badChecksum) {
            badChecksum(framed.packet);
            continue;
        }
        sawPacket_ = true;
        handle(framed.packet);
    }
}

void UtahRCP3Parser::badChecksum(const UtahRCP3Packet &packet)
{
    badChecksums_ += 1;
    if (badChecksums_ > 1)
        return;
    emit_(DriverEvent::Status{deviceName_ + QStringLiteral(" sent a reply (") +
                              codeText(packet.interface, packet.type) +
                              QStringLiteral(") whose checksum didn't add up; it was ignored.")});
}

void UtahRCP3Parser::handle(const UtahRCP3Packet &packet)
{
    if (isErrorInterface(packet.interface))
        handleError(packet.interface, packet.type);
    else if (packet.interface == routerInterface)
        handleRouter(packet);
}

const std::vector<UtahRCP3Parser::Handling> &UtahRCP3Parser::handlings()
{
    using P = UtahRCP3Parser;
    const std::vector<NumberedBytes> start{{0, 2}};
    const std::vector<NumberedBytes> destinationAndLevels{{2, 2}, {4, 4}};
    static const std::vector<Handling> table{
        {statusReplyType, 4, {}, &P::sized},
        {matrixReplyType, 4 + 2 * maxLevels, start, &P::matrix},
        {takeReplyType, 8, destinationAndLevels, &P::takeReply},
        {crosspointChangeType, 8, destinationAndLevels, &P::crosspointChange},
        {lockReplyType, 4 + 72, start, &P::locks},
        {lockChangeType, 0, {}, &P::lockChange},
    };
    return table;
}

void UtahRCP3Parser::handleRouter(const UtahRCP3Packet &packet)
{
    const auto handling =
        std::ranges::find_if(handlings(), [&](const Handling &each) { return each.type == packet.type; });
    if (handling != handlings().end())
        (this->*handling->read)(packet.data);
}

void UtahRCP3Parser::takeReply(QByteArrayView data)
{
    crosspoint(data, true);
}

void UtahRCP3Parser::crosspointChange(QByteArrayView data)
{
    crosspoint(data, false);
}

void UtahRCP3Parser::lockChange(QByteArrayView)
{
    lockReread_.start();
}

void UtahRCP3Parser::sized(QByteArrayView data)
{
    const std::optional<std::pair<int, int>> size = UtahRCP3Decoder::parseStatus(data);
    if (sourceCount_ != 0 || !size)
        return;
    if (size->first == 0 || size->second == 0) {
        emit_(DriverEvent::Error{deviceName_ +
                                 QStringLiteral(" reported a router with no sources or destinations.")});
        return;
    }
    sourceCount_ = std::min(size->first, portLimit);
    destinationCount_ = std::min(size->second, portLimit);
    matrixCovered_.assign(static_cast<size_t>(destinationCount_), false);
    emit_(DriverEvent::Status{QStringLiteral("Reading ") + number(destinationCount_) +
                              QStringLiteral(" outputs on ") + number(levelCount_) +
                              (levelCount_ == 1 ? QStringLiteral(" level…") : QStringLiteral(" levels…"))});
    sendPacket(UtahRCP3Encoder::getMatrix(0, destinationCount_));
    sendGetLock();
}

void UtahRCP3Parser::matrix(QByteArrayView data)
{
    const std::optional<UtahRCP3MatrixBlock> block = UtahRCP3Decoder::parseMatrix(data);
    if (!block)
        return;
    const int levels = std::min(levelCount_, maxLevels);
    for (qsizetype row = 0; row < block->rows.size(); ++row) {
        const qsizetype destination = block->start + row;
        if (destination >= destinationCount_)
            break;
        if (!matrixCovered_[static_cast<size_t>(destination)]) {
            matrixCovered_[static_cast<size_t>(destination)] = true;
            coveredCount_ += 1;
        }
        // Once connected, a matrix reply answers a re-read after a take went wrong: the display
        // may show the take, so every crosspoint is restated, changed or not.
        for (int level = 0; level < levels; ++level)
            record(level, int(destination), block->rows[row][static_cast<size_t>(level)], connectedEmitted_);
    }
    scheduleFinalize();
}

void UtahRCP3Parser::scheduleFinalize()
{
    if (connectedEmitted_)
        return;
    finalizeTimer_.start(coveredCount_ >= destinationCount_ ? settleCoveredMs : settlePartialMs);
}

void UtahRCP3Parser::finalize()
{
    if (connectedEmitted_ || sourceCount_ == 0 || destinationCount_ == 0)
        return;
    connectedEmitted_ = true;
    finalizeTimer_.stop();
    emit_(DriverEvent::Connected{state()});
    if (coveredCount_ < destinationCount_)
        emit_(DriverEvent::Status{deviceName_ + QStringLiteral(" reported ") + number(coveredCount_) +
                                  QStringLiteral(" of ") + number(destinationCount_) +
                                  QStringLiteral(" outputs; the rest show as unknown until they change.")});
}

void UtahRCP3Parser::startCheck()
{
    if (connectedEmitted_)
        return;
    if (sawPacket_ && sourceCount_ != 0) {
        if (coveredCount_ > 0)
            finalize();
        else
            emit_(DriverEvent::Error{
                deviceName_ + QStringLiteral(" said it has ") + number(sourceCount_) +
                QStringLiteral(" sources and ") + number(destinationCount_) +
                QStringLiteral(" destinations, then didn't answer the request for its routing.")});
    } else if (sawPacket_) {
        emit_(DriverEvent::Error{deviceName_ +
                                 QStringLiteral(" answered but never said how big the router is (RCP-3 "
                                                "Status). Nothing is drawn rather than a guessed size.")});
    } else if (badChecksums_ == 0) {
        emit_(DriverEvent::Error{deviceName_ +
                                 QStringLiteral(" accepted the connection but sent no RCP-3 reply. SC-4, "
                                                "SC-40, SC-400 and UDS controllers listen on port "
                                                "5001; a UTAH-200 on 5002.")});
    } else {
        emit_(DriverEvent::Error{deviceName_ +
                                 QStringLiteral(" answered, but every reply failed its RCP-3 checksum. Check "
                                                "this is a Utah Scientific controller.")});
    }
}

void UtahRCP3Parser::crosspoint(QByteArrayView data, bool takeReply)
{
    const std::optional<UtahRCP3Crosspoint> point = UtahRCP3Decoder::parseCrosspoint(data);
    if (!point)
        return;
    if (point->source) {
        // A take reply echoes the take exactly; a change notice may cover some of its levels.
        takePending([&](const PendingTake &take) {
            return take.source == *point->source && take.destination == point->destination &&
                (takeReply ? take.mask == point->mask : (take.mask & point->mask) != 0);
        });
    }
    apply(*point);
}

void UtahRCP3Parser::apply(const UtahRCP3Crosspoint &crosspoint)
{
    if (crosspoint.destination < 0 || crosspoint.destination >= destinationCount_)
        return;
    if (crosspoint.mask == 0) {
        reread(crosspoint.destination);
        return;
    }
    for (const int level : UtahRCP3Decoder::levels(crosspoint.mask, levelCount_))
        record(level, crosspoint.destination, crosspoint.source);
}

void UtahRCP3Parser::record(int level, int destination, std::optional<int> source, bool restate)
{
    if (source && *source >= sourceCount_) {
        if (!rangeWarned_) {
            rangeWarned_ = true;
            emit_(DriverEvent::Status{deviceName_ + QStringLiteral(" reported source ") +
                                      number(qint64{*source} + 1) + QStringLiteral(" on output ") +
                                      number(qint64{destination} + 1) + QStringLiteral(", beyond the ") +
                                      number(sourceCount_) +
                                      QStringLiteral(" it said it has. That crosspoint is not shown.")});
        }
        return;
    }
    if (routing_.source(destination, level) == source && !restate)
        return;
    routing_.set(level, destination, source);
    if (connectedEmitted_)
        emit_(DriverEvent::RouteChanged{level, destination, source});
}

void UtahRCP3Parser::sendGetLock()
{
    lockRound_.clear();
    sendPacket(UtahRCP3Encoder::getLockRequest());
}

void UtahRCP3Parser::locks(QByteArrayView data)
{
    const std::optional<UtahRCP3LockBlock> block = UtahRCP3Decoder::parseLocks(data);
    if (!block)
        return;
    const quint32 ownLevels = levelCount_ >= maxLevels ? ~quint32{0} : (quint32{1} << levelCount_) - 1;
    for (qsizetype i = 0; i < block->masks.size(); ++i) {
        const qsizetype destination = block->start + i;
        if (destination >= destinationCount_)
            break;
        lockRound_.insert(int(destination));
        setLocked(int(destination), (block->masks[i] & ownLevels) != 0);
    }
    lockRoundEnd_.start();
}

void UtahRCP3Parser::closeLockRound()
{
    // A controller that lists only its locked outputs unlocks one by leaving it out.
    const QSet<int> released = reportedLocked_ - lockRound_;
    for (const int destination : released)
        setLocked(destination, false);
}

void UtahRCP3Parser::setLocked(int destination, bool locked)
{
    if (reportedLocked_.contains(destination) == locked)
        return;
    if (locked)
        reportedLocked_.insert(destination);
    else
        reportedLocked_.remove(destination);
    // This driver cannot lock, so every lock it sees is someone else's.
    if (connectedEmitted_)
        emit_(DriverEvent::LockChanged{destination, locked, true});
}

void UtahRCP3Parser::handleError(quint8 interface, quint8 code)
{
    const QString meaning = UtahRCP3Errors::errorMeaning(interface, code);
    const QString codes = codeText(interface, code);
    if (interface == 0x0A && !pending_.empty()) {
        // The report does not say which take it answers; the oldest one is the best guess.
        const PendingTake take = pending_.front();
        pending_.pop_front();
        emit_(DriverEvent::CommandRefused{deviceName_ + QStringLiteral(" refused the take of ") +
                                          takeText(take.source, take.destination) + QStringLiteral(": ") +
                                          meaning + QStringLiteral(" (") + codes + QStringLiteral(").")});
        reread(take.destination);
    } else if (isNoSessionFree(interface, code)) {
        emit_(DriverEvent::Error{deviceName_ + QStringLiteral(" has no control connection free (") + meaning +
                                 QStringLiteral(", ") + codes +
                                 QStringLiteral("). Close another controller's session and try again.")});
    } else {
        emit_(DriverEvent::Status{deviceName_ + QStringLiteral(": ") + meaning + QStringLiteral(" (") +
                                  codes + QStringLiteral(").")});
    }
}

QString UtahRCP3Parser::takeText(int source, int destination) const
{
    return QStringLiteral("input ") + number(qint64{source} + 1) + QStringLiteral(" to output ") +
        number(qint64{destination} + 1);
}

QList<UtahRCP3Parser::PreparedTake> UtahRCP3Parser::preparedTakes(const QList<Route> &routes)
{
    refuseMissingLevels(routes);
    QList<PreparedTake> prepared;
    const qint64 deadline = Clock::monotonicMs() + takeTimeoutMs;
    for (const UtahRCP3Take &take : UtahRCP3Encoder::groupedTakes(routes, levelCount_)) {
        const int id = nextTakeID_++;
        pending_.push_back(PendingTake{id, take.source, take.destination, take.mask, deadline});
        const UtahRCP3Packet packet = UtahRCP3Encoder::takePacket(take.source, take.destination, take.mask);
        prepared.append(PreparedTake{id, take.destination, UtahRCP3Encoder::encode(packet, usesSync_)});
    }
    armTakeTimeout();
    return prepared;
}

// A route on a level the router does not have cannot be sent, yet the display already shows
// it. It is refused out loud, the phantom crosspoint is cleared, and the output is read again.
void UtahRCP3Parser::refuseMissingLevels(const QList<Route> &routes)
{
    QList<Route> refused;
    for (const Route &route : routes) {
        if (route.level >= levelCount_ && route.source >= 0 && route.destination >= 0)
            refused.append(route);
    }
    if (refused.isEmpty())
        return;
    const Route &first = refused.first();
    const QString has = deviceName_ + QStringLiteral(" has ") + number(levelCount_) +
        (levelCount_ == 1 ? QStringLiteral(" level, so ") : QStringLiteral(" levels, so "));
    const QString firstText = takeText(first.source, first.destination) + QStringLiteral(" on level ") +
        number(qint64{first.level} + 1);
    if (refused.size() == 1) {
        emit_(DriverEvent::CommandRefused{has + QStringLiteral("the take of ") + firstText +
                                          QStringLiteral(" was not sent. Reading that output again.")});
    } else {
        emit_(DriverEvent::CommandRefused{
            has + number(refused.size()) + QStringLiteral(" routes on levels it lacks were not sent, ") +
            QStringLiteral("among them ") + firstText + QStringLiteral(". Reading those outputs again.")});
    }
    QSet<int> reread;
    for (const Route &route : refused) {
        emit_(DriverEvent::RouteChanged{route.level, route.destination, std::nullopt});
        if (!reread.contains(route.destination)) {
            reread.insert(route.destination);
            this->reread(route.destination);
        }
    }
}

std::optional<UtahRCP3Parser::PendingTake> UtahRCP3Parser::takePending(
    const std::function<bool(const PendingTake &)> &match)
{
    const auto found = std::find_if(pending_.begin(), pending_.end(), match);
    if (found == pending_.end())
        return std::nullopt;
    const PendingTake take = *found;
    pending_.erase(found);
    return take;
}

void UtahRCP3Parser::takeFailed(int id)
{
    if (const std::optional<PendingTake> take =
            takePending([id](const PendingTake &t) { return t.id == id; }))
        reread(take->destination);
}

QList<int> UtahRCP3Parser::pendingTakeIDs() const
{
    QList<int> ids;
    for (const PendingTake &take : pending_)
        ids.append(take.id);
    return ids;
}

// Every take waits the same time, so the oldest pending take always falls due first and one
// timer serves them all.
void UtahRCP3Parser::armTakeTimeout()
{
    if (pending_.empty()) {
        takeTimeout_.stop();
        return;
    }
    if (!takeTimeout_.isActive())
        takeTimeout_.start(std::max<qint64>(0, pending_.front().deadlineMs - Clock::monotonicMs()));
}

void UtahRCP3Parser::expireTakes()
{
    const qint64 now = Clock::monotonicMs();
    while (!pending_.empty() && pending_.front().deadlineMs <= now) {
        const PendingTake take = pending_.front();
        pending_.pop_front();
        emit_(DriverEvent::CommandRefused{deviceName_ + QStringLiteral(" didn't confirm the take of ") +
                                          takeText(take.source, take.destination) +
                                          QStringLiteral(". Reading that output again.")});
        reread(take.destination);
    }
    armTakeTimeout();
}

RouterState UtahRCP3Parser::state() const
{
    static constexpr LevelKind kinds[] = {LevelKind::video, LevelKind::audio, LevelKind::data,
                                          LevelKind::multi};
    RouterState state;
    state.deviceName = deviceName_;
    state.model =
        QStringLiteral("Utah Scientific ") + number(sourceCount_) + QChar(0x00D7) + number(destinationCount_);
    state.vendor = RouterVendor::utahScientific;
    state.sources.reserve(sourceCount_);
    for (int i = 0; i < sourceCount_; ++i)
        state.sources.append(
            Port{i, PortKind::source, QStringLiteral("Input ") + number(i + 1), std::nullopt});
    state.destinations.reserve(destinationCount_);
    for (int i = 0; i < destinationCount_; ++i)
        state.destinations.append(
            Port{i, PortKind::destination, QStringLiteral("Output ") + number(i + 1), std::nullopt});
    for (int i = 0; i < levelCount_; ++i)
        state.levels.append(RouterLevel{i, QStringLiteral("Level ") + number(i + 1), kinds[i % 4]});
    state.routing = routing_;
    for (const int destination : reportedLocked_) {
        state.lockedDestinations.insert(destination);
        state.lockedByOthers.insert(destination);
    }
    return state;
}
