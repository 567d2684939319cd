#include "LookChecks.h"
#include "OperatorDayRig.h"
#include "PanelKinds.h"
#include "TextSizeChecks.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "groups/DeviceGroupStore.h"
#include "registry/EditorTarget.h"
#include "ui/deck/HyperDeckEraseSheet.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"

#include <QDir>

// Every panel kind, the sheets and every settings section, in both themes: buttons drawn by the
// design system, no radio pairs, destructive buttons in the fault colour, scroll bars without arrow
// buttons and every text on a filled control readable on its fill, read from what the window draws.
namespace {

const AppTheme lookThemes[] = {AppTheme::light, AppTheme::dark};

const char *lookThemeName(AppTheme theme)
{
    return theme == AppTheme::light ? "light" : "dark";
}

class LookRig : public OperatorDayRig {
protected:
    void inBothThemes(QWidget *root)
    {
        for (const AppTheme theme : lookThemes) {
            SCOPED_TRACE(lookThemeName(theme));
            ThemeManager::shared().setTheme(theme);
            settle();
            LookChecks::expectFinishedLook(root);
        }
        ThemeManager::shared().setTheme(AppTheme::light);
        settle();
    }

    QDialog *editorFor(const RouterConnection &device)
    {
        store().setEditorTarget(EditorTarget{EditorTarget::Existing{device}});
        settle();
        for (QDialog *dialog : window->findChildren<QDialog *>()) {
            if (dialog->isVisible() && dialog->inherits("RouterEditorDialog"))
                return dialog;
        }
        return nullptr;
    }
};

class LookTest : public LookRig, public ::testing::WithParamInterface<PanelKind> {
protected:
    QList<RouterConnection> devicesOfKind() const
    {
        return kindDevices(QStringLiteral("Look ") + QString::fromLatin1(GetParam().name),
                           GetParam().simulates, GetParam().group);
    }

    // The application launched on the devices, showing their panel or their group's page.
    void showPanel(const QList<RouterConnection> &devices)
    {
        launchWith(devices);
        ASSERT_NO_FATAL_FAILURE(showKind(devices, GetParam().group, 8000));
        ASSERT_TRUE(GetParam().group || (panel() && panel()->controller().isConnected()));
    }
};

TEST_P(LookTest, EveryPanelHasTheFinishedLook)
{
    showPanel(devicesOfKind());
    inBothThemes(window->detail());
    // A router's other view: the crosspoint matrix, with its size control in the control bar.
    if (panel() && panel()->controller().viewMode() != RouteViewMode::matrix) {
        panel()->controller().setViewMode(RouteViewMode::matrix);
        settle();
        LookChecks::expectFinishedLook(window->detail());
    }
}

// At twice the text size every text the panel draws is larger, and stands whole in its row.
TEST_P(LookTest, EveryPanelFollowsTheTextSize)
{
    const QList<RouterConnection> devices = devicesOfKind();
    showPanel(devices);
    const QList<TextSizeChecks::DrawnText> before = TextSizeChecks::drawnTexts(window->detail());
    ASSERT_FALSE(before.isEmpty());
    app.reset();
    settle();
    const TextSizeChecks::ScopedTextSize twice(2);
    showPanel(devices);
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    window->detail()->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/text-size-") +
                                  QString::fromLatin1(GetParam().name) + QStringLiteral(".png"));
    const QList<TextSizeChecks::DrawnText> after = TextSizeChecks::drawnTexts(window->detail());
    TextSizeChecks::expectTextsGrew(before, after, 2);
    TextSizeChecks::expectTextsFitTheirRows(after);
}

const auto lookKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, LookTest, ::testing::ValuesIn(panelKinds), lookKindName);
// A Videohub's panel carries the locks the simulated router has not.
INSTANTIATE_TEST_SUITE_P(Videohub, LookTest,
                         ::testing::Values(PanelKind{"videohub", RouterVendor::blackmagicVideohub}),
                         lookKindName);

