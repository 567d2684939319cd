#include "drivers/devices/ImageProDriver.h"

#include "core/RouterState.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

struct ImageProDriver::Query {
    QString method;
    ImageProConfig::Map (*flatten)(const QJsonValue &);
    QJsonObject params;
};

namespace {

using Query = ImageProDriver::Query;
using Map = ImageProConfig::Map;

int transferTimeoutMs = 4000;

const Query &frameSettings()
{
    static const Query query{QStringLiteral("getFrameSettings"), &ImageProConfig::flattenFrameSettings, {}};
    return query;
}

// The processor lists every preset only when asked for all screen and aux destinations.
const QList<Query> &queries()
{
    static const QList<Query> all{
        frameSettings(),
        {QStringLiteral("powerStatus"), &ImageProConfig::flattenPowerStatus, {}},
        {QStringLiteral("listInputs"), &ImageProConfig::flattenInputs, {}},
        {QStringLiteral("listSources"), &ImageProConfig::flattenSources, {}},
        {QStringLiteral("listOutputs"), &ImageProConfig::flattenOutputs, {}},
        {QStringLiteral("listDestinations"), &ImageProConfig::flattenDestinations, {}},
        {QStringLiteral("listPresets"), &ImageProConfig::flattenPresets,
         QJsonObject{{QStringLiteral("ScreenDest"), -1}, {QStringLiteral("AuxDest"), -1}}},
    };
    return all;
}

const Query &named(const QString &method)
{
    const QList<Query> &all = queries();
    return *std::find_if(all.begin(), all.end(), [&](const Query &query) { return query.method == method; });
}

QList<const Query *> sweepQueries(bool full)
{
    QList<const Query *> list{&named(QStringLiteral("listInputs")),
                              &named(QStringLiteral("listDestinations"))};
    if (full) {
        for (const char *method :
             {"getFrameSettings", "powerStatus", "listSources", "listOutputs", "listPresets"})
            list.append(&named(QLatin1String(method)));
    }
    return list;
}

// "success" as a number (fractions dropped) or a decimal integer text.
std::optional<qint64> intValue(const QJsonValue &value)
{
    if (value.isDouble() || value.isBool()) {
        const double number = value.isBool() ? double(value.toBool()) : std::trunc(value.toDouble());
        if (!(std::abs(number) < 9.2e18))
            return std::nullopt;
        return qint64(number);
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c.unicode() >= '0' && c.unicode() <= '9';
        }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

struct Request {
    QString method;
    QJsonObject params;
};

// The request of one command. All parameters are integers, but a preset number keeps its fraction.
Request requestFor(const ImageProConfig::Command &command)
{
    if (const auto *source = std::get_if<ImageProConfig::SetSource>(&command))
        return {QStringLiteral("changeAuxContent"),
                QJsonObject{{QStringLiteral("id"), source->aux},
                            {QStringLiteral("PgmLastSrcIndex"), source->source},
                            {QStringLiteral("PvwLastSrcIndex"), source->source}}};
    // The processor names the destination kind (3, an aux) and its screen group.
    if (const auto *freeze = std::get_if<ImageProConfig::SetFreeze>(&command))
        return {QStringLiteral("freezeDestSource"),
                QJsonObject{{QStringLiteral("type"), 3},
                            {QStringLiteral("id"), freeze->aux},
                            {QStringLiteral("screengroup"), 0},
                            {QStringLiteral("mode"), freeze->on ? 1 : 0}}};
    if (const auto *pattern = std::get_if<ImageProConfig::SetTestPattern>(&command))
        return {QStringLiteral("changeAuxContent"),
                QJsonObject{{QStringLiteral("id"), pattern->aux},
                            {QStringLiteral("TestPattern"), pattern->index}}};
    if (const auto *recall = std::get_if<ImageProConfig::RecallPreset>(&command))
        return {QStringLiteral("activatePreset"),
                QJsonObject{{QStringLiteral("presetSno"), ImageProConfig::decimal(recall->sno).value_or(0)},
                            {QStringLiteral("type"), recall->program ? 1 : 0}}};
    if (std::holds_alternative<ImageProConfig::Take>(command))
        return {QStringLiteral("allTrans"), {}};
    return {QStringLiteral("cut"), {}};
}

} // namespace

ImageProDriver::ImageProDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
    , timeoutMs_(transferTimeoutMs)
{ }

ImageProDriver::~ImageProDriver()
{
    torn_ = true;
    connected_ = false;
    pollToken_.cancel();
    network_.cancelAll();
}

void ImageProDriver::setTransferTimeout(int ms)
{
    transferTimeoutMs = ms;
}

QCoro::Task<> ImageProDriver::connect()
{
    QPointer<ImageProDriver> self(this);
    const QString host = connectionInfo_.host;
    Q_EMIT event(
        DriverEvent::Status{QStringLiteral("Contacting ImagePRO-4K at ") + host + QStringLiteral("…")});
    if (host.isEmpty()) {
        Q_EMIT event(
            DriverEvent::Error{QStringLiteral("No address for this device. Edit it and set a host.")});
        co_return;
    }
    const QString silent = QStringLiteral("The ImagePRO-4K didn't answer: ");
    const Answer frame = co_await rpc(frameSettings().method, {});
    if (!self || torn_)
        co_return;
    if (!frame) {
        Q_EMIT event(DriverEvent::Error{silent + frame.error().text()});
        co_return;
    }
    if (frame->success != 0) {
        Q_EMIT event(DriverEvent::Error{QStringLiteral("The ImagePRO-4K refused getFrameSettings (success ") +
                                        QString::number(frame->success) + QStringLiteral(").")});
        co_return;
    }
    Map values = ImageProConfig::flattenFrameSettings(frame->response);
    answered_.insert(frameSettings().method, values);
    Q_EMIT event(DriverEvent::Status{QStringLiteral("Reading inputs, outputs and presets…")});
    for (const Query &query : queries().mid(1)) {
        const Answer answer = co_await rpc(query.method, query.params);
        if (!self || torn_)
            co_return;
        if (!answer) {
            Q_EMIT event(DriverEvent::Error{silent + answer.error().text()});
            co_return;
        }
        if (answer->success != 0)
            continue;
        const Map flattened = query.flatten(answer->response);
        answered_.insert(query.method, flattened);
        values.insert(flattened);
    }
    connected_ = true;
    Q_EMIT event(DriverEvent::Connected{state(values)});
    pollToken_.cancel();
    pollToken_ = CancelToken();
    // Named first: GCC 12 may destroy a temporary of a co_await expression twice.
    Changes everything{values, {}};
    co_await publish(std::move(everything));
    if (!self || !connected_ || torn_)
        co_return;
    runDetached(poll(pollToken_));
}

QCoro::Task<> ImageProDriver::disconnect()
{
    torn_ = true;
    connected_ = false;
    pollToken_.cancel();
    co_return;
}

QCoro::Task<ImageProDriver::Answer> ImageProDriver::rpc(QString method, QJsonObject params, bool *pastBound)
{
    const int port = connectionInfo_.port == 0 ? defaultPort : connectionInfo_.port;
    // Built part by part, so that a typed address can name only the host: a "/" or "?" in it
    // makes the address unusable rather than steering the request elsewhere on the device.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(connectionInfo_.host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    if (!url.isValid() || url.host().isEmpty())
        co_return std::unexpected(
            DriverError::protocolError(QStringLiteral("Bad address for the ImagePRO-4K.")));
    ++requestID_;
    const QJsonObject body{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("method"), method},
                           {QStringLiteral("params"), params},
                           {QStringLiteral("id"), QString::number(requestID_)}};
    HttpRequest request;
    request.url = url;
    request.method = QByteArrayLiteral("POST");
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.bodyLimit = replyLimit;
    request.timeoutMs = timeoutMs_;
    const HttpAnswer reply = co_await network_.send(std::move(request));
    if (pastBound)
        *pastBound = reply.outcome == HttpAnswer::Outcome::bodyTooLarge;
    co_return answerOf(reply, method);
}

