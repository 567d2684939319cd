#include "drivers/switcher/SuperSourceDemoDriver.h"

#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "drivers/switcher/ATEMConfig.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceLookWrite.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"
#include "drivers/switcher/supersource/SuperSourceTween.h"

#include <QPointer>

#include <algorithm>

namespace {

SuperSourceBox placed(std::optional<qint64> source, qint64 x, qint64 y, qint64 size, bool enabled = true)
{
    SuperSourceBox box;
    box.enabled = enabled;
    box.source = source;
    box.x = x;
    box.y = y;
    box.size = size;
    return box;
}

QList<QList<SuperSourceBox>> initialBoxes()
{
    return {
        {placed(1, -760, 420, 480), placed(2, 760, 420, 480), placed(3, -760, -420, 480),
         placed(4, 760, -420, 480)},
        {placed(5, -800, 0, 500), placed(6, 800, 0, 500), placed(std::nullopt, 0, 0, 500, false),
         placed(std::nullopt, 0, 0, 500, false)},
    };
}

struct FillSource {
    int id;
    const char *label;
};

constexpr FillSource fillSources[] = {
    {1, "Camera 1"}, {2, "Camera 2"}, {3, "Camera 3"}, {4, "Camera 4"}, {5, "Camera 5"},
    {6, "Camera 6"}, {7, "Camera 7"}, {8, "Camera 8"}, {0, "Black"},    {1000, "Colour Bars"},
};

std::unexpected<DriverError> unsupported(const char *what)
{
    return std::unexpected(DriverError::unsupported(QString::fromUtf8(what)));
}

} // namespace

SuperSourceDemoDriver::SuperSourceDemoDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
    , boxesBySuperSource_(initialBoxes())
    , art_{0, 0, 0, true, 0, 0, false}
{
    border_.luma = 1000;
}

SuperSourceDemoDriver::~SuperSourceDemoDriver()
{
    if (recallTask_)
        recallTask_->cancel();
}

void SuperSourceDemoDriver::report(const RouterDriverEvent &news)
{
    if (!finished_)
        Q_EMIT event(news);
}

void SuperSourceDemoDriver::publishBoxes()
{
    for (qsizetype s = 0; s < boxesBySuperSource_.size(); ++s) {
        for (qsizetype b = 0; b < boxesBySuperSource_[s].size(); ++b)
            config_.insert(ATEMConfig::superSourceBoxKey(int(s), int(b)),
                           boxesBySuperSource_[s][b].wireDescription());
    }
    config_.insert(QStringLiteral("ssrc.count"), QStringLiteral("2"));
    config_.insert(QStringLiteral("ssrc.box.count"), QStringLiteral("4"));
    config_.insert(QStringLiteral("ssrc.0.inputid"), QStringLiteral("6000"));
    config_.insert(QStringLiteral("ssrc.0.onprogram"), QStringLiteral("0"));
    config_.insert(QStringLiteral("ssrc.0.art"), art_.wireDescription());
    config_.insert(QStringLiteral("ssrc.0.border"), border_.wireDescription());
    config_.insert(QStringLiteral("device.model"), QStringLiteral("ATEM 4 M/E Constellation HD (demo)"));
    config_.insert(QStringLiteral("device.protocol"), QStringLiteral("2.30"));
    report(DriverEvent::ConfigurationChanged{config_});
}

RouterState SuperSourceDemoDriver::routingState() const
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = modelName;
    state.vendor = RouterVendor::atemSuperSource;
    for (const FillSource &source : fillSources)
        state.sources.append(Port{source.id, PortKind::source, QString::fromLatin1(source.label), source.id});
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    return state;
}

QCoro::Task<> SuperSourceDemoDriver::connect()
{
    publishBoxes();
    report(DriverEvent::Connected{routingState()});
    report(DriverEvent::ConfigurationChanged{config_});
    co_return;
}

QCoro::Task<> SuperSourceDemoDriver::disconnect()
{
    if (recallTask_)
        recallTask_->cancel();
    recallTask_.reset();
    finished_ = true;
    co_return;
}

