#include "drivers/switcher/ATEMDemoDriver.h"

#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "drivers/switcher/ATEMConfig.h"

#include <QPointer>
#include <QStringList>

namespace {

struct DemoInput {
    int id;
    const char *name;
};

constexpr DemoInput demoInputs[] = {
    {0, "Black"},      {1, "CAM 1"},      {2, "CAM 2"},        {3, "CAM 3"},        {4, "CAM 4"},
    {5, "LAPTOP"},     {6, "VTR"},        {7, "GFX"},          {8, "REMOTE"},       {1000, "Color Bars"},
    {2001, "Color 1"}, {3010, "Media 1"}, {10010, "ME 1 PGM"}, {10011, "ME 1 PVW"},
};

const QString trueText = QStringLiteral("true");
const QString falseText = QStringLiteral("false");

QString flag(bool on)
{
    return on ? trueText : falseText;
}

void addMultiView(QMap<QString, QString> &config, int mv)
{
    config.insert(QStringLiteral("mv.") + QString::number(mv) + QStringLiteral(".layout"),
                  QStringLiteral("0"));
    config.insert(ATEMConfig::multiViewWindow(mv, 0), QStringLiteral("10010"));
    config.insert(ATEMConfig::multiViewWindow(mv, 1), QStringLiteral("10011"));
    for (int window = 2; window <= 9; ++window)
        config.insert(ATEMConfig::multiViewWindow(mv, window), QString::number(window - 1));
}

QMap<QString, QString> initialConfig()
{
    QMap<QString, QString> config{
        {QStringLiteral("me.count"), QStringLiteral("4")},
        {QStringLiteral("me.selected"), QStringLiteral("0")},
        {QStringLiteral("transition.style"), QStringLiteral("0")},
        {QStringLiteral("transition.next"), QStringLiteral("1")},
        {QStringLiteral("transition.preview"), falseText},
        {QStringLiteral("transition.position"), QStringLiteral("0")},
        {QStringLiteral("transition.active"), falseText},
        {QStringLiteral("transition.rate"), QStringLiteral("25")},
        {QStringLiteral("ftb.active"), falseText},
        {QStringLiteral("ftb.transitioning"), falseText},
        {QStringLiteral("usk.count"), QStringLiteral("4")},
        {QStringLiteral("dsk.count"), QStringLiteral("2")},
        {QStringLiteral("mv.count"), QStringLiteral("4")},
    };
    for (int style = 0; style <= 3; ++style)
        config.insert(ATEMConfig::rate(style), QStringLiteral("25"));
    const char *uskFills[] = {"1", "7", "1", "1"};
    for (int k = 1; k <= 4; ++k) {
        const QString prefix = QStringLiteral("usk.") + QString::number(k) + QLatin1Char('.');
        config.insert(prefix + QStringLiteral("type"), QStringLiteral("0"));
        config.insert(prefix + QStringLiteral("fill"), QString::fromLatin1(uskFills[k - 1]));
        config.insert(prefix + QStringLiteral("cut"), QStringLiteral("0"));
        config.insert(prefix + QStringLiteral("onair"), falseText);
    }
    for (int k = 1; k <= 2; ++k) {
        const QString prefix = QStringLiteral("dsk.") + QString::number(k) + QLatin1Char('.');
        config.insert(prefix + QStringLiteral("fill"), k == 1 ? QStringLiteral("7") : QStringLiteral("1"));
        config.insert(prefix + QStringLiteral("cut"), QStringLiteral("0"));
        config.insert(prefix + QStringLiteral("clip"), QStringLiteral("500"));
        config.insert(prefix + QStringLiteral("gain"), QStringLiteral("500"));
        config.insert(prefix + QStringLiteral("premultiplied"), flag(k == 1));
        config.insert(prefix + QStringLiteral("onair"), falseText);
        config.insert(prefix + QStringLiteral("tie"), falseText);
    }
    addMultiView(config, 0);
    return config;
}

// The integer value of a part, or `fallback` when it is none.
int integerOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

ATEMDemoDriver::ATEMDemoDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
    , config_(initialConfig())
{ }

ATEMDemoDriver::~ATEMDemoDriver()
{
    if (transition_)
        transition_->cancel();
}

void ATEMDemoDriver::report(const RouterDriverEvent &news)
{
    if (!finished_)
        Q_EMIT event(news);
}

int ATEMDemoDriver::me() const
{
    return integerOr(config_.value(QStringLiteral("me.selected")), 0);
}

std::map<int, int> ATEMDemoDriver::routing() const
{
    const auto sourceOn = [this](const std::map<int, int> &buses) {
        const auto found = buses.find(me());
        return found == buses.end() ? 0 : found->second;
    };
    std::map<int, int> result{{0, sourceOn(programByME_)}, {1, sourceOn(previewByME_)}};
    for (const auto &[aux, source] : aux_)
        result[aux + 2] = source;
    return result;
}

RouterState ATEMDemoDriver::routingState() const
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = modelName;
    state.vendor = RouterVendor::blackmagicATEM;
    for (const DemoInput &source : demoInputs)
        state.sources.append(Port{source.id, PortKind::source, QString::fromLatin1(source.name), source.id});
    const char *destinations[] = {"PROGRAM", "PREVIEW", "AUX 1", "AUX 2"};
    for (int index = 0; index < 4; ++index)
        state.destinations.append(
            Port{index, PortKind::destination, QString::fromLatin1(destinations[index]), std::nullopt});
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    for (const auto &[destination, source] : routing())
        state.routing.set(0, destination, source);
    return state;
}

