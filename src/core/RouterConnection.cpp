#include "core/RouterConnection.h"

#include "core/HashCombine.h"
#include "core/JsonNumbers.h"
#include "core/ServerPassword.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Reads the record's keys one by one with the record's lenient rules. The first key whose value
// has the wrong type under a strict rule is remembered; the record then fails with that sentence.
class Decoder {
public:
    explicit Decoder(const QJsonObject &object)
        : object_(object)
    { }

    const QString &error() const { return error_; }

    // Missing or null gives the fallback; a value that is no text fails.
    QString string(const char *key, const QString &fallback = QString())
    {
        return optionalString(key).value_or(fallback);
    }

    // Missing or null gives the fallback and so does a value of any other type.
    QString lenientString(const char *key)
    {
        const QJsonValue value = object_.value(QLatin1StringView(key));
        return value.isString() ? value.toString() : QString();
    }

    std::optional<QString> optionalString(const char *key)
    {
        return keep(Json::optionalString(object_, QLatin1StringView(key)));
    }

    std::optional<double> optionalNumber(const char *key)
    {
        return keep(Json::optionalNumber(object_, QLatin1StringView(key)));
    }

    std::optional<qint64> optionalInteger(const char *key)
    {
        return keep(Json::optionalInteger(object_, QLatin1StringView(key)));
    }

    std::optional<int> optionalInt(const char *key)
    {
        return keep(Json::optionalInt(object_, QLatin1StringView(key)));
    }

    std::optional<QUuid> optionalUuid(const char *key)
    {
        return keep(Json::optionalUuid(object_, QLatin1StringView(key)));
    }

    // A whole number within the range, else none, whatever the value holds.
    std::optional<int> lenientInt(const char *key, int lowest, int highest)
    {
        const auto number = Json::integer(object_.value(QLatin1StringView(key)));
        if (!number || *number < lowest || *number > highest)
            return std::nullopt;
        return static_cast<int>(*number);
    }

    // A list whose elements all read, else the empty list.
    template <typename T>
    QList<T> lenientList(const char *key)
    {
        const QJsonValue value = object_.value(QLatin1StringView(key));
        if (!value.isArray())
            return {};
        QList<T> list;
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isObject())
                return {};
            auto item = T::fromJson(element.toObject());
            if (!item)
                return {};
            list.append(*item);
        }
        return list;
    }

private:
    template <typename T>
    std::optional<T> keep(const Json::Result<std::optional<T>> &result)
    {
        if (result)
            return *result;
        if (error_.isEmpty())
            error_ = result.error();
        return std::nullopt;
    }

    const QJsonObject &object_;
    QString error_;
};

int clampedSimulatorSize(const std::optional<qint64> &count)
{
    return static_cast<int>(std::clamp<qint64>(count.value_or(16), 1, 4096));
}

// The desk builds one row per button, so a file or an import never makes it build more than
// the stepper and the store allow.
std::optional<int> clampedCameraCount(const std::optional<int> &count)
{
    if (!count)
        return std::nullopt;
    return std::clamp(*count, 1, RouterConnection::controllerCameraCountLimit);
}

template <typename T>
QJsonArray jsonArray(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return array;
}

template <typename T>
void insertIfSet(QJsonObject &object, const char *key, const std::optional<T> &value)
{
    if (value)
        object.insert(QLatin1StringView(key), *value);
}

} // namespace

