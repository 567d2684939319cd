#include "diagnostics/StoreDiagnostics.h"
#include "control/RouterController.h"
#include "diagnostics/DiagnosticsCollector.h"
#include "diagnostics/FeedbackSecrets.h"
#include "diagnostics/Redactor.h"
#include "drivers/DriverRegistry.h"
#include "registry/ConnectionStore.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RouterConnection device(RouterVendor vendor, const QString &name)
{
    RouterConnection connection;
    connection.vendor = vendor;
    connection.name = name;
    connection.host = QStringLiteral("10.1.1.") + QString::number(int(vendor));
    return connection;
}

QStringList keys(const DiagnosticSection &section)
{
    QStringList list;
    for (const auto &item : *section.items)
        list.append(item.key);
    return list;
}

} // namespace

TEST(StoreDiagnosticsTest, ThreeDevicesOfWhichOneIsOpened)
{
    DriverRegistry::registerAll();
    QTemporaryDir folder;
    auto store = std::make_unique<ConnectionStore>(folder.path());
    const RouterConnection demo = store->connections().value(0); // a new registry's simulated device
    store->remove(store->connections());
    EXPECT_EQ(StoreDiagnostics::devices(store.get())->note, QStringLiteral("No devices have been added."));
    EXPECT_EQ(StoreDiagnostics::capture(store.get())->items->value(1).value, QStringLiteral("none attached"));
    EXPECT_FALSE(StoreDiagnostics::media(store.get()));
    // Erases count even with no deck left in the list; none this session means no item.
    const auto erases = StoreDiagnostics::media(store.get(), {3, 1});
    ASSERT_TRUE(erases.has_value());
    ASSERT_EQ(erases->items->size(), 1);
    EXPECT_EQ(erases->items->at(0).key, QStringLiteral("Erases"));
    EXPECT_EQ(erases->items->at(0).value, QStringLiteral("3 this session, 1 running"));

    const QList<RouterConnection> three{device(RouterVendor::blackmagicHyperDeck, QStringLiteral("Deck A")),
                                        demo,
                                        device(RouterVendor::blackmagicCapture, QStringLiteral("Card"))};
    for (const RouterConnection &connection : three)
        store->add(connection);
    RouterController *opened = store->controller(store->connections()[1]);
    QSignalSpy changed(opened, &RouterController::changed);
    opened->connect();
    for (int i = 0; i < 50 && !opened->isConnected(); ++i)
        changed.wait(200);
    ASSERT_TRUE(opened->isConnected()) << opened->lastError().value_or(QStringLiteral("-")).toStdString()
                                       << " " << opened->status().spokenDescription(true).toStdString();

    const auto devices = StoreDiagnostics::devices(store.get());
    ASSERT_TRUE(devices.has_value());
    EXPECT_EQ(keys(*devices),
              (QStringList{QStringLiteral("Total"), FeedbackSecrets::pseudonym(0, three[0].vendor),
                           FeedbackSecrets::pseudonym(1, three[1].vendor),
                           FeedbackSecrets::pseudonym(2, three[2].vendor)}));
    EXPECT_EQ(devices->items->at(0).value, QStringLiteral("3 devices, 1 online"));
    EXPECT_TRUE(devices->items->at(1).value.endsWith(u"not opened this session"));
    EXPECT_TRUE(devices->items->at(2).value.contains(QStringLiteral(" \u00B7 demo \u00B7 online")));
    const auto capture = StoreDiagnostics::capture(store.get());
    EXPECT_EQ(capture->items->at(1).key,
              QStringLiteral("Device 3 (") + RouterVendors::shortName(three[2].vendor) + u')');

    // Through the collector: values redacted, and nothing once the store is gone.
    DiagnosticsCollector collector;
    StoreDiagnostics::registerProviders(store.get(), collector);
    DiagnosticsRequest request;
    request.redactor = std::make_shared<const Redactor>(Redactor::Secrets{{QStringLiteral("online")}, {}});
    DiagnosticsBundle bundle = TestSupport::run(collector.collect(request));
    ASSERT_EQ(bundle.sections.size(), 2);
    EXPECT_EQ(bundle.sections[0].items->at(0).value, QStringLiteral("3 devices, 1 [redacted]"));
    store.reset();
    bundle = TestSupport::run(collector.collect(request));
    EXPECT_TRUE(bundle.sections.isEmpty());
}
