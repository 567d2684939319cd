/*
 * Plays the switcher's end of the UDP protocol for driver tests. Each incoming datagram is parsed,
 * offered to the loss filter, recorded, handled and only then announced, so whoever waits for the
 * signal finds the replies already sent. Everything going out passes through one function that
 * records it and may drop it. Reliable packets also stay in a list that a repeating timer works
 * through until the client acknowledges them or says hello again. The static builders at the end
 * make the state blocks that tests put into the dump.
 */
#include "ATEMSwitcherFixture.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTimer>

ATEMSwitcherFixture::ATEMSwitcherFixture()
    : resendTimer_(new ClockTimer(resendMs, ClockTimer::Kind::repeating, this))
{
    bindSocket();
    QObject::connect(resendTimer_, &ClockTimer::timeout, this, &ATEMSwitcherFixture::resendDue);
}

ATEMSwitcherFixture::~ATEMSwitcherFixture() = default;

// The first call binds port 0, so the system picks a free port; storing it lets a later call bind
// the same one. The signal is connected again each time because the socket is a new object.
void ATEMSwitcherFixture::bindSocket()
{
    socket_ = std::make_unique<QUdpSocket>();
    socket_->bind(QHostAddress::LocalHost, port_);
    port_ = socket_->localPort();
    QObject::connect(socket_.get(), &QUdpSocket::readyRead, this, &ATEMSwitcherFixture::readPending);
}

void ATEMSwitcherFixture::closePort()
{
    socket_.reset();
}

void ATEMSwitcherFixture::reopenPort()
{
    bindSocket();
}

ATEMSwitcherFixture::Datagram ATEMSwitcherFixture::parse(const QByteArray &bytes)
{
    Datagram datagram;
    datagram.at = Clock::monotonicMs();
    // The flags are the top five bits of the first 16-bit word, above an 11-bit length: 0x0814
    // gives flags 1 and length 20.
    datagram.flags = quint8(ATEMPacket::readBigEndian(bytes, 0) >> 11);
    datagram.session = ATEMPacket::readBigEndian(bytes, 2);
    datagram.acknowledged = ATEMPacket::readBigEndian(bytes, 4);
    datagram.packetId = ATEMPacket::readBigEndian(bytes, 10);
    datagram.bytes = bytes;
    datagram.blocks = ATEMPacket::commands(bytes);
    return datagram;
}

void ATEMSwitcherFixture::readPending()
{
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram incoming = socket_->receiveDatagram();
        // Replies go to whoever sent last. This is set before the loss filter, so even a datagram
        // that counts as lost updates the address.
        peer_ = std::pair(incoming.senderAddress(), quint16(incoming.senderPort()));
        const Datagram datagram = parse(incoming.data());
        if (losesIncoming && losesIncoming(datagram))
            continue;
        received.append(datagram);
        handle(datagram);
        Q_EMIT datagramArrived();
    }
}

void ATEMSwitcherFixture::handle(const Datagram &datagram)
{
    if (datagram.isHello()) {
        answerHello(datagram);
        return;
    }
    if (datagram.has(ATEMPacket::Flags::ack)) {
        const quint16 through = datagram.acknowledged;
        // Removes just the packet with this very id: acknowledging 5 leaves 4 in the list, to be
        // resent.
        unacknowledged_.removeIf([through](const Unacknowledged &packet) { return packet.id == through; });
        // The first acknowledgement after an accepted hello releases the dump; the exchange clears
        // the flag so that later ones do not send it again.
        if (std::exchange(awaitingHelloAck_, false)) {
            for (const QByteArray &payload : std::as_const(dump))
                sendReliable(payload);
        }
    }
    if (!datagram.has(ATEMPacket::Flags::ackRequest))
        return;
    // The acknowledgement leaves before the state reports that the commands cause. Withholding it
    // does not stop the commands from being applied, and a retransmitted packet has its commands
    // applied and reported again.
    if (!withholdsAcks)
        transmit(ATEMPacket::acknowledgement(sessionId, datagram.packetId));
    for (const ATEMPacket::Block &block : datagram.blocks)
        applyCommand(block);
}

