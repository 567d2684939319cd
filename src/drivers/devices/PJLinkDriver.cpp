#include "drivers/devices/PJLinkDriver.h"

#include "core/RouterState.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "core/TransferSecrets.h"
#include "drivers/devices/PJLinkAnswer.h"
#include "drivers/devices/PJLinkConfig.h"
#include "drivers/devices/PJLinkFailure.h"
#include "drivers/devices/PJLinkSession.h"

#include <QPointer>

namespace {

PJLinkCommand query(char classDigit, const char *name, const QString &parameter = QStringLiteral("?"))
{
    return PJLinkCommand{QLatin1Char(classDigit), QLatin1String(name), parameter};
}

bool isErrorCode(const QString &value)
{
    return value == QLatin1String("ERR1") || value == QLatin1String("ERR2") ||
        value == QLatin1String("ERR3") || value == QLatin1String("ERR4");
}

// An unknown command reads as empty; a busy or failing projector keeps the last value.
void merge(const QList<PJLinkAnswer> &answers, QMap<QString, QString> *values)
{
    for (const PJLinkAnswer &answer : answers) {
        const std::optional<QString> key = PJLinkCommand::key(answer);
        if (!key)
            continue;
        if (answer.value == QLatin1String("ERR1"))
            values->insert(*key, QString());
        else if (!isErrorCode(answer.value))
            values->insert(*key, answer.value);
    }
}

} // namespace

PJLinkDriver::PJLinkDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
    , password_(TransferSecrets::password(connection.id, TransferSecrets::Vault::pjlink))
{ }

PJLinkDriver::~PJLinkDriver()
{
    loopToken_.cancel();
}

QCoro::Task<> PJLinkDriver::connect()
{
    const QString &host = connectionInfo_.host;
    if (host.isEmpty()) {
        Q_EMIT event(
            DriverEvent::Error{QStringLiteral("No address for this projector. Edit it and set one.")});
        co_return;
    }
    Q_EMIT event(DriverEvent::Status{QStringLiteral("Asking the projector at ") + host +
                                     QStringLiteral(" what it is…")});
    QPointer<PJLinkDriver> self(this);
    Values values;
    const bool identified = co_await identify(&values);
    if (!self || !identified || torn_)
        co_return;
    publish(values);
    Q_EMIT event(DriverEvent::Connected{state()});
    stopLoop();
    loopToken_ = CancelToken();
    looping_ = true;
    runDetached(loop(loopToken_));
}

QCoro::Task<bool> PJLinkDriver::identify(Values *values)
{
    QPointer<PJLinkDriver> self(this);
    const QList<QList<PJLinkCommand>> stages{
        {query('1', "CLSS"), query('1', "NAME"), query('1', "INF1"), query('1', "INF2"), query('1', "INFO"),
         query('1', "INST")},
        {}, // class 2 identification, known once the class is
        {},
    };
    for (int stage = 0; stage < 3; ++stage) {
        QList<PJLinkCommand> commands = stages.at(stage);
        if (stage == 1) {
            classTwo_ = values->value(QStringLiteral("pjlink.class")) == QLatin1String("2");
            codes_ = PJLinkConfig::parseInputs(values->value(QStringLiteral("pjlink.inputs")));
            if (!classTwo_)
                continue;
            for (const QString &code : std::as_const(codes_))
                commands.append(query('2', "INNM", QStringLiteral("?") + code));
            commands << query('2', "SNUM") << query('2', "SVER");
        }
        if (stage == 2)
            commands = pollCommands(true);
        const auto answers = co_await exchange(commands);
        if (!self || torn_)
            co_return false;
        if (!answers) {
            Q_EMIT event(DriverEvent::Error{answers.error().sentence(connectionInfo_.name)});
            co_return false;
        }
        merge(*answers, values);
    }
    co_return true;
}

QCoro::Task<> PJLinkDriver::disconnect()
{
    torn_ = true;
    stopLoop();
    co_return;
}

DriverResult PJLinkDriver::setConfiguration(QMap<QString, QString> settings)
{
    // Once polling has stopped nothing would ever send the command: say so rather than accept it.
    if (loopEnded_)
        co_return std::unexpected(DriverError::notConnected());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const std::optional<PJLinkCommand> command =
            PJLinkCommand::forSetting(it.key(), it.value(), classTwo_, codes_);
        if (!command)
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        pending_.append(*command);
        // The panel now shows the written value; the next poll must report the projector's own
        // even when it is what was published before, or a refused write would stay on screen.
        values_.remove(it.key());
    }
    co_return {};
}

