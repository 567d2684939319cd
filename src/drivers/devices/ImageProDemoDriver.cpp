#include "drivers/devices/ImageProDemoDriver.h"

#include "core/RouterState.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Map = ImageProConfig::Map;

#define DEMO_MAC "00:0e:d6:4a:21:7c"

// Replies as a processor gives them, in the order they are seeded.
const std::pair<const char *, Map (*)(const QJsonValue &)> cannedReplies[] = {
    {R"({"jsonrpc":"2.0","id":"1","result":{"success":0,"response":{"System":{"id":")" DEMO_MAC
     R"(","MacAddress":")" DEMO_MAC R"(","AutoTake":0,"FrameCollection":{"Frame":{"id":")" DEMO_MAC
     R"(","Name":"ImagePRO-4K","FrameTypeName":"ImagePRO-4K","Version":"9.2.6318","OSVersion":"3.1.5",)"
     R"("Contact":"","Enet":{"IP":"192.0.2.40","DhcpModeName":"Static","MacAddress":")" DEMO_MAC R"("},)"
     R"("Slot":[{"Card":{"CardTypeLabel":"Unknown","CardStatusLabel":"Not Installed"}},)"
     R"({"Card":{"CardTypeLabel":"Tri-combo Input","CardStatusLabel":"Ready"}},)"
     R"({"Card":{"CardTypeLabel":"Tri-combo Output","CardStatusLabel":"Ready"}}]}}}}}})",
     &ImageProConfig::flattenFrameSettings},
    {R"({"jsonrpc":"2.0","id":"1","result":{"success":0,"response":{")" DEMO_MAC
     R"(":{"PowerSupply1Status":3,"PowerSupply2Status":0}}}})",
     &ImageProConfig::flattenPowerStatus},
    {R"({"jsonrpc":"2.0","id":"1","result":{"success":0,"response":[)"
     R"({"id":0,"Name":"DPInput1","SyncStatus":"None","VideoStatus":"No Sync","Format":"1920x1080p @59.94"},)"
     R"({"id":1,"Name":"HDMIInput2","SyncStatus":"None","VideoStatus":"No Sync","Format":"1920x1080p @59.94"},)"
     R"({"id":6,"Name":"StillInput7","SyncStatus":"None","VideoStatus":"Invalid","Format":"1920x1080p @59.94"},)"
     R"({"id":7,"Name":"StillInput8","SyncStatus":"None","VideoStatus":"Invalid","Format":"1920x1080p @59.94"},)"
     R"({"id":8,"Name":"StillInput9","SyncStatus":"Good","VideoStatus":"Invalid","Format":"1920x1080p @59.94"},)"
     R"({"id":9,"Name":"StillInput10","SyncStatus":"Good","VideoStatus":"Invalid","Format":"1920x1080p @59.94"},)"
     R"({"id":2,"Name":"SDIInput3","SyncStatus":"Good","VideoStatus":"Valid","Format":"1920x1080p @59.94"}]}})",
     &ImageProConfig::flattenInputs},
    {R"({"jsonrpc":"2.0","id":"1","result":{"success":0,"response":[{"id":0,"Name":"DPInput1-1"},)"
     R"({"id":1,"Name":"HDMIInput2-2"},{"id":6,"Name":"StillInput7-7"},{"id":7,"Name":"StillInput8-8"},)"
     R"({"id":8,"Name":"StillInput9-9"},{"id":9,"Name":"StillInput10-10"},{"id":10,"Name":"Matte"},)"
     R"({"id":11,"Name":"Logo"},{"id":2,"Name":"SDIInput3-3"}]}})",
     &ImageProConfig::flattenSources},
    {R"({"jsonrpc":"2.0","id":"1","result":{"success":0,"response":[)"
     R"({"id":0,"Name":"DPOutput1","Format":"1920x1080p @59.94"},)"
     R"({"id":1,"Name":"HDMIOutput2","Format":"1920x1080p @59.94"},)"
     R"({"id":2,"Name":"SDIOutput3","Format":"3840x2160p 12G @59.94"},)"
     R"({"id":3,"Name":"SDIOutput4","Format":"1920x1080p @59.94"},)"
     R"({"id":4,"Name":"SDIOutput5","Format":"1920x1080p @59.94"},)"
     R"({"id":5,"Name":"SDIOutput6","Format":"1920x1080p @59.94"}]}})",
     &ImageProConfig::flattenOutputs},
    {R"({"jsonrpc":"2.0","id":"1","result":{"success":0,"response":{"ScreenDestination":[],)"
     R"("SuperDestination":[],"SuperAux":[],"AuxDestination":[{"id":0,"Name":"ChannelA","FrzMode":0},)"
     R"({"id":1,"Name":"ChannelB","FrzMode":0}]}}})",
     &ImageProConfig::flattenDestinations},
    {R"({"jsonrpc":"2.0","id":"1","result":{"success":0,"response":[)"
     R"({"id":0,"Name":"Preset 1.00","presetSno":1,"LockMode":0},)"
     R"({"id":1,"Name":"Preset 2.00","presetSno":2,"LockMode":0}]}})",
     &ImageProConfig::flattenPresets},
};

