/*
 * Drives the application's main window through its store and checks what the window then shows:
 * the detail for the selection, the device editor sheet, and the export and import sheets. Every
 * test gets its own app over the fixture's folder, with plain labels and dialogs in place of
 * device panels and editors, and a transfer service that records calls instead of opening file
 * dialogs. The tests change the store and read the window back; some effects must be there at
 * once, others only after a turn of the event loop, which QTest::qWait(0) gives. Services and view
 * factories are process-wide, so they are set before the app is built.
 */
#include "AppFixture.h"

#include "app/ConfigTransferSheets.h"
#include "app/MainWindow.h"
#include "app/VantrelApp.h"
#include "control/RouterController.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "sync/ConfigTransferService.h"
#include "sync/TransferPrompt.h"
#include "ui/design/EnvScope.h"
#include "ui/design/ScreenReporter.h"
#include "ui/design/SheetPresenter.h"
#include "ui/editor/RouterEditorDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
// Records the transfer calls; the archive holds one salvo list, one panel set and labels.
class FakeTransfer : public ConfigTransferService {
public:
    // Empty until exportViaPanel runs, so has_value() also tells whether the export has got that
    // far.
    std::optional<ConfigArchive> exported;
    QStringList alerts;
    // Routers come from the live store. Every other part gets one entry under the made-up key "a",
    // so that a part found empty after an export was emptied on the way and not empty from the
    // start.
    ConfigArchive buildArchive(ConnectionStore &store) override
    {
        ConfigArchive archive;
        archive.routers = store.connections();
        archive.salvos.insert(QStringLiteral("a"), {Salvo()});
        archive.panels.insert(QStringLiteral("a"), {SubPanel()});
        archive.activePanels.insert(QStringLiteral("a"), QUuid::createUuid());
        archive.labels.insert(QStringLiteral("a"), PortLabels());
        archive.groups = QList<DeviceGroup>{DeviceGroup()};
        return archive;
    }
    void exportViaPanel(const ConfigArchive &archive, QWidget *) override { exported = archive; }
    // Answers as if no file was picked; the import test puts its archive into the store's prompt
    // directly.
    std::optional<ConfigArchive> pickAndDecode(QWidget *) override { return std::nullopt; }
    void alert(const QString &title, const QString &text, bool error, QWidget *) override
    {
        alerts.append(title + QStringLiteral(" | ") + text +
                      (error ? QStringLiteral(" | error") : QString()));
    }
    // Salvos, panels and labels are counted by map key, not by the items under each key. An
    // archive built above from two devices gives 2 routers and 1 of each other part; a missing
    // group list counts as 0.
    Counts counts(const ConfigArchive &archive) const override
    {
        return {int(archive.routers.size()), archive.groups ? int(archive.groups->size()) : 0,
                int(archive.panels.size()), int(archive.salvos.size()), int(archive.labels.size())};
    }
    Provenance provenance(const ConfigArchive &) const override { return {QStringLiteral("?"), QDateTime()}; }
};

// Keeps the reports in order, repeats included, so comparing the whole list also catches a screen
// named twice or out of turn.
class ScreenNames : public ScreenReporter {
public:
    QList<std::pair<QString, QVariantMap>> seen;
    void reportScreen(const QString &name, const QVariantMap &properties) override
    {
        seen.append({name, properties});
    }
};

class MainWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The service is held by pointer to this fixture's member, which is why TearDown has to
        // take it out again.
        ConfigTransferService::install(&transfer);
        // The fixed object name is how a test recognises that the detail is a device's panel.
        ViewServices::shared().devicePanel = [](RouterController &controller, QWidget *parent) {
            auto *panel = new QLabel(controller.objectName(), parent);
            panel->setObjectName(QStringLiteral("devicePanel"));
            return panel;
        };
        ViewServices::shared().deviceEditor = [](ConnectionStore &, const EditorTarget &, QWidget *parent) {
            return new QDialog(parent);
        };
        app = std::make_unique<VantrelApp>(storeFolder(), std::make_unique<FakeUpdater>());
        window = app->newWindow();
        window->show();
    }
    // The app goes first, while the service its windows use is still installed; the service
    // pointer is cleared next, before the member it points to is destroyed.
    void TearDown() override
    {
        app.reset();
        ConfigTransferService::install(nullptr);
        AppFixture::TearDown();
    }

    // Reads the new id from the end of the list, so it relies on the store appending what it adds.
    QUuid addDevice(const QString &name)
    {
        RouterConnection entry;
        entry.name = name;
        entry.vendor = RouterVendor::simulator;
        app->store().add(entry);
        return app->store().connections().constLast().id;
    }

    // Compares the whole text, so a mnemonic's ampersand would count as part of it. Returns null
    // when no button matches.
    static QPushButton *button(QDialog *dialog, const QString &text)
    {
        for (QPushButton *each : dialog->findChildren<QPushButton *>()) {
            if (each->text() == text)
                return each;
        }
        return nullptr;
    }

    FakeTransfer transfer;
    std::unique_ptr<VantrelApp> app;
    // Belongs to the app: it must not be used after app.reset().
    MainWindow *window = nullptr;
};
} // namespace

