#include "drivers/deck/HyperDeckParser.h"

#include "core/Clock.h"
#include "core/RouterState.h"
#include "core/TextRules.h"
#include "drivers/deck/DeckSettingsKeys.h"
#include "drivers/deck/HyperDeckConfig.h"

#include <algorithm>
#include <numeric>
#include <set>

using namespace DeckSettingsKeys;

namespace {

int statusCode(const QString &line)
{
    if (line.size() < 3)
        return 0;
    for (qsizetype i = 0; i < 3; ++i) {
        if (line.at(i) < u'0' || line.at(i) > u'9')
            return 0;
    }
    return line.left(3).toInt();
}

QString firstLineTrimmed(const QStringList &body)
{
    return body.isEmpty() ? QString() : trimSpacesAndTabs(body.first());
}

// A "clips get" line: id, colon, name words, start, duration.
std::optional<HyperDeckConfig::Clip> clipFromLine(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const std::optional<qint64> id =
        HyperDeckConfig::wholeNumber(trimSpacesAndTabs(QStringView(line).left(colon)));
    if (!id)
        return std::nullopt;
    const QList<QStringView> pieces = QStringView(line).mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 3)
        return std::nullopt;
    QString name;
    for (qsizetype i = 0; i + 2 < pieces.size(); ++i) {
        if (i > 0)
            name += u' ';
        name += pieces[i];
    }
    // A deck names a clip by its file, 255 characters at most: a longer name is kept as a name is,
    // so that no list of the clips lays out a line of a megabyte.
    return HyperDeckConfig::Clip{*id, cutDeviceText(name, deviceTextLimit),
                                 pieces[pieces.size() - 2].toString(), pieces.last().toString()};
}

// A command's name as the deck knows it: "goto: clip id: 3" gives "goto".
QString commandName(const QString &line)
{
    return trimSpacesAndTabs(QStringView(line).left(line.indexOf(u':'))).toString();
}

bool isFormatReady(const QString &line)
{
    return statusCode(line) == 216 && HyperDeckParser::replyName(line) == u"format ready";
}

} // namespace

HyperDeckParser::HyperDeckParser(QString deviceName, Report report, QObject *parent)
    : QObject(parent)
    , report_(std::move(report))
    , deviceName_(std::move(deviceName))
    , buffer_("\n", lineLimit)
    , lastInboundMs_(Clock::monotonicMs())
    , verdictFirstRead_(verdictFirstReadMs, ClockTimer::Kind::singleShot)
    , verdictSecondRead_(verdictSecondReadMs, ClockTimer::Kind::singleShot)
    , verdictGiveUp_(verdictGiveUpMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&verdictFirstRead_, &ClockTimer::timeout, this, &HyperDeckParser::verdictRead);
    QObject::connect(&verdictSecondRead_, &ClockTimer::timeout, this, &HyperDeckParser::verdictRead);
    QObject::connect(&verdictGiveUp_, &ClockTimer::timeout, this, &HyperDeckParser::verdictGiveUp);
}

HyperDeckParser::~HyperDeckParser() = default;

// "204 device info:" gives "device info".
QString HyperDeckParser::replyName(const QString &statusLine)
{
    QString name = trimSpacesAndTabs(QStringView(statusLine).mid(3)).toString().toLower();
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name.at(first) == u':')
        ++first;
    while (last > first && name.at(last - 1) == u':')
        --last;
    return name.mid(first, last - first);
}

QString HyperDeckParser::failureText(const QString &statusLine)
{
    QString text = trimSpacesAndTabs(QStringView(statusLine).mid(3)).toString();
    if (text.isEmpty())
        return QStringLiteral("The deck refused the last command.");
    text[0] = text.at(0).toUpper();
    return text;
}

QString HyperDeckParser::refusalText(const QString &statusLine, const std::optional<QString> &command)
{
    // The deck's words are protocol terms ("syntax error", "unsupported"): on their own they do not
    // tell the operator that what was asked did not happen, nor which of the commands it was.
    const QString name = command ? commandName(*command) : QString();
    const QString refused = name.isEmpty()
        ? QStringLiteral("The deck refused the last command")
        : QStringLiteral("The deck refused the ") + name + QStringLiteral(" command");
    // Only as much of the deck's words is copied as the operator reads of them.
    const QStringView words = trimSpacesAndTabs(QStringView(statusLine).mid(3));
    if (words.isEmpty())
        return refused + u'.';
    if (words.size() > deviceMessageLimit)
        return refused + QStringLiteral(": ") + cutDeviceText(words);
    return refused + QStringLiteral(": ") + words + u'.';
}