std::expected<RouterConnection, QString> RouterConnection::fromJson(const QJsonObject &object)
{
    Decoder in(object);
    RouterConnection record;
    record.id = in.optionalUuid("id").value_or(QUuid::createUuid());
    record.name = in.string("name", QStringLiteral("Router"));
    const QString vendorText = in.string("vendor");
    record.vendor = RouterVendors::fromRaw(vendorText).value_or(RouterVendor::blackmagicVideohub);
    record.host = in.string("host");
    const auto port = in.optionalInteger("port");
    record.port = port && *port >= 1 && *port <= 65535 ? static_cast<int>(*port)
                                                       : RouterVendors::standardPort(record.vendor);
    record.simSourceCount = clampedSimulatorSize(in.optionalInteger("simSourceCount"));
    record.simDestinationCount = clampedSimulatorSize(in.optionalInteger("simDestinationCount"));
    record.accentHue = in.optionalNumber("accentHue");
    record.simulates = RouterVendors::fromRaw(in.lenientString("simulates"));
    record.customTransportRaw = in.optionalString("customTransportRaw");
    record.cameraProfileName = in.optionalString("cameraProfileName");
    record.cameraModelName = in.optionalString("cameraModelName");
    record.hostCameraNumber = in.lenientInt("hostCameraNumber", 1, 200);
    record.controllerPollMillisecondsRaw = in.optionalInt("controllerPollMillisecondsRaw");
    record.controllerCameraCountRaw = clampedCameraCount(in.optionalInt("controllerCameraCountRaw"));
    record.levelCountRaw = in.lenientInt("levelCountRaw", 1, 32);
    record.cameras = in.lenientList<CameraEndpoint>("cameras");
    record.sonyProxyRoutes = in.lenientList<SonyProxyRoute>("sonyProxyRoutes");
    const QJsonValue panelProxy = object.value(QLatin1StringView("panelProxy"));
    if (panelProxy.isObject())
        record.panelProxy = PanelProxySettings::fromJson(panelProxy.toObject());
    record.transferSources = in.lenientList<TransferSource>("transferSources");
    record.transferServerURL = in.string("transferServerURL");
    const QJsonValue groupID = object.value(QLatin1StringView("transferGroupID"));
    if (const QUuid id = groupID.isString() ? Json::parseUuid(groupID.toString()) : QUuid(); !id.isNull())
        record.transferGroupID = id;
    record.transferUsername = in.string("transferUsername");
    record.controllerUsername = in.lenientString("controllerUsername");
    record.bonjourName = in.optionalString("bonjourName");
    record.bonjourType = in.optionalString("bonjourType");
    record.bonjourDomain = in.optionalString("bonjourDomain");
    record.hardwareID = in.optionalString("hardwareID");
    record.position = in.string("position");
    record.namedPrefix = in.string("namedPrefix");
    record.deckID = in.lenientInt("deckID", 1, 999);
    if (!in.error().isEmpty())
        return std::unexpected(in.error());
    return record;
}

QJsonObject RouterConnection::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), Json::uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("vendor"), RouterVendors::rawValue(vendor)},
        {QStringLiteral("host"), host},
        {QStringLiteral("port"), port},
        {QStringLiteral("simSourceCount"), simSourceCount},
        {QStringLiteral("simDestinationCount"), simDestinationCount},
    };
    insertIfSet(object, "accentHue", accentHue);
    if (simulates)
        object.insert(QStringLiteral("simulates"), RouterVendors::rawValue(*simulates));
    insertIfSet(object, "customTransportRaw", customTransportRaw);
    insertIfSet(object, "cameraProfileName", cameraProfileName);
    insertIfSet(object, "cameraModelName", cameraModelName);
    insertIfSet(object, "hostCameraNumber", hostCameraNumber);
    insertIfSet(object, "controllerPollMillisecondsRaw", controllerPollMillisecondsRaw);
    insertIfSet(object, "controllerCameraCountRaw", controllerCameraCountRaw);
    object.insert(QStringLiteral("cameras"), jsonArray(cameras));
    insertIfSet(object, "levelCountRaw", levelCountRaw);
    insertIfSet(object, "bonjourName", bonjourName);
    insertIfSet(object, "bonjourType", bonjourType);
    insertIfSet(object, "bonjourDomain", bonjourDomain);
    insertIfSet(object, "hardwareID", hardwareID);
    object.insert(QStringLiteral("sonyProxyRoutes"), jsonArray(sonyProxyRoutes));
    if (panelProxy)
        object.insert(QStringLiteral("panelProxy"), panelProxy->toJson());
    object.insert(QStringLiteral("transferSources"), jsonArray(transferSources));
    object.insert(QStringLiteral("transferUsername"), transferUsername);
    // Whatever path a record took here, the saved form never holds a password (it lives in the keyring).
    object.insert(QStringLiteral("transferServerURL"), ServerPassword::lift(transferServerURL).text);
    if (transferGroupID)
        object.insert(QStringLiteral("transferGroupID"), Json::uuidText(*transferGroupID));
    object.insert(QStringLiteral("controllerUsername"), controllerUsername);
    object.insert(QStringLiteral("position"), position);
    object.insert(QStringLiteral("namedPrefix"), namedPrefix);
    insertIfSet(object, "deckID", deckID);
    return object;
}

