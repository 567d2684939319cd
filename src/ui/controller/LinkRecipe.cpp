/*
 * Turns a link recipe into its raw string, title, explanation and symbol name, and finds the
 * recipe again from a raw string or from a link's action. Raw strings are compared letter for
 * letter, so once one is respelled, anything still holding the old spelling no longer resolves.
 */
#include "ui/controller/LinkRecipe.h"

namespace LinkRecipes {

// Kept by hand, and `fromRawValue` searches nothing else: a recipe added to the enum but not here
// would have a raw value that reads back as nullopt.
QList<LinkRecipe> all()
{
    return {LinkRecipe::routeToMonitor, LinkRecipe::tallyFromSwitcher, LinkRecipe::followSwitcher};
}

QString rawValue(LinkRecipe recipe)
{
    switch (recipe) {
    case LinkRecipe::routeToMonitor:
        return QStringLiteral("routeToMonitor");
    case LinkRecipe::tallyFromSwitcher:
        return QStringLiteral("tallyFromSwitcher");
    case LinkRecipe::followSwitcher:
        return QStringLiteral("followSwitcher");
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // point out a recipe that lacks a case.
    return {};
}

std::optional<LinkRecipe> fromRawValue(const QString &raw)
{
    for (LinkRecipe recipe : all())
        if (rawValue(recipe) == raw)
            return recipe;
    return std::nullopt;
}

QString title(LinkRecipe recipe)
{
    switch (recipe) {
    case LinkRecipe::routeToMonitor:
        return QStringLiteral("Route the selected camera to a monitor");
    case LinkRecipe::tallyFromSwitcher:
        return QStringLiteral("Turn on a camera's tally light when it's live");
    case LinkRecipe::followSwitcher:
        return QStringLiteral("Make the panel follow the switcher");
    }
    return {};
}

QString explanation(LinkRecipe recipe)
{
    switch (recipe) {
    case LinkRecipe::routeToMonitor:
        return QStringLiteral(
            "When someone picks a camera on the controller, send that camera's feed to a router output.");
    case LinkRecipe::tallyFromSwitcher:
        return QStringLiteral(
            "When the switcher cuts a camera to program, that camera's red tally lamp comes on "
            "and every other camera's goes out.");
    case LinkRecipe::followSwitcher:
        return QStringLiteral("When the switcher cuts to a camera, the controller panel selects it — so the "
                              "joystick is already on the shot that's live.");
    }
    return {};
}

QString symbol(LinkRecipe recipe)
{
    switch (recipe) {
    case LinkRecipe::routeToMonitor:
        return QStringLiteral("arrow.trianglehead.branch");
    case LinkRecipe::tallyFromSwitcher:
        return QStringLiteral("light.beacon.max");
    case LinkRecipe::followSwitcher:
        return QStringLiteral("arrow.trianglehead.2.clockwise");
    }
    return {};
}

// Tests for two alternatives and takes whatever is left as tally, so a further action type would
// read as a tally link until it gets a test of its own.
LinkRecipe of(const DeviceLink::Action &action)
{
    if (std::holds_alternative<DeviceLink::Route>(action))
        return LinkRecipe::routeToMonitor;
    if (std::holds_alternative<DeviceLink::SelectOnController>(action))
        return LinkRecipe::followSwitcher;
    return LinkRecipe::tallyFromSwitcher;
}

} // namespace LinkRecipes