DriverResult SuperSourceDemoDriver::take(int, int, int)
{
    co_return unsupported("A SuperSource has no crosspoints");
}

DriverResult SuperSourceDemoDriver::takeAll(QList<Route> routes)
{
    if (routes.isEmpty())
        co_return {};
    co_return unsupported("A SuperSource has no crosspoints");
}

DriverResult SuperSourceDemoDriver::setLock(int, int, bool)
{
    co_return unsupported("A SuperSource has no crosspoints to lock");
}

DriverResult SuperSourceDemoDriver::setLabel(QString, int, PortKind)
{
    co_return unsupported("A SuperSource has no port labels");
}

DriverResult SuperSourceDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (auto applied = apply(it.key(), it.value()); !applied)
            co_return applied;
    }
    co_return {};
}

std::expected<void, DriverError> SuperSourceDemoDriver::apply(const QString &key, const QString &value)
{
    if (key == QLatin1String("ssrc.setlook"))
        return setLook(value);
    if (key == QLatin1String("ssrc.setbox"))
        return setBox(value);
    if (key == QLatin1String("ssrc.recall"))
        return recall(value);
    return unsupported("That setting");
}

std::expected<void, DriverError> SuperSourceDemoDriver::setLook(const QString &value)
{
    const auto look = SuperSourceLookWrite::fromJsonString(value);
    if (!look)
        return unsupported("That look");
    if (look->art)
        art_ = SuperSourceArt::merge(*look->art, art_, look->artMask);
    if (look->border)
        border_ = SuperSourceBorder::merge(*look->border, border_, look->borderMask);
    publishBoxes();
    return {};
}

std::expected<void, DriverError> SuperSourceDemoDriver::setBox(const QString &value)
{
    const auto write = SuperSourceBoxWrite::fromJsonString(value);
    if (!write || write->superSource < 0 || write->superSource >= boxesBySuperSource_.size())
        return unsupported("That box");
    QList<SuperSourceBox> &boxes = boxesBySuperSource_[write->superSource];
    if (write->index < 0 || write->index >= boxes.size())
        return unsupported("That box");
    boxes[write->index] = SuperSourceBox::merge(write->box, boxes[write->index], write->mask);
    publishBoxes();
    return {};
}

std::expected<void, DriverError> SuperSourceDemoDriver::recall(const QString &value)
{
    const auto document = SuperSourceRecall::fromJsonString(value);
    if (!document)
        return unsupported("That setting");
    if (recallTask_)
        recallTask_->cancel();
    recallTask_.reset();
    if (document->art)
        art_ = *document->art;
    if (document->border)
        border_ = *document->border;
    const int s = document->superSource >= 0 && document->superSource < boxesBySuperSource_.size()
        ? int(document->superSource)
        : 0;
    QList<QList<SuperSourceBox>> steps =
        SuperSourceTween::steps(boxesBySuperSource_[s], document->boxes, document->animation);
    if (steps.isEmpty())
        return {};
    recallTask_ = CancelToken();
    runDetached(
        runRecall(s, std::move(steps), std::max<qint64>(0, document->animation.intervalMs()), *recallTask_));
    return {};
}

QCoro::Task<> SuperSourceDemoDriver::runRecall(int superSource, QList<QList<SuperSourceBox>> steps,
                                               qint64 intervalMs, CancelToken token)
{
    QPointer<SuperSourceDemoDriver> self(this);
    applyStep(superSource, steps.first());
    for (qsizetype k = 1; k < steps.size(); ++k) {
        co_await sleepFor(intervalMs, token);
        if (token.isCancelled() || !self)
            co_return;
        applyStep(superSource, steps[k]);
    }
}

void SuperSourceDemoDriver::applyStep(int superSource, const QList<SuperSourceBox> &step)
{
    QList<SuperSourceBox> &boxes = boxesBySuperSource_[superSource];
    for (qsizetype j = 0; j < step.size() && j < boxes.size(); ++j)
        boxes[j] = step[j];
    publishBoxes();
}

#include "moc_SuperSourceDemoDriver.cpp"