void ATEMDemoDriver::noteTally()
{
    const std::map<int, int> now = routing();
    config_.insert(QStringLiteral("tally.program"), QString::number(now.at(0)));
    config_.insert(QStringLiteral("tally.preview"), QString::number(now.at(1)));
}

void ATEMDemoDriver::publishConfig()
{
    noteTally();
    report(DriverEvent::ConfigurationChanged{config_});
}

void ATEMDemoDriver::publish()
{
    for (const auto &[destination, source] : routing())
        report(DriverEvent::RouteChanged{0, destination, source});
    publishConfig();
}

void ATEMDemoDriver::swapBuses()
{
    const int selected = me();
    std::swap(programByME_[selected], previewByME_[selected]);
    publish();
}

QCoro::Task<> ATEMDemoDriver::connect()
{
    for (int mv = 1; mv <= 3; ++mv)
        addMultiView(config_, mv);
    report(DriverEvent::Connected{routingState()});
    publishConfig();
    co_return;
}

QCoro::Task<> ATEMDemoDriver::disconnect()
{
    if (transition_)
        transition_->cancel();
    transition_.reset();
    finished_ = true;
    co_return;
}

DriverResult ATEMDemoDriver::take(int source, int destination, int level)
{
    Q_UNUSED(level);
    if (destination == 0)
        programByME_[me()] = source;
    else if (destination == 1)
        previewByME_[me()] = source;
    else
        aux_[destination - 2] = source;
    publish();
    co_return {};
}

DriverResult ATEMDemoDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult ATEMDemoDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult ATEMDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (it.key() != QLatin1String("command"))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        const QString &value = it.value();
        if (value == QLatin1String("cut"))
            swapBuses();
        else if (value == QLatin1String("auto"))
            startAuto();
        else if (value == QLatin1String("ftb"))
            startFade();
        else if (!perform(value))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That command")));
    }
    co_return {};
}

void ATEMDemoDriver::startAuto()
{
    if (transition_)
        return;
    config_.insert(QStringLiteral("transition.active"), trueText);
    publishConfig();
    transition_ = CancelToken();
    runDetached(runAuto(*transition_));
}

QCoro::Task<> ATEMDemoDriver::runAuto(CancelToken token)
{
    QPointer<ATEMDemoDriver> self(this);
    co_await sleepFor(autoMs, token);
    if (!self || token.isCancelled())
        co_return;
    swapBuses();
    config_.insert(QStringLiteral("transition.active"), falseText);
    config_.insert(QStringLiteral("transition.position"), QStringLiteral("0"));
    publishConfig();
    transition_.reset();
}

void ATEMDemoDriver::startFade()
{
    if (config_.value(QStringLiteral("ftb.transitioning")) == trueText)
        return;
    const bool target = config_.value(QStringLiteral("ftb.active")) != trueText;
    config_.insert(QStringLiteral("ftb.transitioning"), trueText);
    publishConfig();
    runDetached(runFade(target));
}

QCoro::Task<> ATEMDemoDriver::runFade(bool target)
{
    QPointer<ATEMDemoDriver> self(this);
    co_await sleepFor(fadeMs);
    if (!self)
        co_return;
    config_.insert(QStringLiteral("ftb.active"), flag(target));
    config_.insert(QStringLiteral("ftb.transitioning"), falseText);
    publishConfig();
}

