#include "sync/service/PeerSync.h"

#include "core/BoundedListener.h"
#include "core/Preferences.h"
#include "core/TextRules.h"
#include "core/ThisDevice.h"
#include "core/TurnReader.h"
#include "registry/Bonjour.h"
#include "sync/ConfigArchive.h"
#include "sync/service/ConfigTransfer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>
#include <utility>

namespace {

QString newPublishedName()
{
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper();
    return PeerSync::machineName() + QStringLiteral(" [") + tag + QLatin1Char(']');
}

// The listener's failure as the operator reads it, with the system's own words for the cause.
QString failureSentence(const QString &what, const QString &systemText,
                        const QString &lead = QStringLiteral("Other Vantrels can't find this one: "))
{
    QString sentence = lead + what;
    if (!systemText.isEmpty())
        sentence += QStringLiteral(" (") + systemText + QLatin1Char(')');
    return sentence + QLatin1Char('.');
}

} // namespace

PeerSync &PeerSync::shared()
{
    static PeerSync *instance = new PeerSync;
    return *instance;
}

PeerSync::PeerSync()
    : publishedName_(newPublishedName())
{ }

PeerSync::~PeerSync()
{
    if (ControllerServices::shared().peers == this)
        ControllerServices::shared().peers = nullptr;
}

QString PeerSync::machineName()
{
    return ThisDevice::name().value_or(QStringLiteral("computer"));
}

QString PeerSync::machineNameOf(const QString &serviceName)
{
    const qsizetype bracket = serviceName.lastIndexOf(QLatin1Char('['));
    if (bracket < 0)
        return serviceName;
    return trimSpacesAndTabs(serviceName.left(bracket));
}

void PeerSync::restore(ConnectionStore &store)
{
    ControllerServices::shared().peers = this;
    if (Preferences::peerFindable())
        startAdvertising([&store] { return ConfigTransfer::buildArchive(store); });
    setAsking(Preferences::peerAsk());
}

void PeerSync::startAdvertising(ArchiveProvider provider)
{
    if (listener_)
        return;
    auto listener = std::make_unique<BoundedListener>(requestLimit + 1);
    if (!listener->listen(QHostAddress::Any, 0)) {
        isAdvertising_ = false;
        advertisingFailure_ =
            failureSentence(QStringLiteral("it could not start listening for them"), listener->errorString());
        Q_EMIT advertisingChanged();
        return;
    }
    advertisingFailure_.reset();
    provider_ = std::move(provider);
    acceptEachTurn(*listener, true);
    connect(listener.get(), &BoundedListener::acceptError, this, [this, server = listener.get()] {
        stopAdvertisingFailed(QStringLiteral("it stopped listening for them"), server->errorString());
    });
    listener_ = std::move(listener);
    publishSync();
    isAdvertising_ = true;
    Q_EMIT advertisingChanged();
}

void PeerSync::stopAdvertising()
{
    // Connections being served and a pending request end by their own time-outs.
    advertisingFailure_.reset();
    syncPublication_.reset();
    if (listener_) {
        listener_->disconnect(this);
        listener_->close();
        listener_.reset();
    }
    if (isAdvertising_) {
        isAdvertising_ = false;
        Q_EMIT advertisingChanged();
    }
}

void PeerSync::stopAdvertisingFailed(const QString &what, const QString &systemText)
{
    stopAdvertising();
    advertisingFailure_ = failureSentence(what, systemText);
    Q_EMIT advertisingChanged();
}

void PeerSync::publishSync()
{
    syncPublication_ =
        Bonjour::shared().publish(publishedName_, QLatin1StringView(syncType), listener_->serverPort());
    if (!syncPublication_)
        return;
    connect(syncPublication_.get(), &BonjourPublication::collided, this, &PeerSync::renameAfterCollision,
            Qt::QueuedConnection);
    // Unseen by the others, the listener is of no use: it goes as a listener that failed does.
    // Heard on a later turn, when the publication may already have been replaced.
    connect(
        syncPublication_.get(), &BonjourPublication::failed, this,
        [this, publication = syncPublication_.get()](const QString &reason) {
            if (syncPublication_.get() == publication)
                stopAdvertisingFailed(QStringLiteral("its name could not be published on the network"),
                                      reason);
        },
        Qt::QueuedConnection);
}

void PeerSync::publishWho()
{
    whoPublication_ =
        Bonjour::shared().publish(publishedName_, QLatin1StringView(whoType), whoListener_->serverPort());
    if (!whoPublication_)
        return;
    connect(whoPublication_.get(), &BonjourPublication::collided, this, &PeerSync::renameAfterCollision,
            Qt::QueuedConnection);
    // Unseen, the listener can be asked by no one: it goes, as a listener that failed does, and
    // the operator is told why; this copy goes on asking the others.
    connect(
        whoPublication_.get(), &BonjourPublication::failed, this,
        [this, publication = whoPublication_.get()](const QString &reason) {
            if (whoPublication_.get() != publication)
                return;
            whoPublication_.reset();
            whoListener_.reset();
            askingFailure_ = failureSentence(QStringLiteral("its name could not be published on the network"),
                                             reason, QStringLiteral("Other Vantrels can't ask this one: "));
            Q_EMIT askingChanged();
        },
        Qt::QueuedConnection);
}

void PeerSync::renameAfterCollision()
{
    // Renamed by the daemon, this copy would find itself as a peer: both services take a new
    // name instead, and this copy keeps recognising itself by it.
    syncPublication_.reset();
    whoPublication_.reset();
    publishedName_ = newPublishedName();
    if (listener_)
        publishSync();
    if (whoListener_)
        publishWho();
}

// Connections are taken a listener's queue at a time, one queue a turn of the event loop: a host
// that opens connections as fast as they are refused holds the main thread no longer than that.
void PeerSync::acceptEachTurn(BoundedListener &listener, bool sync)
{
    TurnReader::connections(
        listener, sync ? QStringLiteral("nearby copies (sync)") : QStringLiteral("nearby copies (who)"),
        connectionsPerTurn,
        [this, sync](QTcpSocket *socket) { serve(socket, sync ? provider_ : ArchiveProvider()); });
}

quint16 PeerSync::syncPort() const
{
    return listener_ ? listener_->serverPort() : 0;
}

quint16 PeerSync::whoPort() const
{
    return whoListener_ ? whoListener_->serverPort() : 0;
}

#include "moc_PeerSync.cpp"
