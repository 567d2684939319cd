#include "drivers/router/videohub/VideohubParser.h"

#include "core/Clock.h"
#include "core/TextRules.h"

#include <algorithm>

using namespace VideohubProtocol;

namespace {

// What a kind that cuts keeps of `text`.
QString keptText(const KeptValue &kind, QStringView text)
{
    return keep(kind, text).value_or(QString());
}

// What a kind that cuts keeps of `text` in lower case. Lowering may lengthen a text ("İ" becomes
// two units), so the cut comes after it; only the part that can reach the bound is lowered.
QString keptLowered(const KeptValue &kind, QStringView text)
{
    return keptText(kind, text.first(std::min(text.size(), kind.length + 1)).toString().toLower());
}

} // namespace

VideohubParser::VideohubParser(QString deviceName, Emit emit)
    : emit_(std::move(emit))
    , deviceName_(std::move(deviceName))
    , buffer_(QByteArrayLiteral("\n\n"), pendingLimit)
    , finalizeTimer_(finalizeDelayMs, ClockTimer::Kind::singleShot)
    , lastInboundMs_(Clock::monotonicMs())
{
    QObject::connect(&finalizeTimer_, &ClockTimer::timeout, &finalizeTimer_, [this] { finalizePrelude(); });
}

void VideohubParser::ingest(QByteArrayView bytes)
{
    lastInboundMs_ = Clock::monotonicMs();
    // A device that ends its lines with CR LF reads exactly like one that uses LF.
    QByteArray stripped = bytes.toByteArray();
    stripped.removeIf([](char c) { return c == '\r'; });
    buffer_.append(stripped);
    // An over-long block is reported where it stood, between the blocks around it.
    while (true) {
        while (std::optional<QByteArray> block = buffer_.next())
            handle(QString::fromUtf8(*block));
        if (!buffer_.takeOverflow())
            break;
        emit_(DriverEvent::Error{overflowText});
    }
}

std::optional<QByteArray> VideohubParser::resyncQuery()
{
    const qint64 now = Clock::monotonicMs();
    if (lastResyncMs_ && now - *lastResyncMs_ < resyncIntervalMs)
        return std::nullopt;
    lastResyncMs_ = now;
    QByteArray query = routingQuery();
    if (locksSeen_)
        query += locksQuery();
    return query;
}

const std::vector<VideohubParser::Handling> &VideohubParser::handlings()
{
    using P = VideohubParser;
    const QString line = QStringLiteral("\n");
    // Its index, within 0 ... 4095, then the text.
    const QString port = QStringLiteral("\n# ");
    static const std::vector<Handling> table{
        {{ackHeader, line}, &P::readNothing, false},
        {{nakHeader, line}, &P::readRefusal, false},
        {{endPreludeHeader, line}, &P::readEndOfPrelude, false},
        {{configurationHeader, QStringLiteral("\nFlood: ")}, &P::readConfiguration},
        {{deviceHeader, QStringLiteral("\nFriendly name: ")}, &P::readDevice},
        {{inputLabelsHeader, port, 0, portLimit - 1}, &P::readLabels<PortKind::source>},
        {{outputLabelsHeader, port, 0, portLimit - 1}, &P::readLabels<PortKind::destination>},
        {{routingHeader, port, 0, portLimit - 1}, &P::readRouting},
        {{locksHeader, port, 0, portLimit - 1}, &P::readLocks},
        {{preambleHeader, line}, &P::readNothing},
        {{legacyRoutingHeader, line}, &P::readNothing},
    };
    return table;
}

void VideohubParser::handle(const QString &text)
{
    const std::optional<Block> block = splitBlock(text);
    if (!block)
        return;
    const QString key = block->key();
    const auto handling =
        std::ranges::find_if(handlings(), [&](const Handling &each) { return each.name.key == key; });
    if (handling == handlings().end())
        reportUnread(block->header);
    else
        (this->*handling->read)(block->body);
    if (handling != handlings().end() && !handling->partOfDump)
        return;
    if (!preludeDone_)
        scheduleFinalize();
}

