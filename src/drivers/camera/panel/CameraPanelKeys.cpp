#include "drivers/camera/panel/CameraPanelKeys.h"

#include "core/Graphemes.h"
#include "core/RouterState.h"

namespace CameraPanelKeys {

QString rawValue(SelectionSource source)
{
    switch (source) {
    case SelectionSource::polled:
        return QStringLiteral("polled");
    case SelectionSource::proxied:
        return QStringLiteral("proxied");
    case SelectionSource::unavailable:
        return QStringLiteral("unavailable");
    }
    return QStringLiteral("polled");
}

SelectionSource selectionSourceOf(const QMap<QString, QString> &settings)
{
    const QString text = settings.value(selectionSource);
    if (text == rawValue(SelectionSource::proxied))
        return SelectionSource::proxied;
    if (text == rawValue(SelectionSource::unavailable))
        return SelectionSource::unavailable;
    return SelectionSource::polled;
}

std::optional<qint64> decimalInteger(const QString &text)
{
    qsizetype start = 0;
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        start = 1;
    if (text.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    // toLongLong refuses a leading "+", and reports overflow as failure.
    bool ok = false;
    const qint64 value = QStringView(text).mid(text.startsWith(u'+') ? 1 : 0).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool isCameraNumber(qint64 number)
{
    return number >= firstCamera && number <= lastCamera;
}

std::expected<std::optional<qint64>, DriverError> requestedCamera(const QMap<QString, QString> &settings)
{
    const std::optional<qint64> number = decimalInteger(settings.value(select));
    if (number && !isCameraNumber(*number))
        return std::unexpected(DriverError::protocolError(cameraRangeText));
    return number;
}

QString excerpt(const QString &text)
{
    constexpr qsizetype shown = 60;
    const QString cut = Graphemes::prefix(text, shown);
    return cut.size() == text.size() ? text : cut + QStringLiteral("…");
}

QMap<QString, QString> selection(std::optional<qint64> camera, const QString &address)
{
    return {{selectedCamera, camera ? QString::number(*camera) : QString()},
            {selectedCameraAddress, address}};
}

RouterState panelState(const QString &deviceName, const QString &model, RouterVendor vendor)
{
    RouterState state;
    state.deviceName = deviceName;
    state.model = model;
    state.vendor = vendor;
    state.levels = {RouterLevel{0, QStringLiteral("Control"), LevelKind::video}};
    return state;
}

} // namespace CameraPanelKeys