QList<CameraEndpoint> RouterConnection::cameraEndpoints() const
{
    const int hostNumber = hostCameraNumber.value_or(1);
    const auto stored = std::find_if(cameras.cbegin(), cameras.cend(), [hostNumber](const CameraEndpoint &c) {
        return c.number == hostNumber;
    });
    QList<CameraEndpoint> heads{CameraEndpoint{
        QUuid::createUuid(),
        hostNumber,
        stored != cameras.cend() ? stored->name : name,
        host,
        port,
        cameraProfileName,
        customTransportRaw,
    }};
    for (const CameraEndpoint &camera : cameras) {
        if (camera.number != hostNumber)
            heads.append(camera);
    }
    std::stable_sort(heads.begin(), heads.end(),
                     [](const CameraEndpoint &a, const CameraEndpoint &b) { return a.number < b.number; });
    return heads;
}

QString RouterConnection::typeLabel() const
{
    if (vendor != RouterVendor::simulator) {
        if (const auto model = describedModel())
            return model->label;
    }
    return RouterVendors::displayName(vendor);
}

std::optional<PTZModel> RouterConnection::describedModel() const
{
    if (RouterVendors::kind(effectiveVendor()) != DeviceKind::camera)
        return std::nullopt;
    if (auto model = PTZModel::named(cameraModelName))
        return model;
    return PTZModel::inferred(*this);
}

VISCAProfile RouterConnection::cameraProfile() const
{
    const QList<VISCAProfile> &profiles = VISCAProfile::all();
    if (cameraProfileName) {
        for (const VISCAProfile &profile : profiles) {
            if (profile.name == *cameraProfileName)
                return profile;
        }
    }
    return profiles.first();
}

DeviceTransport RouterConnection::transport() const
{
    if (vendor == RouterVendor::simulator)
        return DeviceTransport::virtual_;
    if (busName == QStringLiteral("Thunderbolt"))
        return DeviceTransport::thunderbolt;
    if (busName == QStringLiteral("USB"))
        return DeviceTransport::usb;
    if (busName == QStringLiteral("PCIe"))
        return DeviceTransport::pcie;
    switch (vendor) {
    case RouterVendor::blackmagicCapture:
    case RouterVendor::blackmagicMediaPlayer:
        return DeviceTransport::thunderbolt;
    case RouterVendor::deckGroup:
        return DeviceTransport::virtual_;
    default:
        return DeviceTransport::ethernet;
    }
}

std::optional<QString> RouterConnection::busAddressLine() const
{
    if (vendor == RouterVendor::blackmagicCapture)
        return QStringLiteral("This computer");
    if (vendor == RouterVendor::blackmagicMediaPlayer)
        return host.isEmpty() ? QStringLiteral("Not cabled yet") : QStringLiteral("This computer");
    return std::nullopt;
}

QString RouterConnection::endpointDescription() const
{
    if (vendor == RouterVendor::simulator || vendor == RouterVendor::deckGroup)
        return RouterVendors::subtitle(vendor);
    if (const auto line = busAddressLine())
        return *line;
    if (host.isEmpty() && bonjourName)
        return *bonjourName + QStringLiteral(" · Bonjour");
    return host + u':' + QString::number(port);
}

AccentColor RouterConnection::accentColor() const
{
    if (accentHue)
        return HsbColor{*accentHue, 0.72, 0.9, 1.0};
    return RouterVendors::tint(effectiveVendor());
}

DeviceKind RouterConnection::kindForLinking() const
{
    return RouterVendors::kind(effectiveVendor());
}

RouterVendor RouterConnection::effectiveVendor() const
{
    if (vendor == RouterVendor::simulator)
        return simulates.value_or(RouterVendor::simulator);
    return vendor;
}

size_t qHash(const RouterConnection &c, size_t seed) noexcept
{
    return HashCombine(seed)
        .add(c.id)
        .add(c.name)
        .add(c.vendor)
        .add(c.host)
        .add(c.port)
        .add(c.simSourceCount)
        .add(c.simDestinationCount)
        .add(c.accentHue)
        .add(c.simulates)
        .add(c.customTransportRaw)
        .add(c.busName)
        .add(c.bonjourName)
        .add(c.bonjourType)
        .add(c.bonjourDomain)
        .add(c.hardwareID)
        .add(c.cameraProfileName)
        .add(c.cameraModelName)
        .add(c.hostCameraNumber)
        .add(c.cameras)
        .add(c.sonyProxyRoutes)
        .add(c.panelProxy)
        .add(c.transferSources)
        .add(c.transferGroupID)
        .add(c.position)
        .add(c.namedPrefix)
        .add(c.deckID)
        .add(c.transferServerURL)
        .add(c.transferUsername)
        .add(c.controllerUsername)
        .add(c.controllerPollMillisecondsRaw)
        .add(c.controllerCameraCountRaw)
        .add(c.levelCountRaw)
        .value();
}