void VideohubParser::readRefusal(const QStringList &)
{
    emit_(DriverEvent::CommandRefused{refusedText});
    if (onResyncNeeded)
        onResyncNeeded();
}

void VideohubParser::readEndOfPrelude(const QStringList &)
{
    finalizePrelude();
}

void VideohubParser::readNothing(const QStringList &)
{ }

void VideohubParser::readDevice(const QStringList &body)
{
    for (const QString &line : body) {
        const auto pair = keyValue(line);
        if (!pair)
            continue;
        const QString key = pair->first.toLower();
        const QString &value = pair->second;
        if (key == QLatin1String("device present"))
            devicePresence_ = keptLowered(devicePresent, value);
        else if (key == QLatin1String("model name"))
            model_ = keptText(modelName, value);
        else if (key == QLatin1String("friendly name"))
            friendlyName_ = keptText(friendlyName, value);
        else if (key == QLatin1String("unique id"))
            uniqueID_ = keptText(uniqueID, value);
        else if (key == QLatin1String("video inputs"))
            inputCount_ = readCount(value);
        else if (key == QLatin1String("video outputs"))
            outputCount_ = readCount(value);
    }
    if (!uniqueID_.isEmpty()) {
        // The unit's own name travels with its identity, as a deck's does, so that what answers at
        // the address can be told by name as well as by number.
        DriverEvent::ConfigurationChanged identity{{{QStringLiteral("device.unique id"), uniqueID_}}};
        if (!friendlyName_.isEmpty())
            identity.changes.insert(QStringLiteral("device.name"), friendlyName_);
        emit_(std::move(identity));
    }
    reportPresenceIfBlocking();
}

void VideohubParser::readConfiguration(const QStringList &body)
{
    DriverEvent::ConfigurationChanged change;
    QMap<QString, QString> &settings = change.changes;
    qsizetype chars = 0;
    qsizetype refused = 0;
    for (const QString &line : body) {
        const auto pair = keyValue(line);
        if (!pair)
            continue;
        const qsizetype size = pair->first.size() + pair->second.size();
        const bool known = settings.contains(pair->first);
        if ((!known && settings.size() >= configurationKeysLimit) || chars + size > configurationCharsLimit) {
            // The router holds a value for the key now that is not read: an older one is no
            // longer its.
            ++refused;
            if (!known)
                change.gone.append(pair->first);
            continue;
        }
        chars += size;
        settings.insert(pair->first, pair->second);
    }
    if (!settings.isEmpty() || !change.gone.isEmpty())
        emit_(change);
    if (refused > 0)
        reportCutConfiguration(refused);
}

void VideohubParser::reportCutConfiguration(qsizetype refused)
{
    emit_(DriverEvent::Status{
        QStringLiteral("%1 sent a settings block larger than this app reads (%2 settings or %3 characters), "
                       "so %4 of its lines were ignored.")
            .arg(deviceName_)
            .arg(configurationKeysLimit)
            .arg(configurationCharsLimit)
            .arg(refused)});
}

template <PortKind kind>
void VideohubParser::readLabels(const QStringList &body)
{
    QMap<int, QString> &labels = kind == PortKind::source ? inputLabels_ : outputLabels_;
    const KeptValue &labelKind = kind == PortKind::source ? inputLabel : outputLabel;
    for (const QString &line : body) {
        const auto entry = indexedText(line);
        if (!entry)
            continue;
        const QString label = keptText(labelKind, entry->text);
        labels.insert(entry->index, label);
        if (preludeDone_)
            emit_(DriverEvent::LabelChanged{kind, entry->index, label});
    }
}

void VideohubParser::readRouting(const QStringList &body)
{
    for (const QString &line : body) {
        const auto entry = indexedText(line);
        const std::optional<int> input = entry ? readInteger(entry->text) : std::nullopt;
        if (!input)
            continue;
        routing_.insert(entry->index, *input);
        if (preludeDone_)
            emit_(DriverEvent::RouteChanged{0, entry->index, *input});
    }
}

