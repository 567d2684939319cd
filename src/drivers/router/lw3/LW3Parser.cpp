#include "drivers/router/lw3/LW3Parser.h"

#include "core/Clock.h"
#include "core/Overloaded.h"
#include "drivers/router/lw3/LW3Line.h"

#include <algorithm>

namespace {

const QString namesPrefix = QStringLiteral("/MEDIA/NAMES/VIDEO.");
const QString routingKey = QStringLiteral("/MEDIA/XP/VIDEO.DestinationConnectionStatus");
const QString portStatusKey = QStringLiteral("/MEDIA/XP/VIDEO.DestinationPortStatus");
const QString inputStatusPrefix = QStringLiteral("/MEDIA/PORTS/VIDEO/I");
const QString statusMarker = QStringLiteral("/STATUS.");

// A decimal number as the router writes it: ASCII digits only, short enough for an int.
std::optional<int> decimal(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A port number within the router's range.
std::optional<int> portNumber(QStringView text)
{
    const std::optional<int> value = decimal(text);
    if (!value || *value < 1 || *value > LW3Parser::maxPortNumber)
        return std::nullopt;
    return value;
}

} // namespace

LW3Parser::LW3Parser(QString deviceName, Emit emit)
    : emit_(std::move(emit))
    , deviceName_(std::move(deviceName))
    , lastInboundMs_(Clock::monotonicMs())
    , finalizeTimer_(finalizeDelayMs, ClockTimer::Kind::singleShot)
    , namesQuietTimer_(namesQuietDelayMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&finalizeTimer_, &ClockTimer::timeout, &finalizeTimer_, [this] { finalize(); });
    QObject::connect(&namesQuietTimer_, &ClockTimer::timeout, &namesQuietTimer_,
                     [this] { issueStatusQueries(); });
}

void LW3Parser::ingest(QByteArrayView bytes)
{
    lastInboundMs_ = Clock::monotonicMs();
    for (const LW3LineReader::Line &line : reader_.ingest(bytes)) {
        if (line.overflowed)
            report(DriverEvent::Error{overflowText});
        else
            handle(line.text);
    }
}

void LW3Parser::beginInitialQueries()
{
    sendBare(QString::fromLatin1(LW3::productNameQuery));
    sendBare(QString::fromLatin1(LW3::namesQuery));
    sendBare(QString::fromLatin1(LW3::routingQuery));
}

QString LW3Parser::registerCommand(const LW3::Intent &intent)
{
    ++signatureCounter_;
    const QString signature = LW3::signature(signatureCounter_);
    pendingCommands_.insert(signature, intent);
    return signature;
}

std::optional<QString> LW3Parser::connectorType(const QString &portKey) const
{
    const auto it = connectorTypes_.constFind(portKey);
    return it == connectorTypes_.cend() ? std::nullopt : std::optional<QString>(*it);
}

void LW3Parser::resyncFromSendFailure()
{
    if (!connectedEmitted_)
        return;
    resyncForceEmit_ = true;
    resyncRoutingDone_ = false;
    resyncLocksDone_ = false;
    sendBare(QString::fromLatin1(LW3::routingQuery));
}

void LW3Parser::handle(const QString &line)
{
    std::visit(
        Overloaded{
            [this](const LW3Line::GroupOpen &open) {
                // Only a group answering a command sent here can be refused, so only the signature
                // of one is held, as the key it was registered under: a group the router opens
                // under any other text, however long, leaves nothing behind.
                const auto pending = pendingCommands_.constFind(open.signature);
                currentBlock_ =
                    pending == pendingCommands_.cend() ? std::nullopt : std::optional<QString>(pending.key());
            },
            [this](const LW3Line::GroupClose &) {
                if (currentBlock_)
                    pendingCommands_.remove(*currentBlock_);
                currentBlock_.reset();
                scheduleFinalizeIfReady();
            },
            [this](const LW3Line::Property &property) { handleProperty(property.key, property.value); },
            [this](const LW3Line::ErrorReply &reply) { refused(reply.line); },
            [](const LW3Line::Ignored &) {},
        },
        LW3Line::classify(line));
}

