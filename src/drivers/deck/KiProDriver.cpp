/*
 * Runs a session with one unit over HTTP: connecting reads the parameter list, makes a first pass
 * of readings and starts a loop that repeats the pass after each pause. Passes run through one
 * table, whose rows name a parameter and the handler that turns its answer into keys; publishing
 * compares those keys with what was last sent and emits the difference. Commands enter through
 * setConfiguration, are checked against the last known media mode and transport status, and are
 * followed by a pass of their own. The methods are coroutines on one object, so after an await
 * they test that the driver still exists and is not torn before touching members. Tearing is
 * one-way: nothing here sets the flag back, so a driver that was disconnected does not connect
 * again.
 */
#include "drivers/deck/KiProDriver.h"

#include "core/BackgroundWork.h"
#include "core/RouterState.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "drivers/deck/DeckSettingsKeys.h"
#include "drivers/runtime/NotKept.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <array>

namespace {

const QString transportCommandID = QStringLiteral("eParamID_TransportCommand");
const QString transportStateID = QStringLiteral("eParamID_TransportState");
const QString displayTimecodeID = QStringLiteral("eParamID_DisplayTimecode");
const QString mediaStateID = QStringLiteral("eParamID_MediaState");

// The parameters whose descriptors the driver keeps of the unit's list: what it reads and sends,
// and what tells the unit's family. A list describes hundreds more.
bool isRead(const QString &parameter)
{
    // Built once, on the first call, which the language makes thread-safe; that matters because
    // the list is filtered on a pool thread. Names come from the readings table itself, so a row
    // added there is kept without a change here. The names family() tests must be listed too, or
    // their descriptors would be filtered out before it looks.
    static const QSet<QString> kept = [] {
        QSet<QString> names{transportCommandID, QStringLiteral("eParamID_EncodeChannels"),
                            QStringLiteral("eParamID_VideoInput_1"),
                            QStringLiteral("eParamID_TransportRequestedSpeed")};
        for (const KiProDriver::ParameterRead &read : KiProDriver::readings())
            names.insert(read.parameter);
        for (const QString &candidate : KiProConfig::systemNameCandidates())
            names.insert(candidate);
        return names;
    }();
    return kept.contains(parameter);
}

} // namespace

KiProDriver::KiProDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , client_(connection.host, connection.port)
{ }

KiProDriver::~KiProDriver()
{
    // Tasks resuming from the client's cancellations find the driver torn and stop.
    torn_ = true;
    polling_.cancel();
    client_.end();
}

// Once the driver is torn, events are dropped here, so callers need no check of their own before
// reporting.
void KiProDriver::report(const RouterDriverEvent &news)
{
    if (!torn_)
        Q_EMIT event(news);
}