void VideohubParser::readLocks(const QStringList &body)
{
    locksSeen_ = true;
    for (const QString &line : body) {
        const auto entry = indexedText(line);
        if (!entry)
            continue;
        const QChar letter = entry->text.isEmpty() ? QLatin1Char('U') : entry->text.front();
        locks_.insert(entry->index, letter);
        if (preludeDone_)
            emit_(DriverEvent::LockChanged{entry->index, letter != QLatin1Char('U'),
                                           letter == QLatin1Char('L')});
    }
}

void VideohubParser::reportUnread(const QString &header)
{
    // A device that repeats an unknown block is reported once. A peer that invents header after
    // header stops being reported once the set is full, and a header is kept as long as a name,
    // so the set stays bounded.
    const QString name = cutDeviceText(header, deviceTextLimit);
    if (unknownBlocksSeen_.contains(name) || unknownBlocksSeen_.size() >= unknownBlocksLimit)
        return;
    unknownBlocksSeen_.insert(name);
    emit_(DriverEvent::Status{deviceName_ + QStringLiteral(" sent a block this app does not read: ") + name});
}

void VideohubParser::reportPresenceIfBlocking()
{
    if (devicePresence_ == QLatin1String("false"))
        emit_(DriverEvent::Error{
            QStringLiteral("The Videohub Server is running, but no router is attached to it.")});
    else if (devicePresence_ == QLatin1String("needs_update"))
        emit_(DriverEvent::Error{QStringLiteral(
            "This Videohub's firmware is too old for the Videohub Server it's attached to. Update it in "
            "Blackmagic Videohub Setup, then reconnect.")});
}

void VideohubParser::scheduleFinalize()
{
    finalizeTimer_.start();
}

void VideohubParser::finalizePrelude()
{
    if (preludeDone_)
        return;
    if (inputCount_ <= 0 || outputCount_ <= 0 || routing_.isEmpty()) {
        reportIncompletePrelude();
        return;
    }
    preludeDone_ = true;
    finalizeTimer_.stop();
    emit_(DriverEvent::Connected{state()});
}

void VideohubParser::reportIncompletePrelude()
{
    QStringList missing;
    if (inputCount_ <= 0)
        missing << QStringLiteral("how many video inputs it has");
    if (outputCount_ <= 0)
        missing << QStringLiteral("how many video outputs it has");
    if (routing_.isEmpty())
        missing << QStringLiteral("its routing");
    const QString last = missing.takeLast();
    const QString list =
        missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    const QString text = QStringLiteral("The device finished its status dump without saying ") + list +
        QStringLiteral(", so its routes can't be shown.");
    // Said once per gap: a device that keeps talking without filling it is not told again.
    if (text == incompleteReported_)
        return;
    incompleteReported_ = text;
    emit_(DriverEvent::Error{text});
}

RouterState VideohubParser::state() const
{
    RouterState state;
    state.deviceName = friendlyName_.isEmpty() ? deviceName_ : friendlyName_;
    state.model = model_.isEmpty() ? QStringLiteral("Blackmagic Videohub") : model_;
    state.vendor = RouterVendor::blackmagicVideohub;
    for (int i = 0; i < inputCount_; ++i)
        state.sources << Port{i, PortKind::source,
                              inputLabels_.value(i, QStringLiteral("In ") + QString::number(i + 1)),
                              std::nullopt};
    for (int i = 0; i < outputCount_; ++i)
        state.destinations << Port{i, PortKind::destination,
                                   outputLabels_.value(i, QStringLiteral("Out ") + QString::number(i + 1)),
                                   std::nullopt};
    state.levels << RouterLevel{0, QStringLiteral("Video"), LevelKind::video};
    for (auto it = routing_.cbegin(); it != routing_.cend(); ++it)
        state.routing.set(0, it.key(), it.value());
    for (auto it = locks_.cbegin(); it != locks_.cend(); ++it) {
        if (it.value() != QLatin1Char('U'))
            state.lockedDestinations.insert(it.key());
        if (it.value() == QLatin1Char('L'))
            state.lockedByOthers.insert(it.key());
    }
    return state;
}
