#include "drivers/devices/TeranexDriver.h"

#include "core/RouterState.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "drivers/runtime/NotKept.h"
#include "drivers/runtime/SocketSession.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString audioBlock = QStringLiteral("AUDIO");

// "AudioOut3" with prefix "AudioOut" gives 3; none unless an optional sign and digits follow.
std::optional<qint64> numbered(const QString &text, QLatin1StringView prefix)
{
    if (!text.startsWith(prefix))
        return std::nullopt;
    return TeranexConfig::integer(QStringView(text).mid(prefix.size()));
}

std::optional<int> audioSource(const QString &value)
{
    const std::optional<qint64> input = numbered(value, QLatin1StringView("AudioIn"));
    if (!input || *input < 1 || *input > 64)
        return std::nullopt;
    return int(*input - 1);
}

// A value with a line break would end its line, or its block, early: the converter reads spaces.
QString flattened(QString value)
{
    for (QChar &c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return value;
}

bool breaksLine(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

TeranexDriver::TeranexDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
{ }

TeranexDriver::~TeranexDriver() = default;

QCoro::Task<> TeranexDriver::connect()
{
    const QString &host = connectionInfo_.host;
    if (host.isEmpty()) {
        report(DriverEvent::Error{QStringLiteral("No address for this converter. Edit it and set a host.")});
        co_return;
    }
    const int port = std::clamp(connectionInfo_.port, 0, 65535);
    report(DriverEvent::Status{QStringLiteral("Connecting to ") + host + QLatin1Char(':') +
                               QString::number(connectionInfo_.port) + QStringLiteral("…")});
    SocketSession::Wording wording;
    wording.readyStatus = QStringLiteral("Reading converter state…");
    wording.closedReason = QStringLiteral("The converter closed the connection.");
    wording.watchdog = QStringLiteral("The converter didn't answer within 12 seconds.");
    wording.oneEndReport = true;
    session_ = std::make_unique<SocketSession>(ConnectionEndpoint{ConnectionEndpoint::HostPort{host, port}},
                                               wording);
    QObject::connect(session_.get(), &SocketSession::event, this, &TeranexDriver::report);
    QObject::connect(session_.get(), &SocketSession::received, this, &TeranexDriver::received);
    QObject::connect(session_.get(), &SocketSession::sendFailed, this, [this](const QString &sentence) {
        report(DriverEvent::CommandRefused{QStringLiteral("Couldn't send the command — ") + sentence});
    });
    session_->start();
    co_return;
}

QCoro::Task<> TeranexDriver::disconnect()
{
    finished_ = true;
    if (session_)
        session_->cancel();
    co_return;
}

DriverResult TeranexDriver::takeAll(QList<Route> routes)
{
    if (routes.isEmpty())
        co_return {};
    QByteArray block = "AUDIO:\n";
    for (const Route &route : routes) {
        block += "AudioOut" + QByteArray::number(route.destination) + ": AudioIn" +
            QByteArray::number(qint64(route.source) + 1) + '\n';
    }
    co_return send(block + '\n');
}

DriverResult TeranexDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (settings.isEmpty())
        co_return {};
    const auto blocks = blocksFor(settings);
    if (!blocks)
        co_return std::unexpected(blocks.error());
    for (const QByteArray &block : *blocks) {
        if (auto sent = send(block); !sent)
            co_return sent;
    }
    runDetached(reconcile(settings.keys()));
    co_return {};
}

std::expected<QByteArrayList, DriverError> TeranexDriver::blocksFor(const QMap<QString, QString> &settings)
{
    QMap<QString, QStringList> lines; // ordered by block name, as the converter is written to
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            return std::unexpected(DriverError::protocolError(QStringLiteral("Setting ") + it.key() +
                                                              QStringLiteral(" has no block prefix.")));
        const QString block = it.key().left(slash);
        const QString key = it.key().mid(slash + 1);
        // Such a name would start a line or a block of its own, or read back as another key.
        if (block.isEmpty() || key.isEmpty() || breaksLine(block) || breaksLine(key) ||
            key.contains(QLatin1Char(':')))
            return std::unexpected(
                DriverError::protocolError(QStringLiteral("Setting ") + flattened(it.key()) +
                                           QStringLiteral(" is not a name the converter reads.")));
        lines[block].append(key + QStringLiteral(": ") + flattened(it.value()));
    }
    QByteArrayList blocks;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        std::sort(it->begin(), it->end());
        blocks.append(
            (it.key() + QStringLiteral(":\n") + it->join(QLatin1Char('\n')) + QStringLiteral("\n\n"))
                .toUtf8());
    }
    return blocks;
}

std::expected<void, DriverError> TeranexDriver::send(const QByteArray &block)
{
    if (!session_ || !session_->isReady())
        return std::unexpected(DriverError::notConnected());
    // A backlog the converter does not read is given up by the session, which reports it.
    session_->send(block);
    return {};
}