#undef DEMO_MAC

std::optional<QJsonValue> payload(const char *line)
{
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(line)).object();
    const QJsonObject result = reply.value(QLatin1String("result")).toObject();
    const QJsonValue success = result.value(QLatin1String("success"));
    if (!success.isDouble() || success.toDouble() != 0 || !result.contains(QLatin1String("response")))
        return std::nullopt;
    return result.value(QLatin1String("response"));
}

DriverError refused(const QString &method, const QString &what)
{
    return DriverError::protocolError(method + QStringLiteral(" refused: no ") + what + QStringLiteral("."));
}

} // namespace

ImageProDemoDriver::ImageProDemoDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
{ }

Map ImageProDemoDriver::seedConfiguration()
{
    Map seeded;
    for (const auto &[line, flatten] : cannedReplies) {
        if (const std::optional<QJsonValue> response = payload(line))
            seeded.insert(flatten(*response));
    }
    return seeded;
}

QCoro::Task<> ImageProDemoDriver::connect()
{
    if (finished_)
        co_return;
    Q_EMIT event(DriverEvent::Status{QStringLiteral("Starting the demo ImagePRO-4K…")});
    config_ = seedConfiguration();
    connected_ = true;
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = QStringLiteral("ImagePRO-4K (demo)");
    state.vendor = RouterVendor::simulator;
    Q_EMIT event(DriverEvent::Connected{state});
    Q_EMIT event(DriverEvent::ConfigurationChanged{config_});
}

QCoro::Task<> ImageProDemoDriver::disconnect()
{
    connected_ = false;
    finished_ = true;
    co_return;
}

DriverResult ImageProDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    Map changes;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const ImageProConfig::CommandParse parsed = ImageProConfig::parseCommand(it.key(), it.value());
        if (const auto *rejected = std::get_if<ImageProConfig::Rejected>(&parsed))
            co_return std::unexpected(DriverError::protocolError(rejected->sentence));
        if (std::holds_alternative<ImageProConfig::NotCommand>(parsed))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("Setting ") + it.key()));
        const auto applied = apply(std::get<ImageProConfig::Command>(parsed));
        if (!applied)
            co_return std::unexpected(applied.error());
        changes.insert(*applied);
    }
    if (!changes.isEmpty() && !finished_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
    co_return {};
}

std::expected<Map, DriverError> ImageProDemoDriver::apply(const ImageProConfig::Command &command)
{
    const ImageProConfig current{config_};
    const QList<qint64> auxes = current.intList(QStringLiteral("imagePro.aux.ids"));
    const auto noAux = [](const QString &method, qint64 aux) {
        return refused(method, QStringLiteral("Aux destination ") + QString::number(aux));
    };
    Map changed;
    if (const auto *source = std::get_if<ImageProConfig::SetSource>(&command)) {
        if (!auxes.contains(source->aux))
            return std::unexpected(noAux(QStringLiteral("changeAuxContent"), source->aux));
        const std::optional<QString> name = current.sourceName(source->source);
        if (!current.intList(QStringLiteral("imagePro.source.ids")).contains(source->source) || !name)
            return std::unexpected(refused(QStringLiteral("changeAuxContent"),
                                           QStringLiteral("source ") + QString::number(source->source)));
        changed.insert(ImageProConfig::Key::aux(source->aux, QStringLiteral("sent")), *name);
    } else if (const auto *freeze = std::get_if<ImageProConfig::SetFreeze>(&command)) {
        if (!auxes.contains(freeze->aux))
            return std::unexpected(noAux(QStringLiteral("freezeDestSource"), freeze->aux));
        changed.insert(ImageProConfig::Key::aux(freeze->aux, QStringLiteral("frzMode")),
                       freeze->on ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (const auto *pattern = std::get_if<ImageProConfig::SetTestPattern>(&command)) {
        if (!auxes.contains(pattern->aux))
            return std::unexpected(noAux(QStringLiteral("changeAuxContent"), pattern->aux));
        changed.insert(ImageProConfig::Key::aux(pattern->aux, QStringLiteral("patternSent")),
                       QString::number(pattern->index));
    } else if (const auto *recall = std::get_if<ImageProConfig::RecallPreset>(&command)) {
        const double wanted = *ImageProConfig::decimal(recall->sno);
        const QList<qint64> ids = current.intList(QStringLiteral("imagePro.preset.ids"));
        const bool known = std::any_of(ids.begin(), ids.end(), [&](qint64 id) {
            const std::optional<QString> sno = current.presetSno(id);
            return sno && ImageProConfig::decimal(*sno) == wanted;
        });
        if (!known)
            return std::unexpected(
                refused(QStringLiteral("activatePreset"), QStringLiteral("preset ") + recall->sno));
        changed.insert(QStringLiteral("imagePro.preset.sent"),
                       recall->sno + (recall->program ? QStringLiteral(":pgm") : QStringLiteral(":pvw")));
    }
    config_.insert(changed);
    return changed;
}

#include "moc_ImageProDemoDriver.cpp"
