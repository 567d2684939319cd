#include "groups/fanout/GroupAction.h"

#include "control/RouterController.h"
#include "core/CameraRig.h"
#include "drivers/camera/CameraShadingGate.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "drivers/devices/TeranexConfig.h"

namespace {

using Transport = HyperDeckConfig::Transport;

std::optional<Transport> reportedTransport(const RouterController &controller)
{
    const auto &settings = controller.deviceConfig().raw;
    const auto status = settings.constFind(QStringLiteral("transport.status"));
    return status == settings.cend() ? std::nullopt : HyperDeckConfig::transport(*status);
}

std::optional<QString> remoteRule(const RouterController &controller)
{
    if (controller.isConnected() &&
        controller.deviceConfig().raw.value(QStringLiteral("remote.enabled"), QStringLiteral("true")) ==
            QLatin1StringView("false"))
        return QStringLiteral("Remote is off on this deck");
    return std::nullopt;
}

std::optional<QString> nothing(const RouterController &)
{
    return std::nullopt;
}

bool isConnected(const RouterController &controller)
{
    return controller.isConnected();
}

GroupAction fixed(const QString &id, const QString &title, const QString &symbol, GroupTint tint,
                  const QString &doneWord, const QString &help)
{
    GroupAction action;
    action.id = id;
    action.title = title;
    action.verb = title;
    action.symbol = symbol;
    action.tint = tint;
    action.doneWord = doneWord;
    action.help = help;
    action.unsupported = nothing;
    return action;
}

GroupAction deckTransport(const QString &id, const QString &title, const QString &symbol, GroupTint tint,
                          const QString &doneWord, const QString &help, const QString &wire,
                          QList<Transport> expecting)
{
    GroupAction action = fixed(id, title, symbol, tint, doneWord, help);
    action.needsConnection = true;
    action.unsupported = remoteRule;
    action.write = [wire](RouterController &controller) {
        controller.setDeviceSetting(QStringLiteral("command"), wire);
    };
    action.confirm = [expecting](const RouterController &controller) {
        const std::optional<Transport> transport = reportedTransport(controller);
        return transport && expecting.contains(*transport);
    };
    action.already = action.confirm;
    return action;
}

GroupAction stopExpecting(QList<Transport> expecting)
{
    return deckTransport(QStringLiteral("stop"), QStringLiteral("Stop"), QStringLiteral("stop.fill"),
                         GroupTint::accent, QStringLiteral("stopped"),
                         QStringLiteral("Stop every connected recorder in this group"),
                         QStringLiteral("stop"), std::move(expecting));
}

// Only a Teranex (or a simulator imitating one) is known to take these writes as meant.
std::optional<QString> converterUnsupported(const RouterController &controller)
{
    const RouterConnection &record = controller.connection();
    const RouterVendor vendor = record.vendor == RouterVendor::simulator
        ? record.simulates.value_or(RouterVendor::simulator)
        : record.vendor;
    if (vendor == RouterVendor::blackmagicTeranex)
        return std::nullopt;
    return QStringLiteral("Not in this converter's verified command set");
}

GroupAction converter(const QString &block, const QString &key, const QString &value, const QString &id,
                      const QString &verb, const QString &symbol, const QString &doneWord)
{
    GroupAction action;
    action.id = id;
    action.title = value;
    action.verb = verb;
    action.symbol = symbol;
    action.doneWord = doneWord;
    action.tint = GroupTint::warning;
    action.isDestructive = true;
    action.needsConnection = true;
    action.unsupported = converterUnsupported;
    action.write = [block, key, value](RouterController &controller) {
        controller.setTeranexValue(block, key, value);
    };
    // The unit's own report, never the value written here at once: a Teranex can accept a
    // change and not apply it.
    const QString reportedKey = block + u'/' + key;
    action.confirm = [reportedKey, value](const RouterController &controller) {
        return controller.reportedSetting(reportedKey).value_or(QString()) == value;
    };
    action.already = action.confirm;
    return action;
}

QString displayName(CameraState::WhiteBalance mode)
{
    switch (mode) {
    case CameraState::WhiteBalance::automatic:
        return QStringLiteral("Auto");
    case CameraState::WhiteBalance::indoor:
        return QStringLiteral("Indoor");
    case CameraState::WhiteBalance::outdoor:
        return QStringLiteral("Outdoor");
    case CameraState::WhiteBalance::onePush:
        return QStringLiteral("One Push");
    case CameraState::WhiteBalance::manual:
        return QStringLiteral("Manual");
    case CameraState::WhiteBalance::colorTemperature:
        return QStringLiteral("Colour Temp");
    }
    return {};
}

QString modeSymbol(CameraState::WhiteBalance mode)
{
    switch (mode) {
    case CameraState::WhiteBalance::automatic:
        return QStringLiteral("a.circle");
    case CameraState::WhiteBalance::indoor:
        return QStringLiteral("house");
    case CameraState::WhiteBalance::outdoor:
        return QStringLiteral("sun.max");
    default:
        return QStringLiteral("circle.lefthalf.filled");
    }
}

std::optional<QString> cameraRule(const RouterController &controller)
{
    if (!controller.isConnected())
        return std::nullopt;
    const auto *rig = dynamic_cast<const CameraRig *>(controller.driver());
    if (rig && rig->selectedHeadSetsWhiteBalance())
        return CameraShadingGate::unavailable(controller);
    return QStringLiteral("White balance isn't in this camera's verified command set");
}

} // namespace

