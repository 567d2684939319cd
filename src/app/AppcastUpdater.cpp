#include "app/AppcastUpdater.h"

#include "ShellConfig.h"
#include "app/LiveFeedChecker.h"
#include "app/VersionOrder.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "reports/AppIdentity.h"
#include "ui/design/Prefs.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace {
const QString automaticKey = QStringLiteral("updateChecksAutomatically");
const QString lastCheckKey = QStringLiteral("updateLastCheckDate");

void showReport(const QString &title, const QString &text, bool offerDownload)
{
    auto *box = new QMessageBox(QMessageBox::Information, title, title);
    box->setInformativeText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (offerDownload) {
        QPushButton *download = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        QObject::connect(download, &QPushButton::clicked, [] {
            QDesktopServices::openUrl(QUrl(QString::fromUtf8(ShellConfig::downloadPage)));
        });
        box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    } else {
        box->addButton(QMessageBox::Ok);
    }
    box->open();
}
} // namespace

AppcastUpdater::AppcastUpdater(QUrl feedUrl, QObject *parent)
    : Updater(parent)
    , feedUrl_(std::move(feedUrl))
    , timer_(new ClockTimer(defaultIntervalSeconds * 1000, ClockTimer::Kind::repeating, this))
    , report_(showReport)
{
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
    timer_->setInterval(std::max<qint64>(seconds, 60) * 1000);
}

std::optional<QDateTime> AppcastUpdater::lastCheckDate() const
{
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
    if (checker_)
        return;
    checker_ = new LiveFeedChecker(feedUrl_, this);
    connect(checker_, &LiveFeedChecker::finished, this, [this, userInitiated] { finish(userInitiated); });
    Q_EMIT canCheckChanged(false);
    checker_->check();
}

void AppcastUpdater::finish(bool userInitiated)
{
    LiveFeedChecker *checker = checker_;
    checker_ = nullptr;
    checker->deleteLater();
    const std::optional<LiveFeedChecker::LiveBuild> build = checker->liveBuild();
    if (build)
        Prefs::shared().setText(lastCheckKey, Clock::now().toString(Qt::ISODate));
    Q_EMIT canCheckChanged(true);
    const QString domain = QString::fromUtf8(ShellConfig::webDomain);
    const auto order =
        build ? VersionOrder::compare(AppIdentity::version(), build->version) : VersionOrder::Order::same;
    if (build && order == VersionOrder::Order::ascending)
        report_(QStringLiteral("A newer build is live."),
                QStringLiteral("Vantrel %1 is live on %2. Install it with your package manager.")
                    .arg(build->version, domain),
                true);
    else if (userInitiated && build && order == VersionOrder::Order::descending)
        report_(QStringLiteral("This install is ahead of the public feed."),
                QStringLiteral("Vantrel %1 is live on %2.").arg(build->version, domain), false);
    else if (userInitiated && build)
        report_(QStringLiteral("You're running the live build."),
                QStringLiteral("Vantrel %1 is the build live on %2.").arg(AppIdentity::version(), domain),
                false);
    else if (userInitiated)
        report_(QStringLiteral("Couldn't reach %1").arg(domain),
                QStringLiteral("Couldn't reach %1 — live build unknown.").arg(domain), false);
}

#include "moc_AppcastUpdater.cpp"