void HyperDeckParser::noteSent(const QString &line)
{
    unanswered_.append(line);
    if (unanswered_.size() > unansweredLimit)
        unanswered_.removeFirst();
}

std::optional<QString> HyperDeckParser::takeAnswered(int code)
{
    // 120 turns a second client away as it connects, answering nothing it sent; 5xx arrive unasked.
    if (code < 100 || code > 299 || code == 120 || unanswered_.isEmpty())
        return std::nullopt;
    return unanswered_.takeFirst();
}

void HyperDeckParser::ingest(QByteArrayView bytes)
{
    lastInboundMs_ = Clock::monotonicMs();
    buffer_.append(bytes);
    // Lines are decoded whole, so a character split between two reads arrives intact.
    // An over-long line is reported where it stood, between the lines around it.
    while (true) {
        while (std::optional<QByteArray> line = buffer_.next()) {
            if (line->endsWith('\r'))
                line->chop(1);
            handle(QString::fromUtf8(*line), line->size());
        }
        if (!buffer_.takeOverflow())
            break;
        report_(DriverEvent::Error{longLineText});
    }
}

void HyperDeckParser::handle(QString line, qsizetype bytes)
{
    if (formatReadyLine_) {
        // The token follows its status line alone, with or without a closing empty line.
        if (line.isEmpty())
            return;
        dispatch({*std::exchange(formatReadyLine_, std::nullopt), line});
        return;
    }
    if (droppingBlock_) {
        // The rest of a block past its bound goes with it, up to the empty line that ends it.
        droppingBlock_ = !line.isEmpty();
        return;
    }
    if (inBlock_) {
        if (!line.isEmpty()) {
            pendingBytes_ += bytes;
            pending_.append(std::move(line));
            if (pendingBytes_ > blockLimit || pending_.size() > blockLineLimit) {
                inBlock_ = false;
                droppingBlock_ = true;
                pending_.clear();
                pendingBytes_ = 0;
                report_(DriverEvent::Error{longBlockText});
            }
            return;
        }
        inBlock_ = false;
        pendingBytes_ = 0;
        dispatch(std::exchange(pending_, {}));
        return;
    }
    if (line.isEmpty())
        return;
    if (isFormatReady(line)) {
        formatReadyLine_ = line;
    } else if (line.endsWith(u':')) {
        inBlock_ = true;
        pendingBytes_ = bytes;
        pending_ = {line};
    } else {
        dispatch({line});
    }
}

void HyperDeckParser::dispatch(const QStringList &reply)
{
    if (reply.isEmpty())
        return;
    const int code = statusCode(reply.first());
    const QStringList body = reply.mid(1);
    const std::optional<QString> command = takeAnswered(code);
    noteFormatReply(reply, code);
    if (const std::optional<QString> token = formatToken(reply)) {
        merge(body, QStringLiteral("format."));
        set(DeckSettingsKeys::formatToken, *token);
        publish();
        return;
    }
    if (dispatchByName(replyName(reply.first()), body))
        return;
    dispatchByCode(code, reply, body, command);
}

bool HyperDeckParser::dispatchByName(const QString &name, const QStringList &body)
{
    static const QStringList named{QStringLiteral("nas discovered"),
                                   QStringLiteral("nas list"),
                                   QStringLiteral("nas info"),
                                   QStringLiteral("nas selected"),
                                   QStringLiteral("nas host info"),
                                   QStringLiteral("external drive info"),
                                   QStringLiteral("external drive list"),
                                   QStringLiteral("commands"),
                                   QStringLiteral("external drive selected")};
    if (!named.contains(name))
        return false;
    const QString probe = probesAwaiting_.isEmpty() ? QString() : probesAwaiting_.takeFirst();
    if (name == u"nas discovered" || name == u"nas list" || (name == u"nas info" && probe != u"nas selected"))
        keepReply(name == u"nas list" ? nasList : nasDiscovered, QStringLiteral("storage.nas discovered"),
                  body.join(u'\n'));
    else if (name == u"nas selected" || name == u"nas host info" || name == u"nas info")
        keepReply(nasSelected, QStringLiteral("storage.nas selected"), firstLineTrimmed(body));
    else if (name == u"external drive selected" ||
             (name == u"external drive info" && probe == u"external drive selected"))
        keepReply(externalDriveSelected, QStringLiteral("storage.external drive selected"),
                  firstLineTrimmed(body));
    else if (name == u"commands")
        keepReply(commandsReply, QStringLiteral("device.commands xml"), body.join(u'\n'));
    else
        keepReply(externalDriveList, QStringLiteral("storage.external drive list"), body.join(u'\n'));
    return true;
}