QCoro::Task<> KiProDriver::connect()
{
    // A QPointer is cleared only in the QObject destructor, after this class's own destructor body
    // has run. A coroutine resumed during that body still sees a non-null pointer, which is why
    // the checks pair it with torn_. The pointer must be tested first, since torn_ is itself a
    // member.
    const QPointer<KiProDriver> self(this);
    const QString host = connection_.host;
    if (host.isEmpty()) {
        report(DriverEvent::Error{noAddressText});
        co_return;
    }
    report(
        DriverEvent::Status{QStringLiteral("Asking the Ki Pro at ") + host + QStringLiteral(" what it is…")});
    const AJAConfigClient::Result<QByteArray> list = (co_await client_.parameterList()).body;
    if (!self || torn_)
        co_return;
    if (!list && list.error().kind == AJAConfigClient::Failure::Kind::http && list.error().status == 404) {
        report(DriverEvent::Error{
            QStringLiteral("The Ki Pro at ") + host +
            QStringLiteral(
                " answered 404 for its parameter list. On a Ki Pro Ultra, Ultra Plus or 12G, check "
                "User Authentication (menu 50.9): Vantrel does not sign in yet, so it must be "
                "Disabled. If it already is, this unit may not offer the list Vantrel reads.")});
        co_return;
    }
    // Read on a pool thread: a list at its bound takes a tenth of a second or more to read.
    std::optional<KiProConfig::Descriptors> found;
    // The lambda owns its copy of the bytes and isRead uses no driver state, so the parse can
    // outlive this object.
    if (list) {
        // Named, not a temporary of the awaiting expression: this compiler ends such temporaries
        // before the coroutine resumes.
        const QFuture<std::optional<KiProConfig::Descriptors>> reading = QtConcurrent::run(
            &BackgroundWork::pool(), [whole = *list] { return KiProConfig::descriptors(whole, isRead); });
        found = co_await reading;
        if (!self || torn_)
            co_return;
    }
    // Empty for two reasons: the request failed, or the bytes arrived but were not JSON. The
    // second has no client error to quote, so one of kind unreadable is made for the message.
    if (!found) {
        const AJAConfigClient::Failure failure = list
            ? AJAConfigClient::Failure{AJAConfigClient::Failure::Kind::unreadable, 0,
                                       QStringLiteral("a parameter list (desc.json)")}
            : list.error();
        report(DriverEvent::Error{QStringLiteral("The Ki Pro at ") + host +
                                  QStringLiteral(" didn't answer: ") + failure.text()});
        co_return;
    }
    // Must be set before the first pass, because takeReadings() skips parameters that are not
    // described.
    described_ = found->kept;
    // Tested before the plain lookup below: an overlong descriptor is not among the kept ones
    // either, and would otherwise be reported as a unit without a transport command.
    if (found->overlong.contains(transportCommandID)) {
        report(DriverEvent::Error{
            host +
            QStringLiteral(" answered, but its description of the transport command "
                           "(eParamID_TransportCommand) runs past ") +
            QString::number(KiProConfig::wholeReadLimit / 1024) +
            QStringLiteral(" KB, more than this app reads of one parameter, so it was not read.")});
        co_return;
    }
    if (!described_.contains(transportCommandID)) {
        report(DriverEvent::Error{
            host +
            QStringLiteral(" answered, but describes no transport command (eParamID_TransportCommand). Is "
                           "this a Ki Pro?")});
        co_return;
    }
    // Called directly because pollOnce() returns at once while connected_ is false. A pass that
    // was not answered does not fail the connection; the session then starts with only the
    // identity keys set below.
    const Poll first = co_await takeReadings();
    if (!self || torn_)
        co_return;
    QMap<QString, QString> keys =
        first.outcome == PollOutcome::answered ? first.answered : QMap<QString, QString>();
    const QString unit = family();
    keys.insert(DeckSettingsKeys::kiproFamily, unit);
    keys.insert(DeckSettingsKeys::deviceModel, QStringLiteral("AJA ") + unit);
    keys.insert(QStringLiteral("kipro.described"), QString::number(found->described));
    QStringList offered;
    for (const ParameterRead &read : readings()) {
        if (described_.contains(read.parameter))
            offered.append(read.parameter);
    }
    keys.insert(QStringLiteral("kipro.offered"), offered.join(u','));
    QString deviceName = connection_.name;
    // The first candidate the unit describes is the only one asked for. A failed or blank answer
    // also ends the search, and the name stored with the connection stays in use.
    for (const QString &candidate : KiProConfig::systemNameCandidates()) {
        if (!described_.contains(candidate))
            continue;
        const AJAConfigClient::Result<KiProConfig::Reading> name = co_await client_.get(candidate);
        if (!self || torn_)
            co_return;
        const QString trimmed = name ? HyperDeckConfig::trimHorizontal(name->value) : QString();
        if (!trimmed.isEmpty()) {
            keys.insert(DeckSettingsKeys::deviceName, trimmed);
            deviceName = trimmed;
        }
        break;
    }
    // Set before the events go out, so a listener that sends a command straight from one of them
    // is not refused as not connected.
    connected_ = true;
    publish(keys);
    report(DriverEvent::Connected{
        DeckSettingsKeys::deckState(deviceName, QStringLiteral("AJA ") + unit, RouterVendor::ajaKiPro)});
    // An earlier loop is cancelled before its token is replaced. The new loop needs a fresh token,
    // as a cancelled one would end it on its first check.
    stopPolling();
    polling_ = CancelToken();
    runDetached(pollLoop(polling_));
}

