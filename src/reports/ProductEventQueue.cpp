#include "reports/ProductEventQueue.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/HttpBounds.h"
#include "core/HttpIntake.h"
#include "core/Preferences.h"
#include "core/RunDetached.h"
#include "reports/Analytics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QUuid>

#include <cmath>

namespace {
const QString installKey = QStringLiteral("analyticsInstallID");
const QString unsentKey = QStringLiteral("analyticsPostHogUnsent");
constexpr qint64 batchTimeoutMs = 20'000;
constexpr double afterEvent = 60;
constexpr double afterFailure = 300;
constexpr double whileMoreWait = 5;
} // namespace

ProductEventQueue::ProductEventQueue(Analytics &analytics, HttpIntake &network)
    : analytics_(analytics)
    , network_(network)
    , timer_(new ClockTimer(0, ClockTimer::Kind::singleShot, this))
{
    connect(timer_, &ClockTimer::timeout, this, [this] {
        flushAtMs_.reset();
        runDetached(flush());
    });
}

ProductEventQueue::~ProductEventQueue() = default;

void ProductEventQueue::enqueue(const QString &name, const QVariantMap &data, const QDateTime &at)
{
    if (!analytics_.configuredProductKey())
        return;
    QVariantMap properties = data;
    if (analytics_.disclosureVersion() >= 3)
        properties.insert(QStringLiteral("session"), analytics_.sessionID());
    properties.insert(QStringLiteral("$process_person_profile"), false);
    properties.insert(QStringLiteral("$lib"), QStringLiteral("vantrel-qt"));
    properties.insert(QStringLiteral("$app_version"), Analytics::appVersion());
    properties.insert(QStringLiteral("$os"), QStringLiteral("Linux"));
    properties.insert(QStringLiteral("$os_version"), Analytics::osVersion());
    properties.insert(QStringLiteral("language"), QLocale().name());
    properties.insert(QStringLiteral("screen"), analytics_.screenSize());
    events_.append(QJsonObject{{QStringLiteral("event"), name},
                               {QStringLiteral("properties"), QJsonObject::fromVariantMap(properties)},
                               {QStringLiteral("timestamp"), at.toUTC().toString(Qt::ISODateWithMs)}});
    if (events_.size() > limit)
        events_.remove(0, events_.size() - limit);
    scheduleFlush(afterEvent);
}

void ProductEventQueue::scheduleFlush(double seconds)
{
    const qint64 delayMs = qint64(std::llround(std::max(seconds, 0.0) * 1000.0));
    const qint64 target = Clock::monotonicMs() + delayMs;
    if (flushAtMs_ && *flushAtMs_ <= target)
        return;
    flushAtMs_ = target;
    timer_->start(delayMs);
}

QCoro::Task<> ProductEventQueue::flush()
{
    const std::optional<QString> key = analytics_.configuredProductKey();
    const auto &endpoint = analytics_.settings().batch;
    if (!analytics_.enabled() || analytics_.disclosureVersion() < 2 || inFlight_ || events_.isEmpty() ||
        !key || !endpoint)
        co_return;
    const QList<QJsonObject> batch = events_.mid(0, batchLimit);
    events_.remove(0, batch.size());

    HttpRequest request;
    request.url = *endpoint;
    request.method = QByteArrayLiteral("POST");
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    request.body = QJsonDocument(batchBody(*key, installID(), batch)).toJson(QJsonDocument::Compact);
    // The answer's body is not read; its status tells a failure.
    request.bodyLimit = HttpBounds::analyticsAnswer;
    request.timeoutMs = batchTimeoutMs;
    inFlight_ = true;
    QPointer<ProductEventQueue> self(this);
    const HttpAnswer answer = co_await network_.send(std::move(request));
    const int status = answer.status;
    if (!self)
        co_return;
    inFlight_ = false;
    const bool failed = status == 0 || status >= 500;
    if (failed && analytics_.enabled()) {
        events_ = batch + events_;
        if (events_.size() > limit)
            events_.resize(limit);
        scheduleFlush(afterFailure);
        co_return;
    }
    if (!events_.isEmpty())
        scheduleFlush(whileMoreWait);
}

QJsonObject ProductEventQueue::batchBody(const QString &key, const QString &installID,
                                         QList<QJsonObject> events)
{
    QJsonArray batch;
    for (QJsonObject &event : events) {
        event.insert(u"distinct_id", installID);
        batch.append(event);
    }
    return QJsonObject{{QStringLiteral("api_key"), key}, {QStringLiteral("batch"), batch}};
}

QString ProductEventQueue::installID()
{
    const auto settings = Preferences::settings();
    const QVariant stored = settings->value(installKey);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    settings->setValue(installKey, fresh);
    return fresh;
}

void ProductEventQueue::saveUnsent() const
{
    const auto settings = Preferences::settings();
    if (analytics_.enabled() && analytics_.disclosureVersion() >= 2 && !events_.isEmpty()) {
        QJsonArray array;
        for (const QJsonObject &event : events_)
            array.append(event);
        // Stored as text: the preferences file is JSON, where raw bytes would not survive.
        settings->setValue(unsentKey, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
        return;
    }
    settings->remove(unsentKey);
}

void ProductEventQueue::restoreUnsent()
{
    const auto settings = Preferences::settings();
    const QVariant stored = settings->value(unsentKey);
    settings->remove(unsentKey);
    if (analytics_.disclosureVersion() < 2 || stored.typeId() != QMetaType::QString)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isArray())
        return;
    const QJsonArray array = document.array();
    if (!std::ranges::all_of(array, [](const QJsonValueConstRef &value) { return value.isObject(); }))
        return;
    for (qsizetype i = std::max<qsizetype>(array.size() - limit, 0); i < array.size(); ++i)
        events_.append(array.at(i).toObject());
}

void ProductEventQueue::forget()
{
    timer_->stop();
    flushAtMs_.reset();
    events_.clear();
    const auto settings = Preferences::settings();
    settings->remove(installKey);
    settings->remove(unsentKey);
}

#include "moc_ProductEventQueue.cpp"