ImageProDriver::Answer ImageProDriver::answerOf(const HttpAnswer &reply, const QString &method)
{
    using Outcome = HttpAnswer::Outcome;
    if (reply.outcome == Outcome::bodyTooLarge || reply.outcome == Outcome::headersTooLarge ||
        reply.outcome == Outcome::unreadable)
        return std::unexpected(DriverError::protocolError(reply.description));
    if (!reply.isAnswered())
        return std::unexpected(DriverError::transport(reply.description));
    if (reply.status != 200)
        return std::unexpected(
            DriverError::transport(QStringLiteral("HTTP ") + QString::number(reply.status)));
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    const QJsonValue result = document.object().value(QLatin1String("result"));
    const std::optional<qint64> success = intValue(result.toObject().value(QLatin1String("success")));
    if (!document.isObject() || !result.isObject() || !success)
        return std::unexpected(
            DriverError::protocolError(method + QStringLiteral(" answered without result.success")));
    return Reply{*success, result.toObject().value(QLatin1String("response"))};
}

QCoro::Task<> ImageProDriver::poll(CancelToken token)
{
    QPointer<ImageProDriver> self(this);
    int sweeps = 0;
    while (!token.isCancelled()) {
        co_await sleepFor(pollMs, token);
        if (!self || !connected_ || token.isCancelled())
            co_return;
        ++sweeps;
        co_await sweep(sweeps % fullSweepEvery == 0);
        if (!self)
            co_return;
    }
}