GroupAction GroupAction::connectAll()
{
    GroupAction action = fixed(QStringLiteral("connect"), QStringLiteral("Connect"),
                               QStringLiteral("bolt.fill"), GroupTint::accent, QStringLiteral("connected"),
                               QStringLiteral("Open a session to every device in this group"));
    action.disabledWhenRedundant = true;
    action.write = [](RouterController &controller) {
        const ConnectionStatus &status = controller.status();
        if (!status.is<ConnectionStatus::Connected>() && !status.is<ConnectionStatus::Connecting>())
            controller.connect();
    };
    action.confirm = isConnected;
    action.already = isConnected;
    return action;
}

GroupAction GroupAction::disconnectAll()
{
    GroupAction action = fixed(QStringLiteral("disconnect"), QStringLiteral("Disconnect"),
                               QStringLiteral("bolt.slash"), GroupTint::label, QStringLiteral("disconnected"),
                               QStringLiteral("Close this app's session to every device in this group"));
    action.write = [](RouterController &controller) { controller.disconnect(); };
    action.confirm = [](const RouterController &controller) { return !controller.isConnected(); };
    action.already = action.confirm;
    return action;
}

GroupAction GroupAction::refreshAll()
{
    GroupAction action =
        fixed(QStringLiteral("refresh"), QStringLiteral("Refresh"),
              QStringLiteral("arrow.trianglehead.clockwise"), GroupTint::accent, QStringLiteral("asked"),
              QStringLiteral("Ask every connected recorder in this group for its state again — "
                             "disks, transport, settings and clips"));
    action.needsConnection = true;
    action.isRead = true;
    action.write = [](RouterController &controller) {
        controller.setDeviceSetting(QStringLiteral("command"), QStringLiteral("refresh"));
    };
    return action;
}

GroupAction GroupAction::recordAll()
{
    return deckTransport(QStringLiteral("record"), QStringLiteral("Record"),
                         QStringLiteral("record.circle.fill"), GroupTint::fault, QStringLiteral("recording"),
                         QStringLiteral("Start recording on every connected recorder in this group"),
                         QStringLiteral("record"), {Transport::record});
}

GroupAction GroupAction::stopAll()
{
    return stopExpecting({Transport::stopped, Transport::preview});
}

GroupAction GroupAction::stopAllExpectingStopped()
{
    return stopExpecting({Transport::stopped});
}

GroupAction GroupAction::playAll()
{
    return deckTransport(QStringLiteral("play"), QStringLiteral("Play"), QStringLiteral("play.fill"),
                         GroupTint::online, QStringLiteral("playing"),
                         QStringLiteral("Play on every connected recorder in this group"),
                         QStringLiteral("play"), {Transport::play});
}

GroupAction GroupAction::whiteBalanceAll(CameraState::WhiteBalance mode)
{
    const QString wire = CameraState::rawValue(mode);
    const QString name = displayName(mode);
    GroupAction action;
    action.id = QStringLiteral("wb-") + wire;
    action.title = QStringLiteral("WB ") + name;
    action.verb = QStringLiteral("Set");
    action.symbol = modeSymbol(mode);
    action.tint = GroupTint::accent;
    action.help = QStringLiteral("Set every connected camera in this group to ") + name.toLower() +
        QStringLiteral(" white balance");
    action.doneWord = QStringLiteral("on ") + name.toLower() + QStringLiteral(" white balance");
    action.needsConnection = true;
    action.write = [wire](RouterController &controller) {
        controller.setDeviceSetting(QStringLiteral("camera.setWhiteBalance"), wire);
    };
    action.confirm = [wire](const RouterController &controller) {
        const auto &settings = controller.deviceConfig().raw;
        const auto shown = settings.constFind(QStringLiteral("camera.whiteBalance"));
        return shown != settings.cend() && *shown == wire;
    };
    action.already = action.confirm;
    action.unsupported = cameraRule;
    return action;
}

GroupAction GroupAction::teranexPattern(const QString &pattern)
{
    GroupAction action =
        converter(QStringLiteral("TEST PATTERN"), QStringLiteral("Output"), pattern,
                  QStringLiteral("pattern-") + pattern, QStringLiteral("Show"),
                  QStringLiteral("checkerboard.rectangle"), QStringLiteral("showing ") + pattern);
    action.help = QStringLiteral("Every converter shows the ") + pattern +
        QStringLiteral(" test pattern on its output. Black turns test patterns off.");
    action.confirmDetail =
        QStringLiteral("This replaces program video with a test pattern on every converter in "
                       "the group.");
    return action;
}

GroupAction GroupAction::teranexOutputMode(const QString &wire)
{
    GroupAction action = converter(QStringLiteral("VIDEO OUTPUT"), QStringLiteral("Video mode"), wire,
                                   QStringLiteral("format-") + wire, QStringLiteral("Convert to"),
                                   QStringLiteral("display"), QStringLiteral("outputting ") + wire);
    action.help = QStringLiteral("Every converter re-locks its output to ") + wire + u'.';
    action.confirmDetail = QStringLiteral("Every converter re-locks its output to ") + wire +
        QStringLiteral("; downstream devices will drop while they resync.");
    return action;
}

GroupAction GroupAction::teranexInput(const QString &port)
{
    GroupAction action = converter(QStringLiteral("VIDEO INPUT"), QStringLiteral("Video source"), port,
                                   QStringLiteral("input-") + port, QStringLiteral("Switch to"),
                                   QStringLiteral("arrow.right.square"), QStringLiteral("on ") + port);
    action.help = QStringLiteral("Every converter switches to its own ") + port + QStringLiteral(" input.");
    action.confirmDetail = QStringLiteral("Every converter switches to its own ") + port +
        QStringLiteral(" input; whatever each unit was passing is replaced by that port's signal.");
    return action;
}