void HyperDeckParser::keepReply(const KeptValue &kind, const QString &key, QStringView value)
{
    if (std::optional<QString> kept = keep(kind, value)) {
        set(key, std::move(*kept));
        publish();
        return;
    }
    NotKept notKept{{}, kind.length};
    drop(key, notKept);
    DriverEvent::ConfigurationChanged change;
    if (const std::optional<DriverEvent::Status> told = notKept.report(deviceName_, change)) {
        report_(change);
        report_(*told);
    }
}

const std::vector<HyperDeckParser::Handling> &HyperDeckParser::handlings()
{
    using P = HyperDeckParser;
    const QString fields = QStringLiteral("\nflood: %1");
    // Slots are numbered from 1; a deck has at most 32.
    const QString slot = QStringLiteral("\nslot id: #\nstatus: %1");
    static const std::vector<Handling> table{
        {{QStringLiteral("500 connection info:"), fields}, &P::readConnection},
        {{QStringLiteral("204 device info:"), fields}, &P::readDevice},
        {{QStringLiteral("202 slot info:"), slot, 1, 32}, &P::readAnsweredSlot},
        {{QStringLiteral("502 slot info:"), slot, 1, 32}, &P::readSlot},
        {{QStringLiteral("205 clips info:"),
          QStringLiteral("\nclip count: 1\n1: clip%1 00:00:00:00 00:00:10:00")},
         &P::readClips},
        {{QStringLiteral("208 transport info:"), fields}, &P::readTransport},
        {{QStringLiteral("508 transport info:"), fields}, &P::readTransport},
        {{QStringLiteral("513 display timecode:"), fields}, &P::readPosition},
        {{QStringLiteral("514 timeline position:"), fields}, &P::readPosition},
        {{QStringLiteral("210 remote info:"), fields}, &P::readRemote},
        {{QStringLiteral("510 remote info:"), fields}, &P::readRemote},
        {{QStringLiteral("211 configuration:"), fields}, &P::readConfiguration},
        {{QStringLiteral("511 configuration:"), fields}, &P::readConfiguration},
        {{QStringLiteral("111 remote control disabled")}, &P::readRemoteOff},
        {{QStringLiteral("107 timeline empty")}, &P::readEmptyTimeline},
    };
    return table;
}

void HyperDeckParser::dispatchByCode(int code, const QStringList &reply, const QStringList &body,
                                     const std::optional<QString> &command)
{
    const auto handling =
        std::ranges::find_if(handlings(), [code](const Handling &each) { return each.code() == code; });
    if (handling != handlings().end()) {
        if ((this->*handling->read)(body))
            publish();
        return;
    }
    if (code >= 100 && code <= 199) {
        if (!probesAwaiting_.isEmpty()) {
            probesAwaiting_.removeFirst();
            return;
        }
        if (slotReadsAwaiting_ > 0) {
            --slotReadsAwaiting_;
            return;
        }
        report_(DriverEvent::CommandRefused{refusalText(reply.first(), command)});
    }
    publish();
}

bool HyperDeckParser::readConnection(const QStringList &body)
{
    merge(body, QStringLiteral("device."));
    interrogate();
    return true;
}

bool HyperDeckParser::readDevice(const QStringList &body)
{
    merge(body, QStringLiteral("device."));
    announceIfReady();
    requestSlots();
    return true;
}

bool HyperDeckParser::readAnsweredSlot(const QStringList &body)
{
    if (slotReadsAwaiting_ > 0)
        --slotReadsAwaiting_;
    return readSlot(body);
}

bool HyperDeckParser::readSlot(const QStringList &body)
{
    mergeSlot(body);
    return true;
}

bool HyperDeckParser::readClips(const QStringList &body)
{
    mergeClips(body);
    return true;
}

