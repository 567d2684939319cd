#include "reports/Analytics.h"

#include "ShellConfig.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/HttpBounds.h"
#include "core/HttpIntake.h"
#include "core/Preferences.h"
#include "core/RunDetached.h"
#include "reports/AppIdentity.h"
#include "reports/ProductEventQueue.h"
#include "reports/ReportUploader.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaType>
#include <QUuid>

namespace {
const QString optOutKey = QStringLiteral("analyticsOptOut");
const QString versionKey = QStringLiteral("analyticsDisclosureVersion");
const QString acknowledgedKey = QStringLiteral("analyticsDisclosureAcknowledged");
constexpr qsizetype pendingLimit = 32;
constexpr qint64 heartbeatMs = 600'000;
constexpr qint64 screenRepeatMs = 2000;
constexpr int webTimeoutMs = 15'000;

QCoro::Task<> forget(HttpIntake &network, HttpRequest request)
{
    co_await network.send(std::move(request));
}
constexpr qsizetype longestFeedbackText = 40;

// A stored value of another type reads as absent.
bool storedFlag(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

int storedNumber(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    const int type = value.typeId();
    const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
    return number ? value.toInt() : 0;
}

bool keptInFeedback(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    case QMetaType::QString:
        return value.toString().size() <= longestFeedbackText;
    default:
        return false;
    }
}
} // namespace

Analytics::Analytics(QObject *parent)
    : QObject(parent)
    , settings_(buildSettings())
    , sessionID_(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower())
    , launchDate_(Clock::now())
    , network_(new HttpIntake(this))
    , product_(std::make_unique<ProductEventQueue>(*this, *network_))
{
    // Events and batches go to the configured services only, never on to where an answer points,
    // and keep no cookie: the intake follows and keeps none.
    reload();
}

Analytics::~Analytics() = default;

Analytics &Analytics::shared()
{
    static Analytics *const instance = new Analytics;
    return *instance;
}

Analytics::Settings Analytics::buildSettings()
{
    const auto secure = [](const char *base, const char *path) {
        return ReportUploader::endpointFrom(QString::fromUtf8(base), QString::fromLatin1(path));
    };
    return {secure(ShellConfig::webAnalyticsEndpoint, "/api/send"),
            QString::fromUtf8(ShellConfig::webAnalyticsSite),
            QString::fromUtf8(ShellConfig::webAnalyticsHost),
            secure(ShellConfig::productAnalyticsEndpoint, "/batch/"),
            QString::fromUtf8(ShellConfig::analyticsKey)};
}

void Analytics::setSettings(const Settings &settings)
{
    settings_ = settings;
}

void Analytics::reload()
{
    const auto settings = Preferences::settings();
    enabled_ = !storedFlag(*settings, optOutKey);
    disclosureVersion_ =
        std::max(storedNumber(*settings, versionKey), storedFlag(*settings, acknowledgedKey) ? 1 : 0);
    Q_EMIT changed();
}

std::optional<QString> Analytics::configuredProductKey() const
{
    const QString key = settings_.productKey.trimmed();
    // The service's keys begin with this prefix; anything else is no key of its.
    if (key.size() <= 4 || !key.startsWith(u"phc_"))
        return std::nullopt;
    return key;
}

int Analytics::currentDisclosureVersion()
{
    return shared().configuredProductKey() ? 3 : 1;
}

void Analytics::setEnabled(bool enabled)
{
    Preferences::settings()->setValue(optOutKey, !enabled);
    const bool changedValue = enabled != enabled_;
    enabled_ = enabled;
    if (!enabled) {
        product_->forget();
        lastScreen_.reset();
    }
    if (changedValue)
        Q_EMIT changed();
}

void Analytics::acknowledgeDisclosure()
{
    const int required = configuredProductKey() ? 3 : 1;
    if (disclosureVersion_ >= required)
        return;
    const int previous = disclosureVersion_;
    const auto settings = Preferences::settings();
    settings->setValue(acknowledgedKey, true);
    settings->setValue(versionKey, required);
    disclosureVersion_ = required;
    Q_EMIT changed();
    if (previous < 1) {
        const QList<Pending> waiting = std::exchange(pending_, {});
        for (const Pending &event : waiting) {
            if (enabled_)
                transmit(event.name, event.url, event.data);
        }
    }
    product_->scheduleFlush(5);
}

