#include "drivers/switcher/ATEMSession.h"

#include "core/Clock.h"
#include "drivers/switcher/ATEMModel.h"
#include "drivers/switcher/ATEMPacket.h"

#include <QRandomGenerator>

namespace {

const QString readingText = QStringLiteral("Reading switcher state…");
const QString fullText = QStringLiteral(
    "The switcher refused the connection — it may already have as many control clients as it allows.");

} // namespace

ATEMSession::ATEMSession(QString deviceName, Sink sink)
    : lastInbound_(Clock::monotonicMs())
    , deviceName_(std::move(deviceName))
    , sink_(std::move(sink))
{ }

void ATEMSession::beginHandshake()
{
    ++handshakeAttempts_;
    declaredDead_ = false;
    session_ = quint16(QRandomGenerator::system()->bounded(0x1000, 0x8000));
    helloSession_ = session_;
    helloAccepted_ = false;
    localSequence_ = 0;
    channel_.clear();
    transmit(ATEMPacket::handshake(session_));
}

void ATEMSession::ingest(const QByteArray &datagram)
{
    if (datagram.size() < ATEMPacket::headerSize)
        return;
    const quint8 flags = quint8(ATEMPacket::readBigEndian(datagram, 0) >> 11);
    const quint16 session = ATEMPacket::readBigEndian(datagram, 2);
    const quint16 packetId = ATEMPacket::readBigEndian(datagram, 10);
    if (flags & ATEMPacket::Flags::hello) {
        if (session == helloSession_)
            answerHello(datagram, session, packetId);
        return;
    }
    if (!isConnected_ || session != session_)
        return;
    lastInbound_ = Clock::monotonicMs();
    if (flags & ATEMPacket::Flags::ackRequest)
        transmit(ATEMPacket::acknowledgement(session, packetId));
    if (flags & ATEMPacket::Flags::ack)
        channel_.acknowledge(ATEMPacket::readBigEndian(datagram, 4));
    inDatagram_ = true;
    for (const ATEMPacket::Block &block : ATEMPacket::commands(datagram))
        apply(block.name, block.body);
    inDatagram_ = false;
    writeSuperSourceLists();
    announceIfReady();
    publishDatagram();
}

void ATEMSession::publishDatagram()
{
    // What the initial dump numbered past the switcher's parts is told with the announcement.
    if (announced_ && partsUnknown_ > 0)
        yield(DriverEvent::PartsUnknown{std::exchange(partsUnknown_, 0)});
    if (std::exchange(stateDue_, false) && announced_)
        yield(DriverEvent::StateReplaced{currentState()});
    if (std::exchange(configDue_, false))
        publishConfig();
}

void ATEMSession::setConfig(const QString &key, const QString &value)
{
    const auto held = config_.constFind(key);
    if (held != config_.cend() && *held == value)
        return;
    config_.insert(key, value);
    unpublished_.insert(key, value);
}

void ATEMSession::answerHello(const QByteArray &datagram, quint16 session, quint16 packetId)
{
    const int status =
        datagram.size() > ATEMPacket::headerSize ? quint8(datagram[ATEMPacket::headerSize]) : 0;
    const quint16 assigned =
        quint16(0x8000 | ATEMPacket::readBigEndian(datagram, ATEMPacket::assignedSessionOffset));
    // A hello is accepted once, and the session that fixed stays. The same acceptance again only
    // means the switcher missed the acknowledgement; any other answer carrying the hello's id is
    // not the switcher's and would move the session away from it.
    if (helloAccepted_) {
        if (status == ATEMPacket::helloAccepted && assigned == session_)
            transmit(ATEMPacket::acknowledgement(session, packetId));
        return;
    }
    if (status == ATEMPacket::helloAccepted) {
        helloAccepted_ = true;
        // The answer still carries this side's id; the switcher's own, in bytes 14-15, is used
        // from here on with its top bit set.
        session_ = assigned;
        lastInbound_ = Clock::monotonicMs();
        isConnected_ = true;
        transmit(ATEMPacket::acknowledgement(session, packetId));
        yield(DriverEvent::Status{readingText});
    } else if (status == ATEMPacket::helloFull) {
        yield(DriverEvent::Error{fullText});
    } else {
        yield(DriverEvent::Error{QStringLiteral("The switcher refused the connection (status ") +
                                 QString::number(status) + QStringLiteral(").")});
    }
}

std::optional<quint16> ATEMSession::send(const QByteArray &payload, bool transient)
{
    if (payload.size() > ATEMPacket::maxPayload)
        return std::nullopt;
    localSequence_ = quint16((localSequence_ + 1) & 0x7FFF);
    const qint64 now = Clock::monotonicMs();
    const std::optional<QString> name = ATEMPacket::commandName(payload);
    const bool repeatable = !transient && name && ATEMPacket::isRepeatable(*name);
    channel_.add({localSequence_, payload, name.value_or(QStringLiteral("????")), repeatable, !transient, now,
                  now, 1});
    transmit(ATEMPacket::header(ATEMPacket::Flags::ackRequest, ATEMPacket::headerSize + payload.size(),
                                session_, 0, localSequence_) +
             payload);
    return localSequence_;
}