void LW3Parser::refused(const QString &line)
{
    if (!currentBlock_)
        return;
    const auto it = pendingCommands_.constFind(*currentBlock_);
    if (it == pendingCommands_.cend())
        return;
    const LW3::Intent intent = *it;
    report(DriverEvent::CommandRefused{LW3::refusal(describe(intent), intent, line)});
    if (const auto *rename = std::get_if<LW3::Intents::Rename>(&intent)) {
        // The router kept its old name; showing it again undoes the rename on screen.
        const QMap<int, QString> &labels = rename->kind == PortKind::source ? inputLabels_ : outputLabels_;
        const auto label = labels.constFind(rename->index);
        if (connectedEmitted_ && label != labels.cend())
            report(DriverEvent::LabelChanged{rename->kind, rename->index, *label});
        return;
    }
    resyncFromSendFailure();
}

QString LW3Parser::portName(PortKind kind, int index) const
{
    const QMap<int, QString> &labels = kind == PortKind::source ? inputLabels_ : outputLabels_;
    const auto it = labels.constFind(index);
    if (it != labels.cend())
        return *it;
    return (kind == PortKind::source ? QStringLiteral("Input ") : QStringLiteral("Output ")) +
        QString::number(qint64{index} + 1);
}

QString LW3Parser::describe(const LW3::Intent &intent) const
{
    namespace I = LW3::Intents;
    return std::visit(
        Overloaded{
            [this](const I::Route &route) -> QString {
                return portName(PortKind::source, route.source) + QStringLiteral(" → ") +
                    portName(PortKind::destination, route.destination);
            },
            [](const I::Salvo &salvo) -> QString {
                return QStringLiteral("Salvo of ") + QString::number(salvo.routes) +
                    QStringLiteral(" routes");
            },
            [this](const I::Lock &lock) -> QString {
                return QStringLiteral("Lock ") + portName(PortKind::destination, lock.destination);
            },
            [this](const I::Unlock &unlock) -> QString {
                return QStringLiteral("Unlock ") + portName(PortKind::destination, unlock.destination);
            },
            [this](const I::Rename &rename) -> QString {
                return QStringLiteral("Rename ") + portName(rename.kind, rename.index);
            },
        },
        intent);
}

const std::vector<LW3Parser::Handling> &LW3Parser::handlings()
{
    using P = LW3Parser;
    static const std::vector<Handling> table{
        {{QStringLiteral("/.ProductName")}, &P::handleProductName},
        {{namesPrefix + u'I', QStringLiteral("#"), 1, maxPortNumber}, &P::handleNameProperty},
        {{namesPrefix + u'O', QStringLiteral("#"), 1, maxPortNumber}, &P::handleNameProperty},
        {{routingKey}, &P::handleRoutingProperty},
        {{portStatusKey}, &P::handlePortStatusProperty},
        {{inputStatusPrefix, QStringLiteral("#/STATUS.SignalPresent"), 1, maxPortNumber},
         &P::handleInputStatus},
        {{inputStatusPrefix, QStringLiteral("#/STATUS.ActiveResolution"), 1, maxPortNumber},
         &P::handleInputStatus},
    };
    return table;
}

void LW3Parser::handleProperty(const QString &key, const QString &value)
{
    const auto handling = std::ranges::find_if(handlings(), [&](const Handling &each) {
        return each.name.numbers() ? each.name.prefixes(key) : key == each.name.key;
    });
    if (handling != handlings().end())
        (this->*handling->handle)(key, value);
    scheduleFinalizeIfReady();
}

void LW3Parser::handleProductName(const QString &, const QString &value)
{
    productName_ = keep(productName, value).value_or(QString());
}

void LW3Parser::handleNameProperty(const QString &key, const QString &value)
{
    handleName(key.mid(namesPrefix.size()), value);
}

void LW3Parser::handleRoutingProperty(const QString &, const QString &value)
{
    handleRoutingList(value);
}

void LW3Parser::handlePortStatusProperty(const QString &, const QString &value)
{
    handleDestinationPortStatus(value);
}