// The device editor of a custom device (its transport) and of a device in a group (its removal),
// the delete confirmation and the erase sheet.
TEST_F(LookRig, EverySheetHasTheFinishedLook)
{
    RouterConnection custom;
    custom.name = QStringLiteral("Look custom");
    custom.vendor = RouterVendor::custom;
    custom.host = QStringLiteral("127.0.0.1");
    custom.port = 9;
    const RouterConnection deck = simulated(QStringLiteral("Look deck"), RouterVendor::blackmagicHyperDeck);
    const RouterConnection partner =
        simulated(QStringLiteral("Look deck B"), RouterVendor::blackmagicHyperDeck);
    launchWith({deck, partner, custom});
    sidebar().newGroup(deck, {partner});
    settle();

    QDialog *customEditor = editorFor(custom);
    ASSERT_NE(customEditor, nullptr);
    ThemeManager::shared().setTheme(AppTheme::dark);
    settle();
    customEditor->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/look-custom-editor-dark.png"));
    EXPECT_EQ(customEditor->findChildren<VTSegment *>().size(), 2) << "Hardware and Transport";
    inBothThemes(customEditor);
    customEditor->reject();
    settle();

    QDialog *grouped = editorFor(deck);
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(LookChecks::expectDestructiveButtonsInFault(grouped), 1) << "Remove from Group";
    inBothThemes(grouped);
    grouped->reject();
    settle();

    click(custom.id);
    pressDelete();
    QDialog *confirmation = sidebar().sheet().dialog();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(LookChecks::expectDestructiveButtonsInFault(confirmation), 1) << "Delete";
    // No stock icon on its buttons (a stop sign on Cancel reads as danger), and room for its whole
    // title beside a title bar's buttons.
    for (const QAbstractButton *button : confirmation->findChildren<QAbstractButton *>())
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    QFont bold = confirmation->font();
    bold.setBold(true);
    EXPECT_GE(confirmation->width(), QFontMetrics(bold).horizontalAdvance(confirmation->windowTitle()) + 120)
        << confirmation->windowTitle().toStdString();
    confirmation->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/look-delete-confirmation.png"));
    inBothThemes(confirmation);
    confirmation->reject();
    settle();

    click(deck.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    auto *erase = new HyperDeckEraseSheet(
        panel()->controller(), 1, [](const QString &, const QString &) {}, window);
    erase->open();
    settle();
    inBothThemes(erase);
}

// A router's own sheets (its labels, presets, panels and route log), as its panel opens them.
TEST_F(LookRig, EveryDeviceSheetHasTheFinishedLook)
{
    const RouterConnection router = simulated(QStringLiteral("Look router"), std::nullopt);
    launchWith({router});
    click(router.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    const auto &sheets = ViewServices::shared().deviceSheets;
    ASSERT_FALSE(sheets.isEmpty());
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QDialog *sheet = it.value()(panel()->controller(), window);
        sheet->open();
        settle();
        inBothThemes(sheet);
        sheet->reject();
        delete sheet;
        settle();
    }
}

// The device editor and the erase sheet at twice the text size: each text they draw is larger,
// and stands whole in its row.
TEST_F(LookRig, EverySheetFollowsTheTextSize)
{
    RouterConnection custom;
    custom.name = QStringLiteral("Look custom");
    custom.vendor = RouterVendor::custom;
    custom.host = QStringLiteral("127.0.0.1");
    custom.port = 9;
    const RouterConnection deck = simulated(QStringLiteral("Look deck"), RouterVendor::blackmagicHyperDeck);
    launchWith({deck, custom});
    click(deck.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    // Each sheet's texts, read while it is open, and checked for room at the larger size.
    const auto sheets = [&](bool larger) {
        QList<QList<TextSizeChecks::DrawnText>> drawn;
        const auto read = [&](QWidget *sheet) {
            drawn << TextSizeChecks::drawnTexts(sheet);
            if (larger)
                TextSizeChecks::expectTextsFitTheirRows(drawn.last());
        };
        QDialog *editor = editorFor(custom);
        if (!editor)
            return drawn;
        read(editor);
        editor->reject();
        settle();
        auto *erase = new HyperDeckEraseSheet(
            panel()->controller(), 1, [](const QString &, const QString &) {}, window);
        erase->open();
        settle();
        read(erase);
        erase->reject();
        settle();
        return drawn;
    };
    const QList<QList<TextSizeChecks::DrawnText>> before = sheets(false);
    ASSERT_EQ(before.size(), 2);
    const TextSizeChecks::ScopedTextSize twice(2);
    const QList<QList<TextSizeChecks::DrawnText>> after = sheets(true);
    ASSERT_EQ(after.size(), 2);
    for (qsizetype at = 0; at < after.size(); ++at) {
        EXPECT_FALSE(before.at(at).isEmpty());
        TextSizeChecks::expectTextsGrew(before.at(at), after.at(at), 2);
    }
}

TEST_F(LookRig, EverySettingsSectionHasTheFinishedLook)
{
    launchWith({});
    // The sections the executable adds: Backup and Help & Feedback.
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    FakeUpdater updater;
    SettingsWindow settings(store(), &updater);
    settings.show();
    for (const SettingsSection section : settings.sections()) {
        SCOPED_TRACE(SettingsSections::rawValue(section).toStdString());
        settings.select(section);
        settle();
        settings.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/look-settings-") +
                             SettingsSections::rawValue(section) + QStringLiteral(".png"));
        inBothThemes(&settings);
        // Every section lays its rows out one way: in the framed group.
        const QList<QFrame *> groups = settings.findChildren<QFrame *>(QStringLiteral("paneGroup"));
        EXPECT_TRUE(std::any_of(groups.cbegin(), groups.cend(),
                                [](const QFrame *group) { return group->isVisible(); }));
    }
    EXPECT_EQ(settings.sections().size(), 8);
    ConfigTransferService::install(nullptr);
}

// Every settings section at twice the text size: each text it draws is larger, and stands whole in
// its row.
TEST_F(LookRig, EverySettingsSectionFollowsTheTextSize)
{
    launchWith({});
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    FakeUpdater updater;
    const auto eachSection = [&](const std::function<void(SettingsWindow &, int)> &read) {
        SettingsWindow settings(store(), &updater);
        settings.show();
        for (int at = 0; at < settings.sections().size(); ++at) {
            SCOPED_TRACE(SettingsSections::rawValue(settings.sections().at(at)).toStdString());
            settings.select(settings.sections().at(at));
            settle();
            read(settings, at);
        }
    };
    QList<QList<TextSizeChecks::DrawnText>> before;
    eachSection([&](SettingsWindow &settings, int) { before << TextSizeChecks::drawnTexts(&settings); });
    const TextSizeChecks::ScopedTextSize twice(2);
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    eachSection([&](SettingsWindow &settings, int at) {
        settings.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/text-size-settings-") +
                             SettingsSections::rawValue(settings.sections().at(at)) + QStringLiteral(".png"));
        const QList<TextSizeChecks::DrawnText> after = TextSizeChecks::drawnTexts(&settings);
        TextSizeChecks::expectTextsGrew(before.value(at), after, 2);
        TextSizeChecks::expectTextsFitTheirRows(after);
    });
    ConfigTransferService::install(nullptr);
}

} // namespace