bool HyperDeckParser::readTransport(const QStringList &body)
{
    merge(body, QStringLiteral("transport."));
    announceIfReady();
    refreshTimelineIfDiskChanged();
    return true;
}

bool HyperDeckParser::readPosition(const QStringList &body)
{
    // Display timecode and timeline position arrive up to 60 times a second; they carry
    // transport fields and are worth a publication only when one of them changed.
    return merge(body, QStringLiteral("transport."));
}

bool HyperDeckParser::readRemote(const QStringList &body)
{
    merge(body, QStringLiteral("remote."));
    return true;
}

bool HyperDeckParser::readConfiguration(const QStringList &body)
{
    merge(body, QStringLiteral("config."));
    return true;
}

bool HyperDeckParser::readRemoteOff(const QStringList &)
{
    report_(DriverEvent::CommandRefused{remoteOffText});
    return true;
}

bool HyperDeckParser::readEmptyTimeline(const QStringList &)
{
    mergeClips({});
    return true;
}

bool HyperDeckParser::merge(const QStringList &body, const QString &prefix)
{
    bool changed = false;
    for (const QString &line : body) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString field = trimSpacesAndTabs(QStringView(line).left(colon)).toString();
        if (field.isEmpty())
            continue;
        changed = setField(prefix + field, trimSpacesAndTabs(QStringView(line).mid(colon + 1)).toString()) ||
            changed;
    }
    return changed;
}

bool HyperDeckParser::setField(const QString &key, QString value)
{
    if (key.size() > fieldNameLimit)
        return false;
    if (value.size() > fieldValueLimit) {
        // Worth a publication even for a key not held: the operator is told it was not kept.
        if (config_.contains(key))
            --fieldCount_;
        drop(key, fieldsNotKept_);
        return true;
    }
    if (!config_.contains(key)) {
        if (fieldCount_ >= fieldLimit)
            return false;
        ++fieldCount_;
    }
    return set(key, std::move(value));
}

bool HyperDeckParser::set(const QString &key, QString value)
{
    const auto it = config_.find(key);
    if (it != config_.end() && *it == value)
        return false;
    config_.insert(key, value);
    unpublished_.insert(key, std::move(value));
    return true;
}

void HyperDeckParser::drop(const QString &key, NotKept &notKept)
{
    config_.remove(key);
    unpublished_.remove(key);
    notKept.add(key);
}

void HyperDeckParser::interrogate()
{
    sendLine(QStringLiteral("notify: transport: true slot: true remote: true configuration: true display "
                            "timecode: true timeline position: true"));
    sendLine(QStringLiteral("device info"));
    sendLine(QStringLiteral("transport info"));
    sendLine(QStringLiteral("configuration"));
    sendLine(QStringLiteral("remote"));
    sendLine(QStringLiteral("clips get"));
    for (const char *question :
         {"commands", "nas discovered", "nas selected", "external drive list", "external drive selected"})
        probe(QString::fromLatin1(question));
}

void HyperDeckParser::probe(const QString &question)
{
    probesAwaiting_.append(question);
    if (probesAwaiting_.size() > probeLimit)
        probesAwaiting_.removeFirst();
    sendLine(question);
}

void HyperDeckParser::requestSlots()
{
    const std::optional<qint64> count = HyperDeckConfig::wholeNumber(config_.value(deviceSlotCount));
    if (!count || config_.value(deviceSlotCount).startsWith(u'+'))
        return;
    const qint64 limited = std::clamp<qint64>(*count, 1, 32);
    std::set<qint64> slots;
    for (qint64 slot = 1; slot <= limited + 2; ++slot)
        slots.insert(slot);
    for (auto it = config_.lowerBound(QStringLiteral("slot.")); it != config_.cend(); ++it) {
        if (!it.key().startsWith(u"slot."))
            break;
        const QStringView rest = QStringView(it.key()).mid(5);
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            continue;
        if (const std::optional<qint64> slot = HyperDeckConfig::wholeNumber(rest.left(dot)))
            slots.insert(*slot);
    }
    for (const qint64 slot : slots) {
        slotReadsAwaiting_ = std::min(slotReadsAwaiting_ + 1, slotReadLimit);
        sendLine(QStringLiteral("slot info: slot id: ") + QString::number(slot));
    }
}