QList<PJLinkCommand> PJLinkDriver::pollCommands(bool full) const
{
    QList<PJLinkCommand> commands{query('1', "POWR"), query(classTwo_ ? '2' : '1', "INPT"),
                                  query('1', "AVMT"), query('1', "ERST")};
    if (classTwo_)
        commands << query('2', "FREZ") << query('2', "IRES");
    if (full)
        commands << query('1', "LAMP");
    if (full && classTwo_)
        commands << query('2', "FILT");
    return commands;
}

QCoro::Task<std::expected<QList<PJLinkAnswer>, PJLinkFailure>> PJLinkDriver::exchange(
    QList<PJLinkCommand> commands)
{
    const QString host = connectionInfo_.host;
    const int port = connectionInfo_.port;
    const QString password = password_;
    QList<PJLinkAnswer> answers;
    while (answers.size() < commands.size()) {
        const qsizetype before = answers.size();
        const auto result =
            co_await PJLinkSession::converse(host, port, password, commands.mid(answers.size()), &answers);
        if (result)
            break;
        // A projector that closes after every answer is served one connection per command.
        if (!result.error().is<PJLinkFailure::Closed>() || answers.size() == before)
            co_return std::unexpected(result.error());
    }
    co_return answers;
}

void PJLinkDriver::publish(const Values &values)
{
    Values changes;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto known = values_.constFind(it.key());
        if (known != values_.cend() && *known == it.value())
            continue;
        values_.insert(it.key(), it.value());
        changes.insert(it.key(), it.value());
    }
    if (!changes.isEmpty() && !torn_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
}

QCoro::Task<> PJLinkDriver::loop(CancelToken token)
{
    QPointer<PJLinkDriver> self(this);
    int cycle = 0;
    int failures = 0;
    while (self && !torn_ && !token.isCancelled()) {
        bool full = false;
        if (!pending_.isEmpty()) {
            co_await send(std::exchange(pending_, {}));
            if (!self || torn_ || token.isCancelled())
                co_return;
            cycle = 1;
            full = true;
        } else {
            ++cycle;
            full = cycle % fullCycleEvery == 1;
        }
        const auto polled = co_await exchange(pollCommands(full));
        if (!self || torn_ || token.isCancelled())
            co_return;
        if (!judgePoll(polled, &failures)) {
            looping_ = false;
            loopEnded_ = true;
            co_return;
        }
        for (int tick = 0; tick < ticksBetweenPolls; ++tick) {
            if (!self || torn_ || !pending_.isEmpty())
                break;
            if (!co_await sleepFor(tickMs, token))
                co_return;
        }
    }
}

bool PJLinkDriver::judgePoll(const std::expected<QList<PJLinkAnswer>, PJLinkFailure> &result, int *failures)
{
    if (result) {
        *failures = 0;
        Values values;
        merge(*result, &values);
        publish(values);
        return true;
    }
    const QString sentence = result.error().sentence(connectionInfo_.name);
    if (result.error().is<PJLinkFailure::PasswordRefused>()) {
        Q_EMIT event(DriverEvent::Error{sentence});
        return false;
    }
    if (++*failures < failuresToGiveUp)
        return true;
    Q_EMIT event(DriverEvent::Disconnected{sentence});
    return false;
}

QCoro::Task<> PJLinkDriver::send(QList<PJLinkCommand> commands)
{
    QPointer<PJLinkDriver> self(this);
    const auto answers = co_await exchange(commands);
    if (!self || torn_)
        co_return;
    if (!answers) {
        Q_EMIT event(DriverEvent::CommandRefused{answers.error().sentence(connectionInfo_.name)});
        co_return;
    }
    for (const PJLinkAnswer &answer : *answers) {
        if (isErrorCode(answer.value))
            Q_EMIT event(
                DriverEvent::CommandRefused{PJLinkConfig::refusal(answer.value, connectionInfo_.name)});
    }
}

RouterState PJLinkDriver::state() const
{
    QStringList model;
    for (const char *key : {"pjlink.manufacturer", "pjlink.product"}) {
        const QString part = values_.value(QLatin1String(key));
        if (!part.isEmpty())
            model.append(part);
    }
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = model.join(QLatin1Char(' '));
    state.vendor = RouterVendor::pjlinkProjector;
    state.levels = {RouterLevel{0, QStringLiteral("Picture"), LevelKind::video}};
    return state;
}

void PJLinkDriver::stopLoop()
{
    loopToken_.cancel();
    if (looping_)
        loopEnded_ = true;
    looping_ = false;
}

#include "moc_PJLinkDriver.cpp"
