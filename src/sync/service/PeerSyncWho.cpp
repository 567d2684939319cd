#include "sync/service/PeerSync.h"

#include "core/BoundedListener.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "registry/Bonjour.h"
#include "sync/service/PeerExchange.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace {

constexpr qsizetype journalLimit = 1024;
constexpr qsizetype queueLimit = 256;
constexpr qint64 batchDelayMs = 400;
constexpr qsizetype peersPerBatch = 8;
constexpr qint64 whoTimeoutMs = 4'000;

// The item positions of one batch that some peer has named already.
struct NamedSet {
    QSet<qsizetype> indices;
};

} // namespace

void PeerSync::journalTake(const RouterConnection &router, int level, int destination, int source)
{
    const QDateTime now = Clock::now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    journal_.removeIf([nowMs](const PeerWire::JournalEntry &entry) {
        return nowMs - entry.at.toMSecsSinceEpoch() > PeerWire::journalWindowMs;
    });
    journal_.append({{PeerWire::RouterIdentity::of(router), level, destination, source}, now});
    if (journal_.size() > journalLimit)
        journal_.remove(0, journal_.size() - journalLimit);
}

void PeerSync::ask(const RouterConnection &router, int level, int destination, int source, Named named)
{
    if (!asking_ || whoPeers_.isEmpty() || pendingQuestions_.size() >= queueLimit)
        return;
    pendingQuestions_.append(
        {{PeerWire::RouterIdentity::of(router), level, destination, source}, std::move(named)});
    if (flushScheduled_)
        return;
    flushScheduled_ = true;
    auto *timer = new ClockTimer(batchDelayMs, ClockTimer::Kind::singleShot, this);
    connect(timer, &ClockTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        flushQuestions();
    });
    timer->start();
}

void PeerSync::setAsking(bool on)
{
    if (asking_ != on) {
        asking_ = on;
        Q_EMIT askingChanged();
    }
    if (on) {
        startWho();
    } else {
        pendingQuestions_.clear();
        stopWho();
    }
}

void PeerSync::startWho()
{
    if (!whoListener_) {
        auto listener = std::make_unique<BoundedListener>(requestLimit + 1);
        if (listener->listen(QHostAddress::Any, 0)) {
            acceptEachTurn(*listener, false);
            connect(listener.get(), &BoundedListener::acceptError, this, [this] {
                whoPublication_.reset();
                whoListener_.reset();
            });
            whoListener_ = std::move(listener);
            askingFailure_.reset();
            publishWho();
        }
    }
    if (!whoBrowser_) {
        whoBrowser_ = Bonjour::shared().browse(QLatin1StringView(whoType));
        connect(whoBrowser_.get(), &BonjourBrowser::resultsChanged, this, &PeerSync::whoBrowsed);
    }
}

void PeerSync::stopWho()
{
    askingFailure_.reset();
    whoPublication_.reset();
    whoListener_.reset();
    whoBrowser_.reset();
    setWhoPeers({});
}

void PeerSync::whoBrowsed(const QList<BonjourResult> &results)
{
    QList<Peer> found;
    for (const BonjourResult &result : results) {
        const QString &name = result.service.name;
        if (name != publishedName_)
            found.append({name, machineNameOf(name), QString(), QLatin1StringView(whoType), std::nullopt,
                          std::nullopt});
    }
    setWhoPeers(std::move(found));
}

void PeerSync::setWhoPeers(QList<Peer> peers)
{
    if (peers == whoPeers_)
        return;
    whoPeers_ = std::move(peers);
    Q_EMIT whoPeersChanged();
}

void PeerSync::flushQuestions()
{
    flushScheduled_ = false;
    const qsizetype taken = std::min<qsizetype>(pendingQuestions_.size(), PeerWire::whoItemLimit);
    const QList<Question> batch = pendingQuestions_.mid(0, taken);
    pendingQuestions_.remove(0, taken);
    if (!pendingQuestions_.isEmpty()) {
        flushScheduled_ = true;
        auto *timer = new ClockTimer(batchDelayMs, ClockTimer::Kind::singleShot, this);
        connect(timer, &ClockTimer::timeout, this, [this, timer] {
            timer->deleteLater();
            flushQuestions();
        });
        timer->start();
    }
    if (batch.isEmpty())
        return;
    PeerWire::WhoQuestion question;
    for (const Question &one : batch)
        question.items.append(one.item);
    const QByteArray payload = QByteArrayLiteral("WHO\n") + question.toJson();
    auto named = std::make_shared<NamedSet>();
    for (const Peer &peer : whoPeers_.mid(0, peersPerBatch)) {
        auto from = std::make_shared<std::optional<QString>>();
        const ConnectionEndpoint to{
            ConnectionEndpoint::Service{peer.id, peer.serviceType, QStringLiteral("local.")}};
        PeerExchange::send(
            payload, to, whoTimeoutMs, true, PeerExchange::shortReplyLimit,
            [from](std::optional<QString> address) { *from = std::move(address); },
            [batch, named, from, machine = peer.machineName](std::optional<QByteArray> bytes) {
                const std::optional<PeerWire::WhoAnswer> answer =
                    bytes ? PeerWire::WhoAnswer::fromJson(*bytes) : std::nullopt;
                if (!answer || answer->wireVersion > 1)
                    return;
                for (qsizetype i = 0; i < answer->mine.size() && i < batch.size(); ++i) {
                    if (answer->mine[i] && !named->indices.contains(i)) {
                        named->indices.insert(i);
                        batch[i].named(machine, *from);
                    }
                }
            });
    }
}