TEST_F(MainWindowTest, SelectionChoosesTheDetailAndANewIdentityBuildsAFreshPanel)
{
    app->store().setSelection(std::nullopt);
    EXPECT_EQ(window->detailIdentity(), QStringLiteral("empty"));
    EXPECT_EQ(window->detail()->objectName(), QStringLiteral("nothingSelected"));
    const QUuid a = addDevice(QStringLiteral("A"));
    const QUuid b = addDevice(QStringLiteral("B"));
    app->store().setSelection(SidebarSelection::device(a));
    // A QPointer turns null when its widget is destroyed, so the test can tell a deleted panel
    // from one merely hidden.
    QPointer<QWidget> first = window->detail();
    EXPECT_EQ(first->objectName(), QStringLiteral("devicePanel"));
    app->store().setSelection(SidebarSelection::device(b));
    // qWait also delivers deferred deletions, which a bare processEvents() would leave pending
    // here.
    QTest::qWait(0);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window->detailIdentity(), QStringLiteral("device:") + b.toString(QUuid::WithoutBraces));

    // A selection naming something gone shows the empty state; a vanished group is deselected.
    app->store().setSelection(SidebarSelection::device(QUuid::createUuid()));
    EXPECT_EQ(window->detailIdentity(), QStringLiteral("empty"));
    const DeviceGroup group{QUuid::createUuid(), QStringLiteral("G"), QStringLiteral("deck"), {a, b}};
    app->store().groups().save(group);
    app->store().setSelection(SidebarSelection::group(group.id));
    QTest::qWait(0);
    ASSERT_EQ(window->detailIdentity(), QStringLiteral("group:") + group.id.toString(QUuid::WithoutBraces));
    app->store().groups().remove(group.id);
    // Read without a wait in between: the deselection has to happen within the removal itself.
    EXPECT_FALSE(app->store().selection().has_value());
    EXPECT_EQ(window->detailIdentity(), QStringLiteral("empty"));
}

TEST_F(MainWindowTest, TheFirstWindowFitsItsScreenButNotBelowItsMinimum)
{
    const QSize room = window->screen()->availableSize();
    // The minimum wins over the screen: with 800 pixels available and a minimum of 1000, a width
    // of up to 1000 passes.
    EXPECT_LE(window->width(), std::max(room.width(), window->minimumSize().width()));
    EXPECT_LE(window->height(), std::max(room.height(), window->minimumSize().height()));
    EXPECT_GE(window->width(), window->minimumSize().width());
}

TEST_F(MainWindowTest, AnotherEditorTargetReplacesTheSheet)
{
    const QUuid a = addDevice(QStringLiteral("A"));
    app->store().setEditorTarget(
        EditorTarget{EditorTarget::Existing{app->store().connections().constLast()}});
    EXPECT_EQ(window->editorSheet().identity(), a.toString(QUuid::WithoutBraces));
    QPointer<QDialog> first = window->editorSheet().dialog();
    app->store().setEditorTarget(EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}});
    EXPECT_EQ(window->editorSheet().identity(), QStringLiteral("new-blackmagicVideohub"));
    QTest::qWait(0);
    // The replaced dialog may already be deleted or only hidden; either will do.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    // Closing the sheet clears the target for every window.
    window->editorSheet().dialog()->reject();
    EXPECT_FALSE(app->store().editorTarget().has_value());
}

// The device editor sheet keeps within the window as the window is resized under it.
TEST_F(MainWindowTest, TheEditorSheetFollowsTheWindowsHeight)
{
    RouterEditorDialog::registerWithViews();
    window->resize(1180, 900);
    app->store().setEditorTarget(EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}});
    QDialog *sheet = window->editorSheet().dialog();
    ASSERT_NE(sheet, nullptr);
    // Worked out afresh at each call, unlike the snapshot in tall. A window height of 900 allows
    // 770 and one of 620 allows 490; below 490 the floor of 360 takes over.
    const auto room = [&] { return std::max(int(EnvScope::vtWindowHeight(window)) - 130, 360); };
    const int tall = sheet->maximumHeight();
    EXPECT_EQ(tall, room());
    window->resize(1180, 620);
    QCoreApplication::processEvents();
    EXPECT_LT(sheet->maximumHeight(), tall);
    EXPECT_EQ(sheet->maximumHeight(), room());
    EXPECT_LE(sheet->height(), sheet->maximumHeight());
    sheet->reject();
}