QCoro::Task<> KiProDriver::disconnect()
{
    torn_ = true;
    connected_ = false;
    stopPolling();
    client_.end();
    co_return;
}

DriverResult KiProDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult KiProDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult KiProDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

// The map is taken by value so that it lives in the coroutine frame and the iterator stays valid
// across the await. Only the command key is accepted and a map holds it once, so one call sends at
// most one command. An empty map succeeds without a request.
DriverResult KiProDriver::setConfiguration(QMap<QString, QString> settings)
{
    const QPointer<KiProDriver> self(this);
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (it.key() != DeckSettingsKeys::command)
            co_return std::unexpected(
                DriverError::unsupported(QStringLiteral("Changing a Ki Pro's settings from this app")));
        const std::expected<void, DriverError> done = co_await perform(it.value());
        if (!self || torn_)
            co_return done;
        if (!done)
            co_return done;
    }
    co_return {};
}

QCoro::Task<std::expected<void, DriverError>> KiProDriver::perform(QString verb)
{
    const QPointer<KiProDriver> self(this);
    // Not a transport command, so it is handled before the lookup, and it reports success whether
    // or not the unit answered the pass.
    if (verb == u"refresh") {
        if (connected_)
            co_await pollOnce();
        co_return {};
    }
    const std::optional<KiProConfig::Command> command = KiProConfig::command(verb);
    if (!command)
        co_return std::unexpected(DriverError::unsupported(KiProConfig::refusal(verb)));
    // Stop is exempt from this guard and the next, so it can be sent in either mode. Both rest on
    // the last readings: until a status has been published, the lookup yields an empty string and
    // the recording guard lets the command through.
    if (*command != KiProConfig::Command::stop && dataLAN_)
        co_return std::unexpected(DriverError::protocolError(dataLANText));
    if (*command != KiProConfig::Command::stop &&
        published_.value(DeckSettingsKeys::transportStatus) == u"record")
        co_return std::unexpected(DriverError::protocolError(recordingText));
    const auto descriptor = described_.constFind(transportCommandID);
    const std::optional<int> value = KiProConfig::wireValue(
        *command, descriptor == described_.cend() ? std::nullopt : std::optional(*descriptor));
    if (!value)
        co_return std::unexpected(DriverError::unsupported(
            QStringLiteral("“") + KiProConfig::name(*command) +
            QStringLiteral(
                "” on this Ki Pro (its own list of commands does not match AJA's documents, so nothing "
                "was sent)")));
    // Raised before the request leaves, so that a pass already under way ends as superseded. For
    // example, a pass that began at epoch 4 finds 5 at its end and its values are dropped, while
    // the pass started after the write begins at 5 and is published.
    ++epoch_;
    const AJAConfigClient::Result<KiProConfig::Reading> written =
        co_await client_.set(transportCommandID, QString::number(*value));
    if (!self || torn_)
        co_return {};
    if (!written)
        co_return std::unexpected(DriverError::other(written.error().text()));
    // Shows the effect of the command without waiting for the loop's next turn.
    co_await pollOnce();
    co_return {};
}

