#include "drivers/devices/CaptureConfig.h"

const QList<std::pair<VTVideoConnection, QString>> &CaptureConfig::connectionNames()
{
    static const QList<std::pair<VTVideoConnection, QString>> table{
        {VTVideoConnections::sdi, QStringLiteral("SDI")},
        {VTVideoConnections::hdmi, QStringLiteral("HDMI")},
        {VTVideoConnections::opticalSDI, QStringLiteral("Optical SDI")},
        {VTVideoConnections::component, QStringLiteral("Component")},
        {VTVideoConnections::composite, QStringLiteral("Composite")},
        {VTVideoConnections::sVideo, QStringLiteral("S-Video")},
    };
    return table;
}

QString CaptureConfig::name(VTVideoConnection connections)
{
    const QStringList all = names(connections);
    return all.isEmpty() ? QString() : all.front();
}

QStringList CaptureConfig::names(VTVideoConnection connections)
{
    QStringList found;
    for (const auto &[bit, name] : connectionNames()) {
        if (connections & bit)
            found.append(name);
    }
    return found;
}

std::optional<VTVideoConnection> CaptureConfig::connection(const QString &name)
{
    for (const auto &[bit, known] : connectionNames()) {
        if (known == name)
            return bit;
    }
    return std::nullopt;
}

const QStringList &CaptureConfig::outputKeys()
{
    static const QStringList keys{VTOutputVideoStandard, VTOutputIdle,    VTOutputPaused,
                                  VTOutputColorSpace,    VTOutput3GLevel, VTOutput1080pFormat};
    return keys;
}

QMap<QString, QString> CaptureConfig::configuration(const VTCaptureDevice &device)
{
    QMap<QString, QString> map{
        {QStringLiteral("Video input"), name(device.currentInput)},
        {QStringLiteral("Available inputs"), names(device.availableInputs).join(QLatin1Char(','))},
        {QStringLiteral("Video outputs"), names(device.availableOutputs).join(QLatin1Char(','))},
        {QStringLiteral("Model"), device.displayName},
        {QStringLiteral("Model name"), device.modelName},
        {QStringLiteral("Persistent ID"), device.persistentID},
        {QStringLiteral("Signal locked"),
         device.signalLocked ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("Available standards"), device.videoStandards.join(QLatin1Char(','))},
    };
    map.insert(device.outputSettings);
    return map;
}
