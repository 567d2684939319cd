#include "offload/HyperDeckTransportDriver.h"

#include "core/ServerPassword.h"
#include "core/TransferSecrets.h"
#include "offload/TransferEngine.h"
#include "offload/transfer/TransferTarget.h"

#include <QThread>

namespace {

RouterState freshState(const RouterConnection &record)
{
    RouterState state;
    state.deviceName = record.name;
    state.model = QStringLiteral("HyperDeck Transport");
    state.vendor = record.vendor;
    state.levels = {RouterLevel{0, QStringLiteral("Transfer"), LevelKind::video}};
    return state;
}

} // namespace

HyperDeckTransportDriver::HyperDeckTransportDriver(const RouterConnection &connection, QThread *engineThread,
                                                   DeckPorts ports, QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
    , ports_(ports)
    , thread_(engineThread)
    // A report is the engine's whole map: what waits is every key at its latest, however many
    // reports the engine made while this thread was busy.
    , reports_(this, [this](TransferEngine::Report map) {
        Q_EMIT event(DriverEvent::ConfigurationChanged{std::move(map)});
    })
{
    if (!thread_) {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("transfer.state"));
        thread_->start();
        ownsThread_ = true;
    }
}

HyperDeckTransportDriver::~HyperDeckTransportDriver()
{
    // Releasing the driver releases the engine too; deleting it on its own thread lets any
    // work already queued there finish first.
    if (engine_)
        engine_->deleteLater();
    if (ownsThread_) {
        thread_->quit();
        thread_->wait();
        delete thread_;
    }
}

QCoro::Task<> HyperDeckTransportDriver::connect()
{
    Q_EMIT event(DriverEvent::Connected{freshState(connectionInfo_)});
    TransferEngine::Destination destination;
    // An address that does not parse still gives an engine; its destination check says why
    // nothing can land. No address at all is no destination yet, which nothing has to check.
    destination.address = std::make_shared<const TransferTarget::Address>(
        TransferTarget::parse(connectionInfo_.transferServerURL)
            .value_or(TransferTarget::Address{QStringLiteral("smb"), {}, std::nullopt, {}, {}}));
    destination.given = !connectionInfo_.transferServerURL.trimmed().isEmpty();
    destination.unreadable = ServerPassword::refusal(connectionInfo_.transferServerURL);
    destination.user = connectionInfo_.transferUsername;
    destination.password =
        TransferSecrets::password(connectionInfo_.id, TransferSecrets::Vault::hyperDeckTransport);
    dropEngine();
    auto *engine = new TransferEngine(std::move(destination), connectionInfo_.transferSources, ports_.ftp,
                                      ports_.control);
    engine->moveToThread(thread_);
    engine->onReport = [post = reports_.poster()](const TransferEngine::Report &map) {
        post.fold([&map](TransferEngine::Report &waiting) { waiting.insert(map); });
    };
    engine_ = engine;
    engine->start();
    co_return;
}

QCoro::Task<> HyperDeckTransportDriver::disconnect()
{
    dropEngine();
    Q_EMIT event(DriverEvent::Disconnected{});
    co_return;
}

void HyperDeckTransportDriver::dropEngine()
{
    if (!engine_)
        return;
    engine_->shutdown();
    engine_->deleteLater();
    engine_ = nullptr;
}

DriverResult HyperDeckTransportDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult HyperDeckTransportDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult HyperDeckTransportDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult HyperDeckTransportDriver::setConfiguration(QMap<QString, QString> settings)
{
    const auto command = settings.constFind(QStringLiteral("xfer.command"));
    if (command == settings.cend())
        co_return std::unexpected(DriverError::unsupported(QStringLiteral("Only transfer commands")));
    if (engine_)
        engine_->perform(*command);
    co_return {};
}

#include "moc_HyperDeckTransportDriver.cpp"