QCoro::Task<> TeranexDriver::reconcile(QStringList keys)
{
    QPointer<TeranexDriver> self(this);
    co_await sleepFor(reconcileMs);
    if (!self)
        co_return;
    QMap<QString, QString> reported;
    for (const QString &key : keys) {
        const auto found = config_.values.constFind(key);
        if (found != config_.values.cend())
            reported.insert(key, *found);
    }
    if (!reported.isEmpty())
        report(DriverEvent::ConfigurationChanged{reported});
}

void TeranexDriver::received(const QByteArray &bytes)
{
    for (const QString &block : reader_.take(bytes))
        handle(block);
}

const std::vector<TeranexDriver::Handling> &TeranexDriver::handlings()
{
    using D = TeranexDriver;
    static const std::vector<Handling> table{
        {{QStringLiteral("ACK")}, &D::readAcknowledgement},
        {{QStringLiteral("NAK")}, &D::readRefusal},
        {{QStringLiteral("NACK")}, &D::readRefusal},
        {{audioBlock + u':', QStringLiteral("\nAudioOut#: %1"), 0, 63}, &D::readSettings},
        {{QStringLiteral("PRESET:"), QStringLiteral("\nFlood: %1")}, &D::readSettings},
    };
    return table;
}

void TeranexDriver::handle(const QString &block)
{
    const QStringView first = TeranexBlockReader::firstLine(block);
    const auto handling =
        std::ranges::find_if(handlings(), [&](const Handling &each) { return first == each.name.key; });
    (this->*(handling == handlings().end() ? &TeranexDriver::readSettings : handling->read))(block);
}

void TeranexDriver::readAcknowledgement(const QString &)
{ }

void TeranexDriver::readRefusal(const QString &)
{
    report(DriverEvent::CommandRefused{QStringLiteral("The converter rejected that setting.")});
}

void TeranexDriver::readSettings(const QString &block)
{
    const std::optional<TeranexBlockReader::Settings> settings = TeranexBlockReader::settingsOf(block);
    if (!settings)
        return;
    const QString &header = settings->header;
    const QMap<QString, QString> &pairs = settings->pairs;
    // Every pair of the block is published, also one the driver already held: the controller may
    // show a value written since that the converter has not taken, and the block is its answer.
    QStringList notKept;
    const QMap<QString, QString> kept = config_.merge(header, pairs, &notKept);
    if (announced_) {
        if (!kept.isEmpty() || !notKept.isEmpty())
            report(DriverEvent::ConfigurationChanged{kept, notKept});
        if (header == audioBlock)
            yieldAudioRoutes(pairs);
        tellNotKept(notKept);
    } else {
        notKeptEarly_ += notKept;
        if (header == QLatin1String("PRESET")) {
            announced_ = true;
            report(DriverEvent::Connected{snapshot()});
            report(DriverEvent::ConfigurationChanged{config_.values});
            tellNotKept(std::exchange(notKeptEarly_, {}));
        }
    }
}

// A value past its bound is not shown, and the operator is told why it is missing.
void TeranexDriver::tellNotKept(const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    report(DriverEvent::Status{NotKept::sentence(connectionInfo_.name, keys, TeranexConfig::valueTextLimit)});
}

void TeranexDriver::yieldAudioRoutes(const QMap<QString, QString> &pairs)
{
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        const std::optional<qint64> output = numbered(it.key(), QLatin1StringView("AudioOut"));
        const std::optional<int> source = audioSource(it.value());
        if (output && *output >= 0 && *output <= 63 && source)
            report(DriverEvent::RouteChanged{0, int(*output), *source});
    }
}

RouterState TeranexDriver::snapshot() const
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = config_.string(QStringLiteral("TERANEX DEVICE"), QStringLiteral("Model name"));
    if (state.model.isEmpty())
        state.model = QStringLiteral("Teranex");
    state.vendor = RouterVendor::blackmagicTeranex;
    for (int i = 0; i < audioPorts; ++i) {
        state.sources.append(
            Port{i, PortKind::source, QStringLiteral("In ") + QString::number(i + 1), std::nullopt});
        state.destinations.append(
            Port{i, PortKind::destination, QStringLiteral("Out ") + QString::number(i + 1), std::nullopt});
        const std::optional<int> source =
            audioSource(config_.string(audioBlock, QStringLiteral("AudioOut") + QString::number(i)));
        if (source)
            state.routing.set(0, i, *source);
    }
    state.levels = {RouterLevel{0, QStringLiteral("Audio"), LevelKind::audio}};
    return state;
}

void TeranexDriver::report(const RouterDriverEvent &event)
{
    if (!finished_)
        Q_EMIT this->event(event);
}

#include "moc_TeranexDriver.cpp"