QCoro::Task<> ImageProDriver::sweep(bool full)
{
    QPointer<ImageProDriver> self(this);
    Changes changes;
    for (const Query *query : sweepQueries(full)) {
        if (!connected_ || torn_)
            co_return;
        const bool goOn = co_await ask(*query, &changes);
        if (!self || !goOn)
            co_return;
    }
    co_await publish(std::move(changes));
}

QCoro::Task<bool> ImageProDriver::ask(const Query &query, Changes *changes)
{
    QPointer<ImageProDriver> self(this);
    bool pastBound = false;
    const Answer answer = co_await rpc(query.method, query.params, &pastBound);
    if (!self)
        co_return false;
    if (!answer) {
        if (pastBound)
            notKeep(query, changes);
        if (++consecutiveFailures_ >= missesToFail) {
            fail(answer.error());
            co_return false;
        }
        co_return true;
    }
    consecutiveFailures_ = 0;
    if (answer->success != 0)
        co_return true;
    // A list at its bound costs the main thread tens of milliseconds to read, as much again to
    // flatten and to compare: each on a turn of its own.
    const bool flattening = co_await nextTurn();
    if (!flattening || torn_)
        co_return false;
    const Map flattened = query.flatten(answer->response);
    const bool accumulating = co_await nextTurn();
    if (!accumulating || torn_)
        co_return false;
    accumulate(query, flattened, changes);
    co_return true;
}

QCoro::Task<bool> ImageProDriver::nextTurn()
{
    turned_.wake();
    const bool woken = co_await turned_.wait();
    co_return woken;
}

void ImageProDriver::fail(const DriverError &error)
{
    connected_ = false;
    pollToken_.cancel();
    if (torn_)
        return;
    const QString text = std::holds_alternative<DriverError::Transport>(error.reason)
        ? QString(QStringLiteral("The ImagePRO-4K stopped answering: ") + error.text())
        : QStringLiteral("The device at ") + connectionInfo_.host +
            QStringLiteral(" keeps answering, but not as an ImagePRO-4K: ") + error.text();
    Q_EMIT event(DriverEvent::Error{text});
}

void ImageProDriver::accumulate(const Query &query, const Map &flattened, Changes *changes)
{
    // Both answers are in key order: one walk finds what changed and what the unit stopped listing.
    const Map previous = answered_.value(query.method);
    auto before = previous.cbegin();
    for (auto it = flattened.cbegin(); it != flattened.cend(); ++it) {
        for (; before != previous.cend() && before.key() < it.key(); ++before)
            changes->gone.append(before.key());
        const bool known = before != previous.cend() && before.key() == it.key();
        if (!known || *before != it.value())
            changes->values.insert(it.key(), it.value());
        if (known)
            ++before;
    }
    for (; before != previous.cend(); ++before)
        changes->gone.append(before.key());
    answered_.insert(query.method, flattened);
}

// The processor holds a newer answer than the one its keys came from: they go, to come back with
// the next answer read whole (compared with none, every key of it is new).
void ImageProDriver::notKeep(const Query &query, Changes *changes)
{
    const QStringList written = answered_.take(query.method).keys();
    const auto &lists = ImageProConfig::lists();
    const auto list = std::ranges::find_if(
        lists, [&](const ImageProConfig::ListRead &read) { return read.method == query.method; });
    // A list is known by the key of its entries' numbers; other answers by each key they gave.
    if (list != lists.cend())
        changes->notKept.add(QStringLiteral("imagePro.") + list->group + QStringLiteral(".ids"), written);
    else
        for (const QString &key : written)
            changes->notKept.add(key);
}