void LW3Parser::handleName(const QString &key, const QString &value)
{
    const std::optional<int> number = key.isEmpty() ? std::nullopt : portNumber(QStringView(key).sliced(1));
    if (!number)
        return;
    const int index = *number - 1;
    const bool input = key.startsWith(u'I');
    if (input || key.startsWith(u'O')) {
        const PortKind kind = input ? PortKind::source : PortKind::destination;
        LW3::NameValue parsed = LW3::name(value);
        parsed.name = keep(input ? inputName : outputName, parsed.name).value_or(QString());
        // Only the keys a rename asks for are kept, so a router cannot fill the table with others.
        if (parsed.type && key == LW3::portKey(kind, index)) {
            // A type not kept is no longer the one stored: a rename must not write the old one back.
            if (std::optional<QString> type = keep(input ? inputConnector : outputConnector, *parsed.type))
                connectorTypes_.insert(key, *type);
            else
                connectorTypes_.remove(key);
        }
        int &count = input ? inputCount_ : outputCount_;
        count = std::max(count, *number);
        QMap<int, QString> &labels = input ? inputLabels_ : outputLabels_;
        const auto stored = labels.constFind(index);
        if (stored == labels.cend() || *stored != parsed.name) {
            labels.insert(index, parsed.name);
            if (connectedEmitted_)
                report(DriverEvent::LabelChanged{kind, index, parsed.name});
        }
    }
    scheduleStatusQueries();
}

void LW3Parser::handleRoutingList(const QString &value)
{
    routingReceived_ = true;
    const QStringList entries = LW3::listEntries(value, outputCount_);
    for (qsizetype i = 0; i < entries.size() && i < maxPortNumber; ++i) {
        const QString entry = entries.at(i).trimmed();
        std::optional<int> source;
        if (entry.startsWith(u'I')) {
            const std::optional<int> number = decimal(QStringView(entry).sliced(1));
            // A number past the router's range is no port of it; the entry is left alone.
            if (number && *number > maxPortNumber)
                continue;
            if (number && *number >= 1)
                source = *number;
        }
        const int destination = static_cast<int>(i);
        const auto stored = routing_.constFind(destination);
        const std::optional<int> before =
            stored == routing_.cend() ? std::nullopt : std::optional<int>(*stored);
        const std::optional<int> now = source ? std::optional<int>(*source - 1) : std::nullopt;
        if (before == now && !resyncForceEmit_)
            continue;
        if (now)
            routing_.insert(destination, *now);
        else
            routing_.remove(destination);
        if (connectedEmitted_)
            report(DriverEvent::RouteChanged{0, destination, now});
    }
    finishResyncList(resyncRoutingDone_, resyncLocksDone_);
}

void LW3Parser::handleDestinationPortStatus(const QString &value)
{
    const QStringList entries = LW3::listEntries(value, outputCount_);
    for (qsizetype i = 0; i < entries.size() && i < maxPortNumber; ++i) {
        if (entries.at(i).isEmpty())
            continue;
        const QChar letter = entries.at(i).front();
        bool locked = false;
        bool muted = false;
        if (letter == u'L')
            locked = true;
        else if (letter == u'M')
            muted = true;
        else if (letter == u'U')
            locked = muted = true;
        else if (letter != u'T')
            continue;
        setMuted(static_cast<int>(i), muted);
        setLocked(static_cast<int>(i), locked);
    }
    finishResyncList(resyncLocksDone_, resyncRoutingDone_);
}

void LW3Parser::setMuted(int destination, bool muted)
{
    if (muted_.contains(destination) == muted && !resyncForceEmit_)
        return;
    if (muted)
        muted_.insert(destination);
    else
        muted_.remove(destination);
    if (connectedEmitted_)
        report(DriverEvent::MuteChanged{destination, muted});
}

void LW3Parser::setLocked(int destination, bool locked)
{
    if (locked_.contains(destination) == locked && !resyncForceEmit_)
        return;
    if (locked)
        locked_.insert(destination);
    else
        locked_.remove(destination);
    if (connectedEmitted_)
        report(DriverEvent::LockChanged{destination, locked, false});
}

