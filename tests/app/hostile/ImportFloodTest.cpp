// The largest configuration file an import reads, imported through the File menu and its sheet
// in the real application.
#include "HostileAppRig.h"

#include "app/ConfigTransferDialogs.h"
#include "sync/ConfigArchive.h"
#include "sync/ConfigDocument.h"
#include "ui/sheets/ConfigSectionForm.h"

#include <QMessageBox>
#include <QSaveFile>

#include <iostream>

namespace {

// An imported configuration may make the application hold what it reads: the file (up to 16 MB),
// the JSON document and records parsed from it (about six times the file), and for each device it
// names a record, a controller and a sidebar row (about 8 KB each; the largest file names about
// 20,000). Reading, merging and saving it and measuring the sidebar's rows is one piece of the
// main thread's work: not yet within a device message's quarter second, it is held under this.
constexpr BudgetTable::Entry importBudget{"configuration import", 352, 4000,
                                          "ConfigTransfer largestConfiguration"};

// The largest file an import reads, filled with as many devices as fit, each with a long name,
// all at one address so that every row has twins to tell of.
QByteArray largestImport()
{
    constexpr qint64 cap = 16 * 1000 * 1000;
    ConfigArchive archive;
    archive.exportedAt = QDateTime::currentDateTimeUtc();
    RouterConnection device =
        RouterTestSupport::loopbackRecord(QStringLiteral("Imported 00000 ") + QString(160, QLatin1Char('i')),
                                          RouterVendor::blackmagicVideohub, 9);
    archive.routers = {device};
    const qint64 empty = ConfigDocument{ConfigArchive{}}.bytes().size();
    const qint64 each = ConfigDocument{archive}.bytes().size() - empty;
    archive.routers.clear();
    for (qint64 index = 0; index < (cap - empty) / (each + 16); ++index) {
        device.id = QUuid::createUuid();
        device.name = QStringLiteral("Imported %1 ").arg(index, 5, 10, QLatin1Char('0')) +
            QString(160, QLatin1Char('i'));
        archive.routers.append(device);
    }
    return ConfigDocument{archive}.bytes();
}

} // namespace

TEST_F(HostileApp, ImportingTheLargestConfigurationFinishesWithinItsBudget)
{
    QString said;
    ConfigTransferDialogs dialogs(ConfigTransferDialogs::Asking{
        [this](QWidget *) { return QDir(storeFolder()).filePath(QStringLiteral("large.vantrelconfig")); },
        [](QWidget *) { return QString(); },
        [&said](QMessageBox &alert) {
            said = alert.text() + QStringLiteral(" | ") + alert.informativeText();
        }});
    ConfigTransferService *before = ConfigTransferService::installed();
    ConfigTransferService::install(&dialogs);
    launchWith({});
    {
        QSaveFile file(QDir(storeFolder()).filePath(QStringLiteral("large.vantrelconfig")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = largestImport();
        ASSERT_LE(bytes.size(), 16 * 1024 * 1024);
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }
    HeapRise heap;
    StallMeter stalls;
    QAction *import = menuAction(QStringLiteral("Import Configuration…"));
    ASSERT_NE(import, nullptr);
    import->trigger();
    settle();
    ConfigSectionForm *sheet = nullptr;
    ASSERT_TRUE(runUntil([&] {
        sheet = window->findChild<ConfigSectionForm *>();
        return sheet && sheet->isVisible();
    }));
    press(sheet, QStringLiteral("Import"));
    EXPECT_TRUE(runUntil([&] { return !said.isEmpty(); }, 60'000));
    runUntil([] { return false; }, 1000);
    const Measure measured{heap.rise(), stalls.longestMs()};
    ConfigTransferService::install(before);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Configuration imported"))) << said.toStdString();
    EXPECT_GT(store().connections().size(), 20000);
    std::cout << "[hostile app] imported " << store().connections().size() << " devices\n";
    report(importBudget.kind, measured, importBudget.heldMB + HostileAppBudget::panelHeldMB,
           importBudget.stallMs);
    EXPECT_LE(measured.heldBytes, (importBudget.heldMB + HostileAppBudget::panelHeldMB) * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, importBudget.stallMs));
}
