#include "diagnostics/StoreDiagnostics.h"

#include "control/RouterController.h"
#include "diagnostics/BuiltInDiagnostics.h"
#include "diagnostics/DiagnosticsCollector.h"
#include "diagnostics/FeedbackSecrets.h"
#include "diagnostics/Redactor.h"
#include "drivers/devices/DeckLinkBridge.h"
#include "registry/ConnectionStore.h"

#include <QLocale>
#include <QPointer>

#include <memory>

namespace {

using Item = DiagnosticSection::Item;

const QString joiner = QStringLiteral(" \u00B7 ");

QString statusWord(const ConnectionStatus &status)
{
    if (status.is<ConnectionStatus::Connected>())
        return QStringLiteral("online");
    if (status.is<ConnectionStatus::Connecting>())
        return QStringLiteral("connecting\u2026");
    if (status.is<ConnectionStatus::Failed>())
        return QStringLiteral("error");
    return QStringLiteral("offline");
}

QString transportWord(DeviceTransport transport)
{
    switch (transport) {
    case DeviceTransport::ethernet:
        return QStringLiteral("ethernet");
    case DeviceTransport::usb:
        return QStringLiteral("usb");
    case DeviceTransport::thunderbolt:
        return QStringLiteral("thunderbolt");
    case DeviceTransport::pcie:
        return QStringLiteral("pcie");
    case DeviceTransport::virtual_:
        break;
    }
    return QStringLiteral("virtual");
}

void addLastError(QStringList &parts, const RouterController &controller)
{
    if (controller.lastError() && !controller.lastError()->isEmpty())
        parts.append(QStringLiteral("last error: ") + *controller.lastError());
}

qint64 counter(const QMap<QString, QString> &settings, const char *key)
{
    bool ok = false;
    const qint64 value = settings.value(QString::fromLatin1(key)).toLongLong(&ok);
    return ok ? value : 0;
}

QString fileSize(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

DiagnosticSection section(const char *id, const char *title, const QString &purpose, QList<Item> items)
{
    return {QString::fromLatin1(id),
            QString::fromLatin1(title),
            purpose,
            std::move(items),
            std::nullopt,
            std::nullopt};
}

QString devicePart(const RouterConnection &connection, const RouterController *controller)
{
    QStringList parts{RouterVendors::displayName(connection.vendor),
                      DeviceKinds::rawValue(RouterVendors::kind(connection.vendor)),
                      transportWord(connection.transport())};
    if (connection.vendor == RouterVendor::simulator)
        parts.append(QStringLiteral("demo"));
    if (!controller)
        return (parts << QStringLiteral("not opened this session")).join(joiner);
    parts.append(statusWord(controller->status()));
    const QString model = controller->state().model.trimmed();
    if (!model.isEmpty())
        parts.append(QStringLiteral("reports model ") + model);
    const qsizetype in = controller->state().sources.size();
    const qsizetype out = controller->state().destinations.size();
    if (in + out > 0)
        parts.append(QString::number(in) + QStringLiteral(" in, ") + QString::number(out) +
                     QStringLiteral(" out"));
    addLastError(parts, *controller);
    return parts.join(joiner);
}

QString capturePart(const RouterController *controller)
{
    if (!controller)
        return QStringLiteral("not opened this session");
    const QMap<QString, QString> &config = controller->deviceConfig().raw;
    QStringList parts;
    auto text = [&config](const char *key) { return config.value(QString::fromLatin1(key)); };
    if (!text("Model name").isEmpty())
        parts.append(text("Model name"));
    if (!text("Video input").isEmpty())
        parts.append(QStringLiteral("input ") + text("Video input"));
    if (config.contains(QStringLiteral("Signal locked")))
        parts.append(text("Signal locked") == u"true" ? QStringLiteral("signal locked")
                                                      : QStringLiteral("no signal lock"));
    if (!text("Video outputs").isEmpty())
        parts.append(QStringLiteral("outputs ") + text("Video outputs"));
    if (!text("Available standards").isEmpty())
        parts.append(QStringLiteral("standards ") + text("Available standards").left(160));
    parts.append(statusWord(controller->status()));
    addLastError(parts, *controller);
    return parts.join(joiner);
}

QString transferPart(const QMap<QString, QString> &settings)
{
    QStringList parts{QStringLiteral("state ") +
                          settings.value(QStringLiteral("xfer.state"), QStringLiteral("unknown")),
                      QString::number(counter(settings, "xfer.files done")) + QStringLiteral(" of ") +
                          QString::number(counter(settings, "xfer.files total")) + QStringLiteral(" clips"),
                      fileSize(counter(settings, "xfer.bytes done")) + QStringLiteral(" of ") +
                          fileSize(counter(settings, "xfer.bytes total"))};
    if (const qint64 failed = counter(settings, "xfer.files failed"); failed > 0)
        parts.append(QString::number(failed) + QStringLiteral(" failed"));
    if (const qint64 speed = counter(settings, "xfer.speed"); speed >= 1)
        parts.append(fileSize(speed) + QStringLiteral("/s"));
    if (const QString badge = settings.value(QStringLiteral("xfer.server kind badge")); !badge.isEmpty())
        parts.append(QStringLiteral("to a ") + badge + QStringLiteral(" server"));
    if (const QString warning = settings.value(QStringLiteral("xfer.link warning")); !warning.isEmpty())
        parts.append(QStringLiteral("link: ") + warning);
    return parts.join(joiner);
}

std::optional<DiagnosticSection> redacted(std::optional<DiagnosticSection> section, const Redactor &redactor)
{
    if (section && section->items) {
        for (Item &item : *section->items)
            item.value = redactor.redact(item.value);
    }
    return section;
}

using Builder = std::function<std::optional<DiagnosticSection>(const ConnectionStore *)>;

DiagnosticsProvider storeProvider(const char *id, const char *title, int order,
                                  const std::shared_ptr<QPointer<ConnectionStore>> &store, Builder build)
{
    return {QString::fromLatin1(id), QString::fromLatin1(title), order, 2,
            [store, build](const DiagnosticsRequest &request) {
                std::optional<DiagnosticSection> made;
                // The registry and its controllers belong to the main thread.
                BuiltInDiagnostics::runOnMainThread([&] { made = build(store->get()); });
                static const Redactor none;
                return redacted(std::move(made), request.redactor ? *request.redactor : none);
            }};
}

} // namespace

void StoreDiagnostics::registerProviders(ConnectionStore *store, DiagnosticsCollector &collector,
                                         EraseCount erases)
{
    // One weak reference shared by the three: registering keeps no registry alive.
    const auto shared = std::make_shared<QPointer<ConnectionStore>>(store);
    collector.registerProvider(storeProvider("devices", "Devices", 2, shared, devices));
    collector.registerProvider(storeProvider("capture", "Capture and playback hardware", 3, shared, capture));
    collector.registerProvider(storeProvider(
        "media", "Recording, transfers and erases", 4, shared,
        [erases](const ConnectionStore *store) { return media(store, erases ? erases() : EraseTally{}); }));
}

std::optional<DiagnosticSection> StoreDiagnostics::devices(const ConnectionStore *store)
{
    if (!store)
        return std::nullopt;
    const QList<RouterConnection> &connections = store->connections();
    if (connections.isEmpty()) {
        DiagnosticSection empty =
            section("devices", "Devices", QStringLiteral("The devices in the app."), {});
        empty.note = QStringLiteral("No devices have been added.");
        return empty;
    }
    QList<Item> items;
    int online = 0;
    for (qsizetype i = 0; i < connections.size(); ++i) {
        const RouterController *controller = store->existingController(connections[i].id);
        if (controller && controller->status().is<ConnectionStatus::Connected>())
            ++online;
        items.append(
            {FeedbackSecrets::pseudonym(i, connections[i].vendor), devicePart(connections[i], controller)});
    }
    items.prepend({QStringLiteral("Total"),
                   QString::number(connections.size()) + QStringLiteral(" devices, ") +
                       QString::number(online) + QStringLiteral(" online")});
    return section("devices", "Devices",
                   QStringLiteral("Each device by type and state, numbered. Never its name or address."),
                   items);
}

std::optional<DiagnosticSection> StoreDiagnostics::capture(const ConnectionStore *store)
{
    if (!store)
        return std::nullopt;
    QList<Item> items{
        {QStringLiteral("Blackmagic Desktop Video"),
         DeckLinkBridge::driverAvailable() ? QStringLiteral("installed") : QStringLiteral("not installed")}};
    const QList<RouterConnection> &connections = store->connections();
    for (qsizetype i = 0; i < connections.size(); ++i) {
        const RouterVendor vendor = connections[i].vendor;
        if (vendor == RouterVendor::blackmagicCapture || vendor == RouterVendor::blackmagicMediaPlayer)
            items.append({FeedbackSecrets::pseudonym(i, vendor),
                          capturePart(store->existingController(connections[i].id))});
    }
    if (items.size() == 1)
        items.append({QStringLiteral("Cards and players"), QStringLiteral("none attached")});
    return section(
        "capture", "Capture and playback hardware",
        QStringLiteral("Blackmagic cards and players cabled to this computer: model, input, signal lock, "
                       "formats."),
        items);
}

std::optional<DiagnosticSection> StoreDiagnostics::media(const ConnectionStore *store, EraseTally erases)
{
    if (!store)
        return std::nullopt;
    QMap<QString, int> recorders;
    QList<Item> items;
    const QList<RouterConnection> &connections = store->connections();
    for (qsizetype i = 0; i < connections.size(); ++i) {
        const RouterVendor vendor = connections[i].vendor;
        const RouterController *controller = store->existingController(connections[i].id);
        if (!controller)
            continue;
        const QMap<QString, QString> &settings = controller->deviceConfig().raw;
        if (vendor == RouterVendor::blackmagicHyperDeck || vendor == RouterVendor::ajaKiPro) {
            const QString status = settings.value(QStringLiteral("transport.status"));
            ++recorders[RouterVendors::shortName(vendor) + u' ' +
                        (status.isEmpty() ? QStringLiteral("not reported") : status)];
        }
        if (vendor == RouterVendor::hyperDeckTransport)
            items.append({FeedbackSecrets::pseudonym(i, vendor), transferPart(settings)});
    }
    if (!recorders.isEmpty()) {
        QStringList labels;
        for (auto it = recorders.cbegin(); it != recorders.cend(); ++it)
            labels.append(QString::number(it.value()) + u' ' + it.key());
        items.prepend({QStringLiteral("Recorders"), labels.join(QStringLiteral(", "))});
    }
    if (erases.jobs > 0)
        items.append({QStringLiteral("Erases"),
                      QString::number(erases.jobs) + u" this session, " + QString::number(erases.running) +
                          u" running"});
    if (items.isEmpty())
        return std::nullopt;
    return section(
        "media", "Recording, transfers and erases",
        QStringLiteral("Deck transport states, offload progress and erases. Never clip or folder names."),
        items);
}