void ATEMSwitcherFixture::answerHello(const Datagram &datagram)
{
    if (helloAnswer == HelloAnswer::never)
        return;
    // The answer goes back under the client's own id and names the session id assigned to it,
    // with the top bit clear; everything after it carries that id with the bit set.
    QByteArray answer = ATEMPacket::header(ATEMPacket::Flags::hello, 20, datagram.session, 0, 0);
    // The header announces 20 bytes, but the datagram ends after the header, without the eight
    // that carry status and session.
    if (helloAnswer == HelloAnswer::shortAnswer) {
        transmit(answer);
        return;
    }
    answer.append(8, '\0');
    answer[12] = char(helloStatus);
    // With the default session, 0x8123 & 0x7FFF puts 0x0123 into the answer.
    ATEMPacket::writeBigEndian(answer, sessionId & 0x7FFF, ATEMPacket::assignedSessionOffset);
    // Each full answer starts the numbering and the resend list afresh, so a reconnecting client
    // gets no packets left from its former session. Program, preview and aux keep their values.
    nextId_ = 0;
    unacknowledged_.clear();
    awaitingHelloAck_ = helloStatus == ATEMPacket::helloAccepted;
    transmit(answer);
}

void ATEMSwitcherFixture::applyCommand(const ATEMPacket::Block &block)
{
    // CAuS carries its index one byte later than the other two. A body of fewer than two bytes
    // counts as index 0, and the index is not checked against the topology.
    const int index =
        block.body.size() > 1 ? quint8(block.body[block.name == QLatin1String("CAuS") ? 1 : 0]) : 0;
    const int source = ATEMPacket::sourceId(block.body);
    if (block.name == QLatin1String("CPgI")) {
        program[index] = source;
        sendReliable(bus("PrgI", index, source));
    } else if (block.name == QLatin1String("CPvI")) {
        preview[index] = source;
        sendReliable(bus("PrvI", index, source));
    } else if (block.name == QLatin1String("CAuS")) {
        aux[index] = source;
        sendReliable(bus("AuxS", index, source));
    }
}

quint16 ATEMSwitcherFixture::sendReliable(const QByteArray &payload)
{
    // The first packet after a hello gets id 1; after 0x7FFF the id wraps to 0. The packet joins
    // the list before it is transmitted, so one that is lost, or held back by silence, still goes
    // out on a later resend.
    nextId_ = quint16((nextId_ + 1) & 0x7FFF);
    unacknowledged_.append({nextId_, payload, Clock::monotonicMs()});
    // Started here, on whichever clock the test has installed by now.
    if (!resendTimer_->isActive())
        resendTimer_->start();
    transmit(ATEMPacket::header(ATEMPacket::Flags::ackRequest, ATEMPacket::headerSize + payload.size(),
                                sessionId, 0, nextId_) +
             payload);
    return nextId_;
}

// The timer's ticks are not aligned with each packet's own age. With ticks at 100 and 200, a
// packet sent at 30 is only 70 ms old at the first and is resent at the second. There is no limit
// on the number of attempts.
void ATEMSwitcherFixture::resendDue()
{
    const qint64 now = Clock::monotonicMs();
    for (Unacknowledged &packet : unacknowledged_) {
        if (now - packet.lastSent < resendMs)
            continue;
        packet.lastSent = now;
        transmit(ATEMPacket::header(ATEMPacket::Flags::ackRequest | ATEMPacket::Flags::retransmission,
                                    ATEMPacket::headerSize + packet.payload.size(), sessionId, 0, packet.id) +
                 packet.payload);
    }
}

void ATEMSwitcherFixture::sendRaw(const QByteArray &bytes)
{
    transmit(bytes);
}

void ATEMSwitcherFixture::transmit(const QByteArray &bytes)
{
    // Nothing is recorded in these cases, whereas a datagram dropped by the loss filter below does
    // appear in the sent list.
    if (silent || !socket_ || !peer_)
        return;
    const Datagram datagram = parse(bytes);
    sent.append(datagram);
    if (losesOutgoing && losesOutgoing(datagram))
        return;
    socket_->writeDatagram(bytes, peer_->first, peer_->second);
}

QList<ATEMSwitcherFixture::Datagram> ATEMSwitcherFixture::receivedWith(const QString &command) const
{
    QList<Datagram> found;
    for (const Datagram &datagram : received) {
        if (datagram.command() == command)
            found.append(datagram);
    }
    return found;
}

QList<ATEMSwitcherFixture::Datagram> ATEMSwitcherFixture::hellos() const
{
    QList<Datagram> found;
    for (const Datagram &datagram : received) {
        if (datagram.isHello())
            found.append(datagram);
    }
    return found;
}