TEST_F(MainWindowTest, ExportingSalvosOnlyEmptiesEverythingElse)
{
    addDevice(QStringLiteral("A"));
    app->store().setTransferPrompt(TransferPrompt{TransferPrompt::ExportPicker{}});
    QDialog *sheet = window->transferSheet().dialog();
    ASSERT_NE(sheet, nullptr);
    // Matches the start of the label only, so text after "Salvos" does not matter.
    for (QCheckBox *toggle : sheet->findChildren<QCheckBox *>()) {
        if (!toggle->text().startsWith(QLatin1String("Salvos")))
            toggle->setChecked(false);
    }
    button(sheet, QStringLiteral("Export"))->click();
    EXPECT_FALSE(app->store().transferPrompt().has_value());
    EXPECT_FALSE(transfer.exported.has_value()); // the save panel waits for the sheet to go
    QTest::qWait(0);
    ASSERT_TRUE(transfer.exported.has_value());
    EXPECT_TRUE(transfer.exported->routers.isEmpty());
    // Groups left out are an absent list, not an empty one, unlike the other parts.
    EXPECT_FALSE(transfer.exported->groups.has_value());
    EXPECT_TRUE(transfer.exported->panels.isEmpty());
    EXPECT_TRUE(transfer.exported->activePanels.isEmpty());
    EXPECT_TRUE(transfer.exported->labels.isEmpty());
    EXPECT_EQ(transfer.exported->salvos.size(), 1);
}

TEST_F(MainWindowTest, AnImportWhoseSaveFailedIsShownAsAnError)
{
    ConfigArchive archive;
    RouterConnection incoming;
    incoming.name = QStringLiteral("Incoming");
    incoming.vendor = RouterVendor::simulator;
    archive.routers = {incoming};
    // The list file cannot be replaced: a folder stands where it belongs.
    QFile::remove(QDir(storeFolder()).filePath(QStringLiteral("connections.json")));
    // mkpath makes connections.json itself a folder, which needs the file gone first. The child
    // inside keeps that folder from being empty, so it cannot simply be removed or replaced by a
    // file.
    ASSERT_TRUE(QDir(storeFolder()).mkpath(QStringLiteral("connections.json/blocked")));

    app->store().setTransferPrompt(TransferPrompt{TransferPrompt::ImportPreview{archive}});
    button(window->transferSheet().dialog(), QStringLiteral("Import"))->click();
    QTest::qWait(0);
    // Exactly one alert: a success message beside the error would fail here.
    ASSERT_EQ(transfer.alerts.size(), 1);
    EXPECT_TRUE(transfer.alerts.first().startsWith(ConfigTransferSheets::notSavedTitle()));
    EXPECT_TRUE(transfer.alerts.first().endsWith(QStringLiteral("| error")));
}

TEST_F(MainWindowTest, TheEditorAndAGroupPageAreNamedAsScreens)
{
    ScreenNames screens;
    ScreenReporter::install(&screens);
    ViewServices::shared().groupPanel = [](ConnectionStore &, const QUuid &, QWidget *parent) {
        return new QLabel(QStringLiteral("group"), parent);
    };
    const QUuid a = addDevice(QStringLiteral("A"));
    const QUuid b = addDevice(QStringLiteral("B"));
    app->store().setEditorTarget(EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}});
    // Moves the fixture's clock, not real time, giving each screen a second before the next one
    // replaces it.
    clock.advance(1000);
    app->store().setEditorTarget(
        EditorTarget{EditorTarget::Existing{app->store().connections().constLast()}});
    clock.advance(1000);
    window->editorSheet().dialog()->reject();
    const QVariantMap newVendor{{QStringLiteral("vendor"), QStringLiteral("blackmagicVideohub")}};
    const QVariantMap recordVendor{{QStringLiteral("vendor"), QStringLiteral("simulator")}};
    // A group's kind is a raw string, so it can hold a value the program does not know; such a
    // group is reported as "unknown" and not under its raw text.
    const struct {
        QString kindRaw;
        QString screen;
    } groups[] = {{QStringLiteral("deck"), QStringLiteral("Group/deck")},
                  {QStringLiteral("hovercraft"), QStringLiteral("Group/unknown")}};
    QList<std::pair<QString, QVariantMap>> expected{{QStringLiteral("DeviceSettings"), newVendor},
                                                    {QStringLiteral("DeviceSettings"), recordVendor}};
    for (const auto &each : groups) {
        const DeviceGroup group{QUuid::createUuid(), QStringLiteral("G"), each.kindRaw, {a, b}};
        app->store().groups().save(group);
        app->store().setSelection(SidebarSelection::group(group.id));
        QTest::qWait(0); // the page is shown at the next turn, as the layout shows its new widget
        clock.advance(1000);
        expected.append({each.screen, {}});
    }
    // The full comparison also proves that adding the devices and closing the editor reported no
    // screen.
    EXPECT_EQ(screens.seen, expected);
    // The reporter is a local, so it is taken out before it goes out of scope.
    ScreenReporter::install(nullptr);
    ViewServices::shared().groupPanel = nullptr;
}