void ATEMSession::tick()
{
    if (!isConnected_)
        return;
    const qint64 now = Clock::monotonicMs();
    const ATEMReliableChannel::Due due = channel_.due(now);
    for (const size_t position : due.retransmit) {
        const ATEMReliableChannel::Pending &record = channel_.pending()[position];
        transmit(ATEMPacket::header(ATEMPacket::Flags::retransmission | ATEMPacket::Flags::ackRequest,
                                    ATEMPacket::headerSize + record.payload.size(), session_, 0,
                                    record.sequence) +
                 record.payload);
    }
    if (!due.abandoned.isEmpty())
        yield(DriverEvent::CommandRefused{
            ATEMReliableChannel::lossReport(due.abandoned, double(now - lastInbound_) / 1000.0)});
}

bool ATEMSession::giveUpIfSilent()
{
    if (!isConnected_ || Clock::monotonicMs() - lastInbound_ <= deadAfterMs)
        return false;
    isConnected_ = false;
    declaredDead_ = true;
    channel_.clear();
    return true;
}

bool ATEMSession::protocolAtLeast(int major, int minor) const
{
    return protocol_ && *protocol_ >= std::pair(major, minor);
}

void ATEMSession::announceIfReady()
{
    if (announced_ || inputs_.empty())
        return;
    const bool waitedLongEnough = firstInputAt_ && Clock::monotonicMs() - *firstInputAt_ >= announceAfterMs;
    if (!initComplete_ && !waitedLongEnough)
        return;
    announced_ = true;
    stateDue_ = false;
    configDue_ = false;
    unpublished_.clear();
    yield(DriverEvent::Connected{currentState()});
    yield(DriverEvent::ConfigurationChanged{config_});
}

std::map<int, int> ATEMSession::currentRouting() const
{
    const auto sourceOn = [this](const std::map<int, int> &buses) {
        const auto found = buses.find(selectedME_);
        return found == buses.end() ? 0 : found->second;
    };
    std::map<int, int> routing{{0, sourceOn(programByME_)}, {1, sourceOn(previewByME_)}};
    for (const auto &[aux, source] : auxRouting_)
        routing.emplace(aux + 2, source);
    return routing;
}

RouterState ATEMSession::currentState()
{
    RouterState state;
    state.deviceName = deviceName_;
    state.model = model_;
    state.vendor = RouterVendor::blackmagicATEM;
    announcedInputs_.clear();
    for (const auto &[id, name] : inputs_) {
        state.sources.append(Port{id, PortKind::source, name, id});
        announcedInputs_.insert(id);
    }
    state.destinations.append(Port{0, PortKind::destination, QStringLiteral("PROGRAM"), std::nullopt});
    state.destinations.append(Port{1, PortKind::destination, QStringLiteral("PREVIEW"), std::nullopt});
    for (int aux = 0; aux < auxCount_; ++aux)
        state.destinations.append(Port{aux + 2, PortKind::destination,
                                       QStringLiteral("AUX ") + QString::number(aux + 1), std::nullopt});
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    for (const auto &[destination, source] : currentRouting())
        state.routing.set(0, destination, source);
    return state;
}

void ATEMSession::emitRouting()
{
    for (const auto &[destination, source] : currentRouting())
        yield(DriverEvent::RouteChanged{0, destination, source});
}

void ATEMSession::publishConfig()
{
    if (!announced_)
        return;
    if (inDatagram_) {
        configDue_ = true;
        return;
    }
    if (!unpublished_.isEmpty())
        yield(DriverEvent::ConfigurationChanged{std::exchange(unpublished_, {})});
}

void ATEMSession::noteME(int me)
{
    if (observedMEs_ >= me + 1)
        return;
    observedMEs_ = me + 1;
    setConfig(QStringLiteral("me.count"), QString::number(observedMEs_));
    publishConfig();
}

void ATEMSession::noteMultiViewer(int mv)
{
    raiseCount(QStringLiteral("mv.count"), mv + 1);
}

void ATEMSession::selectME(quint8 me)
{
    selectedME_ = me;
    setConfig(QStringLiteral("me.selected"), QString::number(me));
    if (const auto block = blockConfig_.find(me); block != blockConfig_.end()) {
        for (auto it = block->second.cbegin(); it != block->second.cend(); ++it)
            setConfig(it.key(), it.value());
    }
    if (!announced_)
        return;
    publishConfig();
    emitRouting();
}

void ATEMSession::applyModelProfile()
{
    setConfig(QStringLiteral("device.model"), model_);
    profile_ = ATEMModel::profile(model_);
    const std::optional<ATEMModel> &profile = profile_;
    const auto write = [this](const QString &key, std::optional<int> value) {
        if (value) {
            setConfig(key, QString::number(*value));
        } else {
            config_.remove(key);
            unpublished_.remove(key);
        }
    };
    write(QStringLiteral("model.me.count"), profile ? std::optional(profile->mixEffects) : std::nullopt);
    write(QStringLiteral("model.input.count"), profile ? std::optional(profile->inputs) : std::nullopt);
    write(QStringLiteral("model.aux.count"), profile ? profile->auxOutputs : std::nullopt);
    write(QStringLiteral("model.usk.perme"),
          profile ? std::optional(profile->upstreamKeyersPerME) : std::nullopt);
    write(QStringLiteral("model.dsk.count"),
          profile ? std::optional(profile->downstreamKeyers) : std::nullopt);
    publishConfig();
}

void ATEMSession::setFlag(const QString &key, bool on)
{
    setConfig(key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

void ATEMSession::raiseCount(const QString &key, int atLeast)
{
    if (config_.value(key).toInt() < atLeast)
        setConfig(key, QString::number(atLeast));
}
