#include "erase/runner/DeckEraseAction.h"

#include "control/RouterController.h"
#include "core/RouterVendor.h"
#include "erase/runner/HyperDeckEraseRunner.h"

std::optional<QString> DeckEraseAction::memberRefusal(const RouterController &controller,
                                                      const HyperDeckEraseRunner *runner)
{
    const RouterConnection &connection = controller.connection();
    const RouterVendor vendor = connection.vendor == RouterVendor::simulator
        ? connection.simulates.value_or(RouterVendor::simulator)
        : connection.vendor;
    if (controller.deviceKind() != DeviceKind::deck || vendor == RouterVendor::ajaKiPro)
        return RouterVendors::shortName(vendor) + QStringLiteral(" — erase is HyperDeck only");
    if (connection.vendor == RouterVendor::simulator)
        return QStringLiteral("demo — nothing on it to erase");
    if (!controller.isConnected())
        return std::nullopt;
    const QMap<QString, QString> &settings = controller.deviceConfig().raw;
    const auto status = settings.constFind(QStringLiteral("transport.status"));
    if (status == settings.cend())
        return QStringLiteral("has not said whether it is recording");
    if (*status == u"record")
        return QStringLiteral("recording");
    const auto unique = settings.constFind(QStringLiteral("device.unique id"));
    if (connection.hardwareID && unique != settings.cend()) {
        const std::optional<QString> answering = RouterVendors::namespacedID(connection.vendor, *unique);
        if (answering && *answering != *connection.hardwareID)
            return QStringLiteral("answering as another unit");
    }
    if ((runner ? *runner : HyperDeckEraseRunner::shared()).isErasing(connection.id))
        return QStringLiteral("already being erased");
    return std::nullopt;
}

GroupAction DeckEraseAction::make(const QString &id, const QString &title, const QString &help)
{
    GroupAction action;
    action.id = id;
    action.title = title;
    action.help = help;
    action.verb = QStringLiteral("Erase");
    action.symbol = QStringLiteral("trash");
    action.tint = GroupTint::fault;
    action.isDestructive = true;
    action.doneWord = QStringLiteral("erased");
    action.needsConnection = true;
    // The erase itself starts from the confirmation sheet, never from the group's send.
    action.write = [](RouterController &) {};
    action.unsupported = [](const RouterController &controller) { return memberRefusal(controller); };
    action.erasesMedia = true;
    return action;
}