bool ATEMDemoDriver::perform(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    const QString &verb = parts[0];
    if (verb == QLatin1String("me")) {
        config_.insert(QStringLiteral("me.selected"), parts[1]);
        publish();
        return true;
    }
    if (verb == QLatin1String("macro")) {
        report(DriverEvent::Status{QStringLiteral("Macro ") + parts[1] + QStringLiteral(" ran.")});
        publishConfig();
        return true;
    }
    if (!performKeyerVerb(parts) && !performTransitionVerb(parts))
        return false;
    publishConfig();
    return true;
}

bool ATEMDemoDriver::performKeyerVerb(const QStringList &parts)
{
    const QString &verb = parts[0];
    if (verb == QLatin1String("mv")) {
        if (parts.size() < 4)
            return false;
        const QString mv = QString::number(integerOr(parts[1], 0));
        if (parts[2] == QLatin1String("layout")) {
            config_.insert(QStringLiteral("mv.") + mv + QStringLiteral(".layout"), parts[3]);
            return true;
        }
        if (parts[2] != QLatin1String("window") || parts.size() < 5)
            return false;
        config_.insert(ATEMConfig::multiViewWindow(mv.toInt(), integerOr(parts[3], 0)), parts[4]);
        return true;
    }
    const QString keyer = QString::number(integerOr(parts[1], 1));
    const auto key = [&keyer](const char *family, const char *field) -> QString {
        return QLatin1String(family) + QLatin1Char('.') + keyer + QLatin1Char('.') + QLatin1String(field);
    };
    if (verb == QLatin1String("dskauto")) {
        const QString onAir = key("dsk", "onair");
        config_.insert(onAir, flag(config_.value(onAir) != trueText));
        return true;
    }
    if (parts.size() < 3)
        return false;
    const QString &value = parts[2];
    const bool on = value == QLatin1String("on");
    static const QHash<QString, std::pair<const char *, const char *>> verbatim{
        {QStringLiteral("uskfill"), {"usk", "fill"}}, {QStringLiteral("uskcut"), {"usk", "cut"}},
        {QStringLiteral("dskfill"), {"dsk", "fill"}}, {QStringLiteral("dskcut"), {"dsk", "cut"}},
        {QStringLiteral("dskclip"), {"dsk", "clip"}}, {QStringLiteral("dskgain"), {"dsk", "gain"}},
    };
    static const QHash<QString, std::pair<const char *, const char *>> flags{
        {QStringLiteral("dsk"), {"dsk", "onair"}},
        {QStringLiteral("dsktie"), {"dsk", "tie"}},
        {QStringLiteral("usk"), {"usk", "onair"}},
        {QStringLiteral("dskpremul"), {"dsk", "premultiplied"}},
    };
    if (const auto found = verbatim.constFind(verb); found != verbatim.cend())
        config_.insert(key(found->first, found->second), value);
    else if (const auto flagged = flags.constFind(verb); flagged != flags.cend())
        config_.insert(key(flagged->first, flagged->second), flag(on));
    else if (verb == QLatin1String("usktype"))
        config_.insert(
            key("usk", "type"),
            QString::number(int(ATEMConfig::keyTypeNamed(value).value_or(ATEMConfig::KeyType::luma))));
    else
        return false;
    return true;
}

bool ATEMDemoDriver::performTransitionVerb(const QStringList &parts)
{
    const QString &verb = parts[0];
    const QString &value = parts[1];
    if (verb == QLatin1String("style")) {
        config_.insert(QStringLiteral("transition.style"),
                       QString::number(int(ATEMConfig::styleNamed(value).value_or(ATEMConfig::Style::mix))));
    } else if (verb == QLatin1String("next")) {
        config_.insert(QStringLiteral("transition.next"), value);
    } else if (verb == QLatin1String("prevtrans")) {
        config_.insert(QStringLiteral("transition.preview"), flag(value == QLatin1String("on")));
    } else if (verb == QLatin1String("tbar")) {
        config_.insert(QStringLiteral("transition.position"), value);
        if (integerOr(value, 0) >= 9999) {
            swapBuses();
            config_.insert(QStringLiteral("transition.position"), QStringLiteral("0"));
        }
    } else if (verb == QLatin1String("rate")) {
        if (parts.size() < 3)
            return false;
        bool ok = false;
        const uint style = value.toUInt(&ok);
        const int chosen = ok && style <= 4 ? int(style) : 0;
        config_.insert(ATEMConfig::rate(chosen), parts[2]);
        if (chosen == 0)
            config_.insert(QStringLiteral("transition.rate"), parts[2]);
    } else {
        return false;
    }
    return true;
}

#include "moc_ATEMDemoDriver.cpp"