QCoro::Task<> ImageProDriver::publish(Changes changes)
{
    if (torn_)
        co_return;
    DriverEvent::ConfigurationChanged whole{std::move(changes.values), std::move(changes.gone)};
    std::optional<DriverEvent::Status> told = changes.notKept.report(connectionInfo_.name, whole);
    changes.values = std::move(whole.changes);
    changes.gone = std::move(whole.gone);
    // Only what is shown goes: an answer past its bound pass after pass is told again, not taken again.
    changes.gone.removeIf([this](const QString &key) { return published_.remove(key) == 0; });
    published_.insert(changes.values);
    if (changes.values.isEmpty() && changes.gone.isEmpty()) {
        if (told)
            Q_EMIT event(*told);
        co_return;
    }
    const QPointer<ImageProDriver> self(this);
    const CancelToken token = pollToken_;
    auto value = changes.values.cbegin();
    qsizetype gone = 0;
    for (;;) {
        DriverEvent::ConfigurationChanged report;
        for (; value != changes.values.cend() && report.changes.size() < reportSliceKeys; ++value)
            report.changes.insert(report.changes.cend(), value.key(), value.value());
        const qsizetype room = reportSliceKeys - report.changes.size();
        report.gone = changes.gone.mid(gone, room);
        gone += report.gone.size();
        Q_EMIT event(report);
        // Told once the keys began to go, so the sentence follows what it explains.
        if (told)
            Q_EMIT event(*std::exchange(told, std::nullopt));
        if (value == changes.values.cend() && gone == changes.gone.size())
            co_return;
        const bool slept = co_await sleepFor(reportSliceMs, token);
        if (!slept || !self || torn_)
            co_return;
    }
}

DriverResult ImageProDriver::setConfiguration(QMap<QString, QString> settings)
{
    QPointer<ImageProDriver> self(this);
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    // A QMap walks its keys in ascending order, the order the commands are sent in.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const ImageProConfig::CommandParse parsed = ImageProConfig::parseCommand(it.key(), it.value());
        if (const auto *rejected = std::get_if<ImageProConfig::Rejected>(&parsed))
            co_return std::unexpected(DriverError::protocolError(rejected->sentence));
        if (std::holds_alternative<ImageProConfig::NotCommand>(parsed))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("Setting ") + it.key()));
        const auto done = co_await perform(std::get<ImageProConfig::Command>(parsed));
        if (!self)
            co_return std::unexpected(DriverError::notConnected());
        if (!done)
            co_return done;
    }
    co_return {};
}

QCoro::Task<std::expected<void, DriverError>> ImageProDriver::write(QString method, QJsonObject params)
{
    const Answer answer = co_await rpc(method, params);
    if (!answer)
        co_return std::unexpected(answer.error());
    if (answer->success != 0)
        co_return std::unexpected(DriverError::protocolError(method + QStringLiteral(" returned success ") +
                                                             QString::number(answer->success)));
    co_return {};
}

QCoro::Task<std::expected<void, DriverError>> ImageProDriver::perform(ImageProConfig::Command command)
{
    QPointer<ImageProDriver> self(this);
    const Request request = requestFor(command);
    const auto done = co_await write(request.method, request.params);
    if (!self || !done)
        co_return done;
    if (std::holds_alternative<ImageProConfig::SetFreeze>(command))
        runDetached(freezeReadback());
    else {
        Changes sent{readBack(command), {}};
        co_await publish(std::move(sent));
    }
    co_return done;
}

Map ImageProDriver::readBack(const ImageProConfig::Command &command) const
{
    using Key = ImageProConfig::Key;
    if (const auto *source = std::get_if<ImageProConfig::SetSource>(&command)) {
        const QString name = published_.value(Key::source(source->source, QStringLiteral("name")),
                                              QStringLiteral("source ") + QString::number(source->source));
        return {{Key::aux(source->aux, QStringLiteral("sent")), name}};
    }
    if (const auto *pattern = std::get_if<ImageProConfig::SetTestPattern>(&command))
        return {{Key::aux(pattern->aux, QStringLiteral("patternSent")), QString::number(pattern->index)}};
    if (const auto *recall = std::get_if<ImageProConfig::RecallPreset>(&command))
        return {{QStringLiteral("imagePro.preset.sent"),
                 recall->sno + (recall->program ? QStringLiteral(":pgm") : QStringLiteral(":pvw"))}};
    return {};
}

QCoro::Task<> ImageProDriver::freezeReadback()
{
    QPointer<ImageProDriver> self(this);
    co_await sleepFor(freezeReadbackMs);
    if (!self || !connected_ || torn_)
        co_return;
    const Query &destinations = named(QStringLiteral("listDestinations"));
    const Answer answer = co_await rpc(destinations.method, destinations.params);
    if (!self || !answer || answer->success != 0)
        co_return;
    Changes changes;
    accumulate(destinations, destinations.flatten(answer->response), &changes);
    co_await publish(std::move(changes));
}

RouterState ImageProDriver::state(const Map &values) const
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = values.value(QStringLiteral("imagePro.frame.type"));
    state.vendor = RouterVendor::barcoImagePro;
    return state;
}

#include "moc_ImageProDriver.cpp"