// Retransmitted copies are included, so one packet can appear several times.
QList<ATEMSwitcherFixture::Datagram> ATEMSwitcherFixture::reliable() const
{
    QList<Datagram> found;
    for (const Datagram &datagram : received) {
        if (!datagram.isHello() && datagram.has(ATEMPacket::Flags::ackRequest))
            found.append(datagram);
    }
    return found;
}

// The count covers all datagrams recorded since construction, not since this call. The deadline
// runs on real time, so the wait ends even when the fake clock stands still. Each arrival ends the
// inner loop and the total is checked again.
bool ATEMSwitcherFixture::waitForReceived(qsizetype count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (received.size() < count) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QObject::connect(this, &ATEMSwitcherFixture::datagramArrived, &loop, &QEventLoop::quit);
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QByteArray ATEMSwitcherFixture::version(int major, int minor)
{
    QByteArray body(4, '\0');
    ATEMPacket::writeBigEndian(body, quint16(major), 0);
    ATEMPacket::writeBigEndian(body, quint16(minor), 2);
    return ATEMPacket::command("_ver", body);
}

QByteArray ATEMSwitcherFixture::productName(const QString &name)
{
    QByteArray body = name.toUtf8();
    body.resize(44, '\0');
    return ATEMPacket::command("_pin", body);
}

QByteArray ATEMSwitcherFixture::topology(const Parts &parts)
{
    QByteArray body(24, '\0');
    body[0] = char(parts.mixEffects);
    body[1] = 40; // sources
    body[2] = char(parts.downstreamKeyers);
    body[3] = char(parts.aux);
    body[6] = char(parts.multiViewers);
    body[11] = char(parts.superSources);
    return ATEMPacket::command("_top", body);
}

QByteArray ATEMSwitcherFixture::inputProperties(int id, const QString &name, int portType, int availability)
{
    QByteArray body(36, '\0');
    ATEMPacket::writeBigEndian(body, quint16(id), 0);
    // Cut to 20 bytes, not characters. Replacing exactly as many bytes as are inserted keeps the
    // body at 36, so the offsets below stay right.
    const QByteArray text = name.toUtf8().left(20);
    body.replace(2, text.size(), text);
    body[32] = char(portType);
    body[34] = char(availability);
    return ATEMPacket::command("InPr", body);
}

QByteArray ATEMSwitcherFixture::bus(const char *name, int index, int source)
{
    QByteArray body(4, '\0');
    body[0] = char(index);
    ATEMPacket::writeBigEndian(body, quint16(source), 2);
    return ATEMPacket::command(name, body);
}

QByteArray ATEMSwitcherFixture::tally(const QList<std::pair<int, int>> &sourcesAndFlags)
{
    // A count, then three bytes per source: {1, 1} and {2, 2} give 00 02, 00 01 01, 00 02 02.
    QByteArray body(2 + 3 * sourcesAndFlags.size(), '\0');
    ATEMPacket::writeBigEndian(body, quint16(sourcesAndFlags.size()), 0);
    for (qsizetype i = 0; i < sourcesAndFlags.size(); ++i) {
        ATEMPacket::writeBigEndian(body, quint16(sourcesAndFlags[i].first), 2 + 3 * i);
        body[4 + 3 * i] = char(sourcesAndFlags[i].second);
    }
    return ATEMPacket::command("TlSr", body);
}

QByteArray ATEMSwitcherFixture::initComplete()
{
    return ATEMPacket::command("InCm", QByteArray(4, '\0'));
}

QList<QByteArray> ATEMSwitcherFixture::standardDump()
{
    QByteArray window(4, '\0');
    window[1] = 3;
    ATEMPacket::writeBigEndian(window, 1000, 2);
    return {
        version(2, 30) + productName(QStringLiteral("ATEM 2 M/E Constellation HD")) + topology({}),
        inputProperties(1, QStringLiteral("Camera 1")) + inputProperties(2, QStringLiteral("Camera 2")) +
            inputProperties(3, QStringLiteral("Camera 3")) +
            inputProperties(1000, QStringLiteral("Color Bars")),
        bus("PrgI", 0, 1) + bus("PrvI", 0, 2) + bus("AuxS", 0, 3) + ATEMPacket::command("MvIn", window) +
            tally({{1, 1}, {2, 2}}),
        initComplete(),
    };
}

#include "moc_ATEMSwitcherFixture.cpp"
