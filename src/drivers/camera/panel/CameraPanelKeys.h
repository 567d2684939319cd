#pragma once

#include "core/DriverError.h"
#include "core/RouterVendor.h"

#include <QMap>
#include <QString>

#include <expected>
#include <optional>

struct RouterState;

// The "controller." device settings through which every camera-panel driver reports the camera
// its panel has selected, and through which the application selects one.
namespace CameraPanelKeys {

inline const QString selectedCamera = QStringLiteral("controller.selectedCamera");
inline const QString selectedCameraAddress = QStringLiteral("controller.selectedCameraAddress");
inline const QString select = QStringLiteral("controller.select");
inline const QString panelModel = QStringLiteral("controller.panelModel");
inline const QString panelFirmware = QStringLiteral("controller.panelFirmware");
inline const QString panelName = QStringLiteral("controller.panelName");
inline const QString panelMAC = QStringLiteral("controller.panelMAC");
inline const QString selectionSource = QStringLiteral("controller.selectionSource");

inline const QString cameraRangeText = QStringLiteral("Camera number must be 1–200.");
inline constexpr int firstCamera = 1;
inline constexpr int lastCamera = 200;

// How a panel driver learns the selection.
enum class SelectionSource { polled, proxied, unavailable };

QString rawValue(SelectionSource source);
// What a reader of the settings assumes: "polled" when the key is absent or holds another text.
SelectionSource selectionSourceOf(const QMap<QString, QString> &settings);

// An optional "+" or "-" and ASCII digits, within 64 bits; anything else (blanks too) is none.
std::optional<qint64> decimalInteger(const QString &text);
bool isCameraNumber(qint64 number);
// The camera a "controller.select" write asks for: none when the key is absent or not a number,
// the range sentence when the number is no camera.
std::expected<std::optional<qint64>, DriverError> requestedCamera(const QMap<QString, QString> &settings);

// The text cut to its first 60 characters as the operator counts them, with "…" when cut.
QString excerpt(const QString &text);

// The two selection keys, always together; no camera and no address read as empty texts.
QMap<QString, QString> selection(std::optional<qint64> camera, const QString &address = {});

// The fixed state every panel reports when it connects: one "Control" level and nothing else.
RouterState panelState(const QString &deviceName, const QString &model, RouterVendor vendor);

} // namespace CameraPanelKeys
