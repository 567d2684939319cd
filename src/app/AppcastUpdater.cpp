/*
 * Runs update checks one at a time and decides what the operator is told. The timer and the
 * operator both enter through start(), which creates a LiveFeedChecker. Its finished signal leads
 * to finish(), which compares the installed version with the live one and hands the message to the
 * report. While checker_ is set a check is running, and a further request joins it instead of
 * starting a second.
 */
#include "app/AppcastUpdater.h"

#include "ShellConfig.h"
#include "app/LiveFeedChecker.h"
#include "app/UpdateReport.h"
#include "app/VersionOrder.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "reports/AppIdentity.h"
#include "ui/design/Prefs.h"

#include <utility>

namespace {
const QString automaticKey = QStringLiteral("updateChecksAutomatically");
const QString lastCheckKey = QStringLiteral("updateLastCheckDate");
} // namespace

AppcastUpdater::AppcastUpdater(QUrl feedUrl, QObject *parent)
    : Updater(parent)
    , feedUrl_(std::move(feedUrl))
    , timer_(new ClockTimer(defaultIntervalSeconds * 1000, ClockTimer::Kind::repeating, this))
    , report_(new UpdateReport(this))
{
    // The timer keeps running with automatic checks off. The preference is read at each tick, so
    // switching it takes effect without restarting anything.
    connect(timer_, &ClockTimer::timeout, this, [this] {
        if (automaticallyChecks())
            checkForUpdatesInBackground();
    });
    timer_->start();
}

AppcastUpdater::~AppcastUpdater() = default;

bool AppcastUpdater::automaticallyChecks() const
{
    return Prefs::shared().flag(automaticKey, true);
}

void AppcastUpdater::setAutomaticallyChecks(bool on)
{
    Prefs::shared().setFlag(automaticKey, on);
}

void AppcastUpdater::setCheckInterval(qint64 seconds)
{
    // Intervals below a minute are raised to one: 10 seconds becomes 60, set as 60000
    // milliseconds.
    timer_->setInterval(std::max<qint64>(seconds, 60) * 1000);
}

std::optional<QDateTime> AppcastUpdater::lastCheckDate() const
{
    // Stored text that is not an ISO date gives an invalid QDateTime, which is reported as no
    // date.
    const QDateTime date = QDateTime::fromString(Prefs::shared().text(lastCheckKey, QString()), Qt::ISODate);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

void AppcastUpdater::checkForUpdates()
{
    start(true);
}

void AppcastUpdater::checkForUpdatesInBackground()
{
    start(false);
}

void AppcastUpdater::start(bool userInitiated)
{
    if (checker_) {
        // The check under way answers this one too: its outcome is shown whatever it is.
        userWaiting_ = userWaiting_ || userInitiated;
        return;
    }
    checker_ = new LiveFeedChecker(feedUrl_, this);
    connect(checker_, &LiveFeedChecker::finished, this, [this, userInitiated] { finish(userInitiated); });
    // Emitted once checker_ is set, so a listener that asks canCheckForUpdates() already gets
    // false.
    Q_EMIT canCheckChanged(false);
    checker_->check();
}

void AppcastUpdater::finish(bool userInitiated)
{
    userInitiated = userInitiated || std::exchange(userWaiting_, false);
    LiveFeedChecker *checker = checker_;
    // Released before canCheckChanged(true) goes out, so listeners see that a check is possible
    // and may start one. The local pointer stays usable for the rest of this method.
    checker_ = nullptr;
    // The checker is still emitting its finished signal here, so it must not be deleted directly.
    // Deletion waits for the event loop, which keeps liveBuild() readable below.
    checker->deleteLater();
    const std::optional<LiveFeedChecker::LiveBuild> build = checker->liveBuild();
    // Only a check that yielded a build moves the date; after a failure the previous one stands.
    if (build)
        Prefs::shared().setText(lastCheckKey, Clock::now().toString(Qt::ISODate));
    Q_EMIT canCheckChanged(true);
    const QString domain = QString::fromUtf8(ShellConfig::webDomain);
    // Without a live build the order is just a filler, and the branches that use it test `build`
    // first.
    const auto order =
        build ? VersionOrder::compare(AppIdentity::version(), build->version) : VersionOrder::Order::same;
    // Ascending means the installed version sorts before the live one, as with 2.4.0 installed and
    // 2.4.1 live. This is the one outcome a scheduled check reports; the branches below need a
    // request from the operator, so being up to date or offline stays quiet in the background.
    if (build && order == VersionOrder::Order::ascending)
        report_->show(QStringLiteral("A newer build is live."),
                      QStringLiteral("Vantrel %1 is live on %2. Install it with your package manager.")
                          .arg(build->version, domain),
                      true,
                      userInitiated ? UpdateReport::Asked::byOperator : UpdateReport::Asked::bySchedule);
    else if (userInitiated && build && order == VersionOrder::Order::descending)
        report_->show(QStringLiteral("This install is ahead of the public feed."),
                      QStringLiteral("Vantrel %1 is live on %2.").arg(build->version, domain), false,
                      UpdateReport::Asked::byOperator);
    else if (userInitiated && build)
        report_->show(
            QStringLiteral("You're running the live build."),
            QStringLiteral("Vantrel %1 is the build live on %2.").arg(AppIdentity::version(), domain), false,
            UpdateReport::Asked::byOperator);
    else if (userInitiated)
        report_->show(QStringLiteral("Couldn't reach %1").arg(domain),
                      QStringLiteral("Couldn't reach %1 — live build unknown.").arg(domain), false,
                      UpdateReport::Asked::byOperator);
}

#include "moc_AppcastUpdater.cpp"