QCoro::Task<KiProDriver::Poll> KiProDriver::takeReadings()
{
    const QPointer<KiProDriver> self(this);
    // Taken before the first request, so a command sent at any point of the pass is noticed at the
    // end.
    const quint64 epoch = epoch_;
    QMap<QString, QString> keys;
    QStringList notKept;
    int made = 0;
    int gave = 0;
    for (const ParameterRead &each : readings()) {
        const QString &parameter = each.parameter;
        if (!described_.contains(parameter))
            continue;
        ++made;
        const AJAConfigClient::Result<KiProConfig::Reading> read =
            co_await client_.get(parameter, readTimeoutMs);
        if (!self || torn_)
            co_return Poll{};
        // The remaining reads are given up, since each could wait out its own timeout: five rows
        // at 2000 ms would hold the pass for ten seconds. Answers already gathered still count, so
        // a pass cut short after one good reading is answered, with fewer keys.
        if (!read && read.error().kind == AJAConfigClient::Failure::Kind::transport)
            break;
        if (!read && read.error().kind == AJAConfigClient::Failure::Kind::tooLong) {
            // The unit answered, with a value it now holds that this side does not read.
            ++gave;
            notKept.append(parameter);
            continue;
        }
        // Other failures skip this parameter without counting as an answer. Its earlier published
        // value stays, because publish() touches only the keys it is given.
        if (!read)
            continue;
        ++gave;
        // Each handler fills a map of its own, so the keys it wrote can be remembered for this
        // parameter. publish() needs that list to withdraw them if a later answer is too long.
        QMap<QString, QString> written;
        (this->*each.read)(each, *read, written);
        written_.insert(parameter, written.keys());
        keys.insert(written);
    }
    // A success here yields an answered pass with no keys, which is enough to reset the count of
    // misses.
    if (made == 0) {
        // Nothing of the table is described: the pass only learns whether the unit answers.
        const AJAConfigClient::Result<KiProConfig::Reading> read =
            co_await client_.get(transportCommandID, readTimeoutMs);
        if (!self || torn_)
            co_return Poll{};
        gave = read ? 1 : 0;
    }
    if (epoch != epoch_)
        co_return Poll{PollOutcome::superseded, {}};
    co_return Poll{gave > 0 ? PollOutcome::answered : PollOutcome::unanswered, keys, notKept};
}

const std::vector<KiProDriver::ParameterRead> &KiProDriver::readings()
{
    using D = KiProDriver;
    // Adding a row is enough to have a parameter kept from the list, polled and named among the
    // offered ones. A handler may write more keys than the one in its row.
    static const std::vector<ParameterRead> table{
        {transportStateID, QStringLiteral("kipro.state"), &D::readTransportState},
        {displayTimecodeID, DeckSettingsKeys::transportDisplayTimecode, &D::readDisplayTimecode},
        {QStringLiteral("eParamID_CurrentClip"), QStringLiteral("kipro.clip"), &D::readValue},
        {QStringLiteral("eParamID_StoragePath"), QStringLiteral("kipro.storage"), &D::readValue},
        {mediaStateID, QStringLiteral("kipro.media mode"), &D::readMediaState},
    };
    return table;
}

// Settles on a state name in three steps: the text in the answer, the descriptor's name for the
// value, then the raw value. A state that matches no deck word publishes an empty status,
// replacing the previous one, so an old "record" does not linger and block commands.
void KiProDriver::readTransportState(const ParameterRead &read, const KiProConfig::Reading &reading,
                                     QMap<QString, QString> &keys)
{
    QString state = reading.text;
    if (state.isEmpty()) {
        state = reading.value;
        for (const KiProConfig::EnumValue &value : described_.value(read.parameter).enumValues) {
            // Compared as text, so the answer has to be in plain decimal form: "3" matches an
            // entry of 3, "03" does not.
            if (QString::number(value.value) == reading.value) {
                state = value.text;
                break;
            }
        }
    }
    const std::optional<HyperDeckConfig::Transport> transport = KiProConfig::transport(state);
    keys.insert(read.key, state);
    keys.insert(DeckSettingsKeys::transportStatus, transport ? HyperDeckConfig::word(*transport) : QString());
}

// One reading feeds both timecode keys, so the two change together and are withdrawn together.
void KiProDriver::readDisplayTimecode(const ParameterRead &, const KiProConfig::Reading &reading,
                                      QMap<QString, QString> &keys)
{
    keys.insert(DeckSettingsKeys::transportDisplayTimecode, reading.value);
    keys.insert(DeckSettingsKeys::transportTimecode, reading.value);
}

// A pass in which this parameter fails to answer leaves the flag as it was, so the guard in
// perform() keeps the last known mode.
void KiProDriver::readMediaState(const ParameterRead &read, const KiProConfig::Reading &reading,
                                 QMap<QString, QString> &keys)
{
    // Applied at once, also by a pass that ends up superseded: it guards the next command.
    dataLAN_ = reading.value == u"1" || reading.text == u"Data - LAN";
    keys.insert(read.key, reading.text.isEmpty() ? reading.value : reading.text);
    keys.insert(QStringLiteral("kipro.data lan"),
                dataLAN_ ? QStringLiteral("true") : QStringLiteral("false"));
}