void HyperDeckParser::mergeSlot(const QStringList &body)
{
    QMap<QString, QString> fields;
    for (const QString &line : body) {
        const qsizetype colon = line.indexOf(u':');
        const QString field =
            colon < 0 ? QString() : trimSpacesAndTabs(QStringView(line).left(colon)).toString();
        if (!field.isEmpty())
            fields.insert(field, trimSpacesAndTabs(QStringView(line).mid(colon + 1)).toString());
    }
    const QString slotField = fields.value(QStringLiteral("slot id"));
    const std::optional<qint64> slot = HyperDeckConfig::wholeNumber(slotField);
    if (!slot || slotField.startsWith(u'+') || slotField.startsWith(u'-'))
        return;
    const QString statusKey = slotKey(*slot, QStringLiteral("status"));
    const bool wasMounted = config_.value(statusKey) == u"mounted";
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        setField(slotKey(*slot, it.key()), it.value());
    const auto status = fields.constFind(QStringLiteral("status"));
    const std::optional<QString> newStatus = status == fields.cend() ? std::nullopt : std::optional(*status);
    if (awaitingFormatSettle_) {
        settleCheck(*slot, newStatus);
        if (!awaitingFormatSettle_)
            return;
    }
    if (newStatus && activeSlot() == *slot && (*newStatus == u"mounted") != wasMounted)
        sendLine(QStringLiteral("clips get"));
}

void HyperDeckParser::mergeClips(const QStringList &body)
{
    set(clipsSlot, config_.value(transportSlot));
    // Encoded as read: a list of every clip beside its encoding would hold it twice.
    QString encoded;
    encoded.reserve(std::accumulate(body.cbegin(), body.cend(), qsizetype(0),
                                    [](qsizetype sum, const QString &line) { return sum + line.size(); }));
    qsizetype clips = 0;
    for (const QString &line : body) {
        if (const std::optional<HyperDeckConfig::Clip> clip = clipFromLine(line)) {
            HyperDeckConfig::appendClip(encoded, *clip);
            ++clips;
        }
    }
    set(DeckSettingsKeys::clips, encoded);
    if (outstandingTimelineReads_ == 0) {
        const qint64 reads = HyperDeckConfig::wholeNumber(config_.value(clipsReads)).value_or(0);
        set(clipsReads, QString::number(reads + 1));
    } else {
        --outstandingTimelineReads_;
    }
    if (formatVerdictPending_)
        runVerdict(clips, !body.isEmpty());
}

void HyperDeckParser::refreshTimelineIfDiskChanged()
{
    const QString slot = config_.value(transportSlot);
    const QString status = config_.value(transportStatus);
    const QString previousSlot = std::exchange(lastActiveSlot_, slot);
    const QString previousStatus = std::exchange(lastTransportStatus_, status);
    if (!sawTransportReport_) {
        sawTransportReport_ = true;
        return;
    }
    if (slot != previousSlot || (previousStatus == u"record" && status != u"record"))
        sendLine(QStringLiteral("clips get"));
}

void HyperDeckParser::announceIfReady()
{
    if (announced_ || !config_.contains(deviceModel) || !config_.contains(transportStatus))
        return;
    announced_ = true;
    const QString name = trimSpacesAndTabs(config_.value(deviceName));
    report_(DriverEvent::Connected{deckState(name.isEmpty() ? deviceName_ : name, config_.value(deviceModel),
                                             RouterVendor::blackmagicHyperDeck)});
}

bool HyperDeckParser::isRolling() const
{
    const std::optional<HyperDeckConfig::Transport> transport =
        HyperDeckConfig::transport(config_.value(transportStatus));
    return transport && HyperDeckConfig::isMoving(*transport);
}

std::optional<qint64> HyperDeckParser::activeSlot() const
{
    return HyperDeckConfig::wholeNumber(config_.value(transportSlot));
}

void HyperDeckParser::publish()
{
    DriverEvent::ConfigurationChanged change{std::exchange(unpublished_, {}), {}};
    const std::optional<DriverEvent::Status> told = fieldsNotKept_.report(deviceName_, change);
    if (!change.changes.isEmpty() || !change.gone.isEmpty())
        report_(change);
    if (told)
        report_(*told);
}

void HyperDeckParser::sendLine(const QString &line)
{
    if (send)
        send(line);
}

#include "moc_HyperDeckParser.cpp"