void Analytics::start()
{
    if (!enabled_)
        return;
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { product_->saveUnsent(); });
    product_->restoreUnsent();
    send(QStringLiteral("app_launch"), QStringLiteral("/app/launch"),
         {{QStringLiteral("version"), appVersion()}, {QStringLiteral("platform"), QStringLiteral("Linux")}});
    product_->scheduleFlush(10);
    heartbeat_ = new ClockTimer(heartbeatMs, ClockTimer::Kind::repeating, this);
    connect(heartbeat_, &ClockTimer::timeout, this, &Analytics::beat);
    heartbeat_->start();
}

void Analytics::beat()
{
    QVariantMap data{{QStringLiteral("minutes_open"), qint64(launchDate_.secsTo(Clock::now()) / 60)}};
    if (takeCount > 0)
        data.insert(QStringLiteral("takes"), takeCount);
    if (salvoCount > 0)
        data.insert(QStringLiteral("salvo_fires"), salvoCount);
    send(QStringLiteral("heartbeat"), QStringLiteral("/app/heartbeat"), data);
    takeCount = 0;
    salvoCount = 0;
}

void Analytics::connected(const QString &vendorName)
{
    send(QStringLiteral("connect"), QStringLiteral("/app/connect"), {{QStringLiteral("vendor"), vendorName}});
}

void Analytics::feedbackEvent(const QString &name, const QVariantMap &data)
{
    QVariantMap kept;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (keptInFeedback(it.value()))
            kept.insert(it.key(), it.value());
    }
    send(name, QStringLiteral("/app/feedback"), kept);
}

void Analytics::screen(const QString &name, const QVariantMap &properties)
{
    if (!enabled_ || !configuredProductKey())
        return;
    const qint64 now = Clock::monotonicMs();
    if (lastScreen_ && lastScreen_->first == name && now - lastScreen_->second < screenRepeatMs)
        return;
    lastScreen_ = {name, now};
    QVariantMap data = properties;
    data.insert(QStringLiteral("$screen_name"), name);
    product_->enqueue(QStringLiteral("$screen"), data, Clock::now());
}

void Analytics::send(const QString &name, const QString &url, const QVariantMap &data)
{
    if (!enabled_)
        return;
    product_->enqueue(name, data, Clock::now());
    if (disclosureVersion_ >= 1) {
        transmit(name, url, data);
        return;
    }
    pending_.append({name, url, data});
    if (pending_.size() > pendingLimit)
        pending_.removeFirst();
}

void Analytics::transmit(const QString &name, const QString &url, const QVariantMap &data)
{
    if (!settings_.web)
        return;
    QJsonObject payload{{QStringLiteral("website"), settings_.website},
                        {QStringLiteral("hostname"), settings_.hostname},
                        {QStringLiteral("language"), QLocale().name()},
                        {QStringLiteral("screen"), screenSize()},
                        {QStringLiteral("title"), QStringLiteral("Vantrel")},
                        {QStringLiteral("url"), url},
                        {QStringLiteral("name"), name}};
    if (!data.isEmpty())
        payload.insert(u"data", QJsonObject::fromVariantMap(data));
    HttpRequest request;
    request.url = *settings_.web;
    request.method = QByteArrayLiteral("POST");
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("User-Agent"), userAgent().toUtf8()}};
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("event")},
                                             {QStringLiteral("payload"), payload}})
                       .toJson(QJsonDocument::Compact);
    request.bodyLimit = HttpBounds::analyticsAnswer;
    request.timeoutMs = webTimeoutMs;
    // The answer is not read: a lost event is simply lost.
    runDetached(forget(*network_, std::move(request)));
}

QString Analytics::appVersion()
{
    return AppIdentity::version();
}

QString Analytics::osVersion()
{
    const QStringList parts = AppIdentity::osVersion().split(u'.');
    return parts.mid(0, 2).join(u'.');
}

QString Analytics::userAgent()
{
    static const QString agent = QStringLiteral("Mozilla/5.0 (X11; Linux ") + AppIdentity::architecture() +
        QStringLiteral(") Vantrel/") + AppIdentity::version() + QStringLiteral(" Safari/537.36");
    return agent;
}

#include "moc_Analytics.cpp"
