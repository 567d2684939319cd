#pragma once

#include "core/AccentColor.h"
#include "core/CameraEndpoint.h"
#include "core/DeviceKind.h"
#include "core/DeviceTransport.h"
#include "core/PTZModel.h"
#include "core/PanelProxySettings.h"
#include "core/RouterVendor.h"
#include "core/SonyProxyRoute.h"
#include "core/TransferSource.h"
#include "core/VISCAProfile.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

// The saved record of one configured device of any type. Fields a type does not use keep their
// empty values. Records are plain values: copied, compared and hashed whole.
struct RouterConnection {
    QUuid id = QUuid::createUuid();
    QString name = QStringLiteral("Router");
    RouterVendor vendor = RouterVendor::blackmagicVideohub;
    // Network address; for capture cards and media players the persistent identifier of the
    // attached capture unit instead.
    QString host;
    int port = 9990;
    int simSourceCount = 16;
    int simDestinationCount = 16;
    // Operator-chosen accent hue, 0 to 1; none means the type's tint.
    std::optional<double> accentHue;
    // For a simulator, the type it imitates; none for a plain simulated router.
    std::optional<RouterVendor> simulates;
    std::optional<QString> customTransportRaw;
    // The bus an attached capture unit is cabled through; learned at run time, never saved.
    std::optional<QString> busName;
    std::optional<QString> bonjourName;
    std::optional<QString> bonjourType;
    std::optional<QString> bonjourDomain;
    // Confirmed hardware identity, namespaced ("videohub-uid:…", "hyperdeck-uid:…").
    std::optional<QString> hardwareID;
    std::optional<QString> cameraProfileName;
    std::optional<QString> cameraModelName;
    // Camera number (1 to 200) of the head at the record's own address; none means 1.
    std::optional<int> hostCameraNumber;
    QList<CameraEndpoint> cameras;
    QList<SonyProxyRoute> sonyProxyRoutes;
    std::optional<PanelProxySettings> panelProxy;
    QList<TransferSource> transferSources;
    std::optional<QUuid> transferGroupID;
    QString position;
    QString namedPrefix;
    // 1 to 999.
    std::optional<int> deckID;
    QString transferServerURL;
    QString transferUsername;
    QString controllerUsername;
    std::optional<int> controllerPollMillisecondsRaw;
    // A desk has 1 to 200 camera buttons; a stored count outside is read as the nearest of them.
    static constexpr int controllerCameraCountLimit = 200;
    std::optional<int> controllerCameraCountRaw;
    // 1 to 32.
    std::optional<int> levelCountRaw;

    bool operator==(const RouterConnection &) const = default;

    // Lenient: missing keys and most irregular values take defaults; a value of the wrong type
    // under a strictly read key fails the whole record with a sentence naming the key.
    static std::expected<RouterConnection, QString> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // The camera heads this record drives: its own head first by number, then the stored heads,
    // sorted by number. The own head gets a new identifier on each call.
    QList<CameraEndpoint> cameraEndpoints() const;
    // The device type shown for the record: the described camera model's label, else the type name.
    QString typeLabel() const;
    std::optional<PTZModel> describedModel() const;
    VISCAProfile cameraProfile() const;
    DeviceTransport transport() const;
    // The address line of a record without a network address; none for networked types.
    std::optional<QString> busAddressLine() const;
    // The address line shown under the record's name.
    QString endpointDescription() const;
    AccentColor accentColor() const;
    // The family the record counts as for links and grouping: a simulator counts as what it imitates.
    DeviceKind kindForLinking() const;

private:
    RouterVendor effectiveVendor() const;
};

size_t qHash(const RouterConnection &connection, size_t seed = 0) noexcept;
