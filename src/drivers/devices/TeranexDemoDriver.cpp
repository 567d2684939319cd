#include "drivers/devices/TeranexDemoDriver.h"

#include "core/RouterState.h"

#include <cmath>

namespace {

using Block = std::pair<const char *, QMap<QString, QString>>;

QMap<QString, QString> same(const QStringList &keys, const QString &value)
{
    QMap<QString, QString> pairs;
    for (const QString &key : keys)
        pairs.insert(key, value);
    return pairs;
}

QMap<QString, QString> joined(QMap<QString, QString> a, const QMap<QString, QString> &b)
{
    a.insert(b);
    return a;
}

const QList<Block> &seed()
{
    static const QList<Block> blocks{
        {"TERANEX DEVICE",
         {{"Model name", "Teranex AV2 (demo)"},
          {"Software Version", "0xd3098e42"},
          {"FPGA Version", "0x1f"},
          {"Panel lock", "false"},
          {"Remote lock", "false"}}},
        {"VIDEO INPUT",
         {{"Auto detection enabled", "true"},
          {"Video source", "SDI A"},
          {"Audio source", "Embedded"},
          {"Signal present", "true"},
          {"Timecode present", "VITC"},
          {"Closed captioning present", "None"},
          {"Optical module present", "false"},
          {"Video pixel format", "YCbCr422"},
          {"Wide SD aspect", "false"}}},
        {"VIDEO OUTPUT",
         {{"Video mode", "1080p59.94"},
          {"Aspect ratio", "Anamorphic"},
          {"Output sdi mode", "LevelA"},
          {"Analog output", "Component"},
          {"Output option", "Black"},
          {"Still frame present", "false"},
          {"Video pixel format", "YCbCr422"}}},
        {"VIDEO PROC AMP", same({"Gain", "Black", "Saturation", "Hue", "RY", "BY", "Sharp"}, "0")},
        {"VIDEO ADJUST",
         joined(joined(same({"Green", "Blue"}, "0"), same({"Luma low", "Chroma low"}, "4")),
                joined(same({"Luma high", "Chroma high"}, "1019"), {{"Red", "-2"}}))},
        {"NOISE REDUCTION",
         joined(same({"Enabled", "Split screen", "Red overlay"}, "false"), {{"Bias", "0"}})},
        {"TEST PATTERN",
         {{"Output", "Black"},
          {"No signal", "Black"},
          {"Test tone", "None"},
          {"Motion", "true"},
          {"Horizontal Rate", "2"}}},
        {"VIDEO ADVANCED",
         {{"Clean cadence", "false"},
          {"Scenecut detect", "true"},
          {"AntiAlias", "false"},
          {"RP177", "true"},
          {"Source type", "Auto"},
          {"FRC aperture", "0"},
          {"Processing", "Highest Quality"}}},
        {"GENLOCK",
         {{"Type", "External"},
          {"Gen reference", "Blackburst"},
          {"Line offset", "1"},
          {"Pixel offset", "0"},
          {"Signal locked", "true"}}},
        {"PRESET",
         {{"PresetName0", "Studio A"},
          {"PresetName1", "Studio B"},
          {"PresetName2", "OB Truck"},
          {"PresetName3", "Preset 4"},
          {"PresetName4", "Preset 5"},
          {"PresetName5", "Preset 6"}}},
    };
    return blocks;
}

const QString audio = QStringLiteral("AUDIO");

QString outputKey(int output)
{
    return QStringLiteral("AudioOut") + QString::number(output);
}

QString inputValue(int source)
{
    return QStringLiteral("AudioIn") + QString::number(qint64(source) + 1);
}

} // namespace

TeranexDemoDriver::TeranexDemoDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
{ }

QCoro::Task<> TeranexDemoDriver::connect()
{
    report(DriverEvent::Status{QStringLiteral("Starting the demo converter…")});
    config_ = {};
    for (const Block &block : seed())
        config_.merge(QLatin1String(block.first), block.second);
    routing_.clear();
    for (int output = 0; output < 16; ++output) {
        routing_.insert(output, output);
        config_.merge(audio, {{outputKey(output), inputValue(output)}});
    }
    connected_ = !finished_;
    report(DriverEvent::Connected{state()});
    report(DriverEvent::ConfigurationChanged{config_.values});
    co_return;
}

QCoro::Task<> TeranexDemoDriver::disconnect()
{
    connected_ = false;
    finished_ = true;
    co_return;
}

DriverResult TeranexDemoDriver::take(int source, int destination, int)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    routing_.insert(destination, source);
    config_.merge(audio, {{outputKey(destination), inputValue(source)}});
    report(DriverEvent::RouteChanged{0, destination, source});
    co_return {};
}

DriverResult TeranexDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    QMap<QString, QString> echo;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString block = it.key().left(slash);
        const QString key = it.key().mid(slash + 1);
        const QString stored = clamp(block, key, it.value());
        config_.merge(block, {{key, stored}});
        echo.insert(it.key(), stored);
    }
    if (!echo.isEmpty())
        report(DriverEvent::ConfigurationChanged{echo});
    co_return {};
}

QString TeranexDemoDriver::clamp(const QString &block, const QString &key, const QString &value)
{
    for (const auto *table : {&TeranexConfig::procAmpControls(), &TeranexConfig::colorControls(),
                              &TeranexConfig::noiseControls()}) {
        for (const TeranexConfig::Control &control : *table) {
            if (control.block != block || control.key != key)
                continue;
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok || std::isnan(number))
                return value;
            return QString::number(qint64(std::trunc(std::clamp(number, control.lower, control.upper))));
        }
    }
    return value;
}

RouterState TeranexDemoDriver::state() const
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = config_.string(QStringLiteral("TERANEX DEVICE"), QStringLiteral("Model name"));
    state.vendor = RouterVendor::simulator;
    for (int i = 0; i < 16; ++i) {
        state.sources.append(
            Port{i, PortKind::source, QStringLiteral("In ") + QString::number(i + 1), std::nullopt});
        state.destinations.append(
            Port{i, PortKind::destination, QStringLiteral("Out ") + QString::number(i + 1), std::nullopt});
    }
    for (auto it = routing_.cbegin(); it != routing_.cend(); ++it)
        state.routing.set(0, it.key(), it.value());
    state.levels = {RouterLevel{0, QStringLiteral("Audio"), LevelKind::audio}};
    return state;
}

void TeranexDemoDriver::report(const RouterDriverEvent &event)
{
    if (!finished_)
        Q_EMIT this->event(event);
}

#include "moc_TeranexDemoDriver.cpp"