void KiProDriver::readValue(const ParameterRead &read, const KiProConfig::Reading &reading,
                            QMap<QString, QString> &keys)
{
    keys.insert(read.key, reading.value);
}

// Shared by the loop and by perform(), so passes asked for by a command or a refresh also count
// towards the misses or reset them.
QCoro::Task<> KiProDriver::pollOnce()
{
    if (!connected_)
        co_return;
    const QPointer<KiProDriver> self(this);
    const Poll pass = co_await takeReadings();
    if (!self || torn_ || !connected_)
        co_return;
    switch (pass.outcome) {
    case PollOutcome::unanswered:
        // Incremented before the comparison: with a limit of 2, the first and second misses are
        // tolerated and the third in a row ends the session.
        if (++misses_ > missLimit) {
            connected_ = false;
            stopPolling();
            report(DriverEvent::Error{QStringLiteral("The Ki Pro at ") + connection_.host +
                                      QStringLiteral(" stopped answering.")});
        }
        break;
    // Neither a miss nor an answer: the count stays as it is and nothing is published.
    case PollOutcome::superseded:
        break;
    case PollOutcome::answered:
        misses_ = 0;
        publish(pass.answered, pass.notKept);
        break;
    }
}

// The token is the loop's own copy, so giving polling_ a new one for a later session does not
// revive this loop. Each pass is awaited before the next pause, so the loop's own passes do not
// overlap and a slow unit stretches the interval beyond the pause.
QCoro::Task<> KiProDriver::pollLoop(CancelToken token)
{
    const QPointer<KiProDriver> self(this);
    for (;;) {
        const bool slept = co_await sleepFor(pollPauseMs, token);
        if (!slept || !self || torn_ || !connected_ || token.isCancelled())
            co_return;
        co_await pollOnce();
        if (!self || token.isCancelled())
            co_return;
    }
}

void KiProDriver::stopPolling()
{
    polling_.cancel();
}

// The order decides, as the first parameter found wins: a unit describing both the encode channels
// and the requested speed is named by the former. With none of the three, the plain product name
// is used.
QString KiProDriver::family() const
{
    if (described_.contains(QStringLiteral("eParamID_EncodeChannels")))
        return QStringLiteral("Ki Pro Ultra Plus or 12G");
    if (described_.contains(QStringLiteral("eParamID_VideoInput_1")))
        return QStringLiteral("Ki Pro GO or GO2");
    if (described_.contains(QStringLiteral("eParamID_TransportRequestedSpeed")))
        return QStringLiteral("Ki Pro Ultra");
    return QStringLiteral("Ki Pro");
}

void KiProDriver::publish(const QMap<QString, QString> &keys, const QStringList &notKept)
{
    DriverEvent::ConfigurationChanged change;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const auto shown = published_.constFind(it.key());
        // An absent key is told apart from an empty value, so a key first read as empty is still
        // announced.
        if (shown == published_.cend() || *shown != it.value())
            change.changes.insert(it.key(), it.value());
    }
    NotKept dropped{{}, AJAConfigClient::answerLimit};
    for (const QString &parameter : notKept) {
        // Translates the parameter back into its table key and the keys its last good reading
        // wrote; that list is empty if it has not been read yet.
        for (const ParameterRead &each : readings()) {
            if (each.parameter == parameter)
                dropped.add(each.key, written_.value(parameter));
        }
    }
    const std::optional<DriverEvent::Status> told = dropped.report(connection_.name, change);
    // Only what is shown goes: a reading past its bound pass after pass is told again, not taken again.
    change.gone.removeIf([this](const QString &key) { return published_.remove(key) == 0; });
    // A pass that changed nothing emits no change event. The stored copy is updated before the
    // event goes out, so a listener that triggers a command at once is checked against the new
    // status.
    if (!change.changes.isEmpty() || !change.gone.isEmpty()) {
        published_.insert(change.changes);
        report(change);
    }
    if (told)
        report(*told);
}

#include "moc_KiProDriver.cpp"