void LW3Parser::finishResyncList(bool &done, bool otherDone)
{
    if (!resyncForceEmit_)
        return;
    done = true;
    if (otherDone)
        resyncForceEmit_ = false;
}

void LW3Parser::handleInputStatus(const QString &key, const QString &value)
{
    const qsizetype marker = key.indexOf(statusMarker, inputStatusPrefix.size());
    if (marker < 0)
        return;
    const std::optional<int> number =
        portNumber(QStringView(key).sliced(inputStatusPrefix.size(), marker - inputStatusPrefix.size()));
    if (!number)
        return;
    const int index = *number - 1;
    const QStringView property = QStringView(key).sliced(marker + statusMarker.size());
    const auto stored = inputStatus_.constFind(index);
    InputSignalStatus status =
        stored == inputStatus_.cend() ? InputSignalStatus{false, std::nullopt} : *stored;
    if (property == u"SignalPresent") {
        status.present = value.toLower() == u"true";
        if (!status.present)
            status.format.reset();
    } else if (property == u"ActiveResolution") {
        status.format = value.isEmpty() || value == u"UNKNOWN" ? std::nullopt : keep(activeResolution, value);
    } else {
        return;
    }
    if (stored != inputStatus_.cend() && *stored == status)
        return;
    inputStatus_.insert(index, status);
    if (connectedEmitted_)
        report(DriverEvent::InputStatusChanged{index, status});
}

void LW3Parser::scheduleStatusQueries()
{
    if (statusQueriesIssued_ || inputCount_ < 1 || outputCount_ < 1)
        return;
    namesQuietTimer_.start();
}

void LW3Parser::issueStatusQueries()
{
    if (statusQueriesIssued_ || inputCount_ < 1 || outputCount_ < 1)
        return;
    statusQueriesIssued_ = true;
    sendBare(QString::fromLatin1(LW3::routingSubscription));
    sendBare(QString::fromLatin1(LW3::namesSubscription));
    for (int source = 0; source < inputCount_; ++source) {
        sendBare(LW3::signalPresentQuery(source));
        sendBare(LW3::activeResolutionQuery(source));
        sendBare(LW3::inputStatusSubscription(source));
    }
}

void LW3Parser::scheduleFinalizeIfReady()
{
    if (connectedEmitted_ || inputCount_ < 1 || outputCount_ < 1 || !routingReceived_)
        return;
    finalizeTimer_.start();
}

void LW3Parser::finalize()
{
    if (connectedEmitted_)
        return;
    connectedEmitted_ = true;
    RouterState state;
    state.deviceName = deviceName_;
    state.model = productName_.isEmpty() ? defaultModel : productName_;
    state.vendor = RouterVendor::lightware;
    for (int index = 0; index < inputCount_; ++index)
        state.sources.append(Port{
            index, PortKind::source,
            inputLabels_.value(index, QStringLiteral("In ") + QString::number(index + 1)), std::nullopt});
    for (int index = 0; index < outputCount_; ++index)
        state.destinations.append(Port{
            index, PortKind::destination,
            outputLabels_.value(index, QStringLiteral("Out ") + QString::number(index + 1)), std::nullopt});
    state.levels.append(RouterLevel{0, QStringLiteral("Video"), LevelKind::video});
    for (auto it = routing_.cbegin(); it != routing_.cend(); ++it)
        state.routing.set(0, it.key(), it.value());
    for (const int destination : locked_)
        state.lockedDestinations.insert(destination);
    for (const int destination : muted_)
        state.mutedDestinations.insert(destination);
    for (auto it = inputStatus_.cbegin(); it != inputStatus_.cend(); ++it)
        state.inputStatus.insert(it.key(), it.value());
    report(DriverEvent::Connected{state});
}

void LW3Parser::sendBare(const QString &command)
{
    if (send)
        send(command);
}

void LW3Parser::report(const RouterDriverEvent &event)
{
    emit_(event);
}
