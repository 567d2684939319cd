#include "groups/fanout/GroupAction.h"

#include "drivers/devices/TeranexConfig.h"

namespace {

GroupControl plain(const GroupAction &action)
{
    return GroupControl{action, std::nullopt};
}

GroupControl menu(const QString &id, const QString &title, const QString &symbol, const QString &help,
                  QList<GroupMenuSection> sections)
{
    return GroupControl{std::nullopt, GroupControl::Menu{id, title, symbol, help, std::move(sections)}};
}

// The flat list of every groupable kind but converters and decks.
QList<GroupAction> legacyCatalogue(DeviceKind kind)
{
    QList<GroupAction> actions;
    if (kind == DeviceKind::camera) {
        for (CameraState::WhiteBalance mode :
             {CameraState::WhiteBalance::automatic, CameraState::WhiteBalance::indoor,
              CameraState::WhiteBalance::outdoor})
            actions.append(GroupAction::whiteBalanceAll(mode));
    }
    actions.append(GroupAction::connectAll());
    actions.append(GroupAction::disconnectAll());
    return actions;
}

const QString keepsTogether = QStringLiteral(" This group keeps them together and gets you to them quickly.");

} // namespace

QList<GroupControl> GroupAction::controls(std::optional<DeviceKind> kind)
{
    if (!kind || !DeviceKinds::canGroup(*kind))
        return {};
    if (*kind == DeviceKind::converter)
        return {teranexPatternMenu(), teranexOutputMenu(), teranexInputMenu(), plain(connectAll()),
                plain(disconnectAll())};
    if (*kind == DeviceKind::deck)
        return {plain(recordAll()), plain(stopAll()), plain(refreshAll()), plain(connectAll()),
                plain(disconnectAll())};
    QList<GroupControl> controls;
    for (const GroupAction &action : legacyCatalogue(*kind))
        controls.append(plain(action));
    return controls;
}

GroupControl GroupAction::teranexPatternMenu()
{
    GroupMenuSection section;
    for (const QString &pattern : TeranexConfig::testPatterns())
        section.options.append(teranexPattern(pattern));
    return menu(
        QStringLiteral("menu-pattern"), QStringLiteral("Pattern"), QStringLiteral("checkerboard.rectangle"),
        QStringLiteral("Show one test pattern on every converter — Black turns patterns off."), {section});
}

GroupControl GroupAction::teranexOutputMenu()
{
    QList<GroupMenuSection> sections;
    for (const TeranexConfig::OutputFamily &family : TeranexConfig::outputFamilies()) {
        GroupMenuSection section{family.name, {}};
        for (const TeranexConfig::OutputMode &mode : family.modes)
            section.options.append(teranexOutputMode(mode.wire));
        sections.append(section);
    }
    return menu(
        QStringLiteral("menu-format"), QStringLiteral("Output"), QStringLiteral("display"),
        QStringLiteral("Set every converter's output standard — the swept, device-verified list, grouped "
                       "the way an operator decides: family, then rate."),
        sections);
}

GroupControl GroupAction::teranexInputMenu()
{
    GroupMenuSection section;
    for (const QString &port : TeranexConfig::videoSources())
        section.options.append(teranexInput(port));
    return menu(QStringLiteral("menu-input"), QStringLiteral("Input"), QStringLiteral("arrow.right.square"),
                QStringLiteral("Switch every converter to the same input port."), {section});
}

std::optional<QString> GroupAction::sharedControlNote(std::optional<DeviceKind> kind)
{
    if (!kind || !DeviceKinds::canGroup(*kind))
        return std::nullopt;
    switch (*kind) {
    case DeviceKind::router:
    case DeviceKind::multiView:
        return QStringLiteral("Crosspoints are not portable between devices: output 3 on one is a different "
                              "physical output from output 3 on the next.") +
            keepsTogether;
    case DeviceKind::converter:
        return QStringLiteral(
            "Test pattern, output standard and input select fan out — each means the same "
            "physical thing on every unit, and each confirms by reading the unit's own value "
            "back, because a Teranex can accept a change and not apply it. Processing stays "
            "per-unit: proc-amp and levels describe the one signal passing through each "
            "converter.");
    case DeviceKind::switcher:
        return QStringLiteral(
                   "A switcher's buses, M/Es and transitions are laid out differently on every model, "
                   "so one shared cut would put a different shot on air on each.") +
            keepsTogether;
    case DeviceKind::custom:
        return QStringLiteral(
                   "The commands on a custom device are the ones you wrote for that device, so no two "
                   "are guaranteed to mean the same thing.") +
            keepsTogether;
    case DeviceKind::camera:
        return QStringLiteral(
            "White balance fans out: a mode set here goes to every camera through the same "
            "command its own panel sends. Movement and presets stay per-camera — pan, tilt, "
            "zoom and preset numbers mean a different shot on every rig. Exposure mode and "
            "colour-temperature values wait on verified command bytes.");
    case DeviceKind::controller:
        return QStringLiteral(
                   "A control panel reports what an operator did rather than being operated, so there "
                   "is nothing on it to drive together.") +
            keepsTogether;
    case DeviceKind::superSource:
        return QStringLiteral(
                   "Layouts are per-device for now: a recall animates from where that switcher's boxes "
                   "currently are, and two switchers are rarely in the same place.") +
            keepsTogether;
    case DeviceKind::projector:
        return QStringLiteral("Inputs are not portable: one input code can be a different connector on each "
                              "model. Power is per-projector for now, behind its own confirmation.") +
            keepsTogether;
    default:
        return std::nullopt;
    }
}
