#include "PressEach.h"
#include "CutTextChecks.h"
#include "DrawnTextChecks.h"
#include "PanelKinds.h"
#include "PickerListChecks.h"
#include "SheetEndCheck.h"
#include "SpaceChecks.h"
#include "WheelRig.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "diagnostics/CrashReporter.h"
#include "registry/EditorTarget.h"
#include "support/FakeBonjour.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/CrashNotice.h"
#include "ui/feedback/CrashReviewSheet.h"
#include "ui/feedback/FeedbackViews.h"

#include <QToolBar>

// Every button of every panel kind, device sheet, window sheet, device editor and settings
// section pressed by the keyboard, and the same in every window those presses open, and in every
// window presses there open, to any depth: a button that goes as it is pressed leaves the keyboard
// on a control the operator can see, beside where it stood. Every sheet so reached, and every sheet
// opened here by name, follows its window: resized while the sheet is open, the sheet takes the
// size it opens with at the window's new size, and at the smallest window it is no taller than the
// window it hangs on; what it scrolls, like what each settings section
// scrolls, ends with its last control. And a wheel notch over any of its controls changes nothing,
// with the keyboard on the control or off it, in every window a press opens: sheets, popovers (a
// row's or a desk button's editor, and what they open), alerts, the file system's picker and
// windows of their own, each walked as it opens; no label of any of them leaves its format to
// its text; and no picker of any of them, nor of the views the tour starts from, opens its list
// with another item than the chosen one under the pointer. What is walked is what the presses
// open as the program runs, so a window added tomorrow is walked too, or fails by name where the
// walk cannot reach it.
namespace {

class PressEachRig : public WheelRig {
protected:
    static constexpr QSize large{1600, 975};
    static constexpr QSize smallest{MainWindow::minimumWidth, MainWindow::minimumHeight};

    // The shapes of window walked so far in this test.
    QSet<QString> walked_;

    static std::string text(QSize size)
    {
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
    }

    void resizeWindow(QSize size)
    {
        window->resize(size);
        settle();
    }

    // What every sheet reached is checked for: the window resized while it is open, which it
    // follows; the wheel over its controls; its own buttons and what they open; and, after it
    // closed, another like it opened at the smaller window (`reopen`), whose size is the one it
    // followed to.
    void visitSheet(QWidget *sheet, const QString &what, const std::function<QWidget *()> &reopen, int depth)
    {
        SCOPED_TRACE(what.toStdString());
        const QPointer<QWidget> held(sheet);
        const QSize followed = expectFollowsTheWindow(sheet, what);
        if (held && held->isVisible())
            expectWalked(sheet, what);
        if (held && held->isVisible())
            tour(sheet, what, depth + 1);
        if (held)
            PressEach::close(held);
        settle();
        resizeWindow(smallest);
        if (const QPointer<QWidget> fresh = reopen()) {
            refit(smallest);
            EXPECT_EQ(text(followed), text(fresh->size()))
                << what.toStdString() << " kept the size it opened with when its window became smaller";
            PressEach::close(fresh);
            settle();
        }
        resizeWindow(large);
    }

    // The window a little taller and back: a sheet that follows it takes its size again, so that
    // what it has come to show since it opened is measured too.
    void refit(QSize size)
    {
        resizeWindow(size + QSize(0, 2));
        resizeWindow(size);
    }

    // The sheet at the large window, then at the smallest, then at the large one again, where it
    // must be as before; gives its size at the smallest window.
    QSize expectFollowsTheWindow(QWidget *sheet, const QString &what)
    {
        const QPointer<QWidget> held(sheet);
        refit(large);
        const QSize opened = sheet->size();
        SheetEndCheck::expectEndsWithItsLastControl(
            sheet, what + QStringLiteral(" at ") + QString::fromStdString(text(large)));
        expectShownWhole(sheet, what + QStringLiteral(" at ") + QString::fromStdString(text(large)));
        resizeWindow(smallest);
        if (!held)
            return {};
        const QSize followed = sheet->size();
        // The window it hangs on: the main one, or a window of its own such as the feedback window.
        const QWidget *host = sheet->parentWidget() ? sheet->parentWidget()->window() : window;
        expectWithin(sheet, host, what);
        SheetEndCheck::expectEndsWithItsLastControl(
            sheet, what + QStringLiteral(" at ") + QString::fromStdString(text(smallest)));
        expectShownWhole(sheet, what + QStringLiteral(" at ") + QString::fromStdString(text(smallest)));
        resizeWindow(large);
        if (held) {
            EXPECT_EQ(text(sheet->size()), text(opened))
                << what.toStdString() << " kept the size of the smaller window";
        }
        return followed;
    }

    // No taller than the window it hangs on or opened over, unless that is shorter than the least
    // it can be.
    static void expectWithin(const QWidget *opened, const QWidget *host, const QString &what)
    {
        if (!host || host == opened)
            return;
        EXPECT_LE(opened->height(), std::max(host->height(), opened->minimumHeight()))
            << what.toStdString() << " is taller than its window at " << text(host->size());
    }

    // Its text read whole and its room spent on what it shows.
    static void expectShownWhole(const QWidget *shown, const QString &where)
    {
        CutTextChecks::expectNothingCut(shown, where);
        SpaceChecks::expectNoIdleScrollBars(shown, where);
    }

    // The page the walk starts from at both window sizes, before its presses.
    void expectPageShownWhole(const QString &what)
    {
        for (const QSize size : {large, smallest}) {
            resizeWindow(size);
            const QString where = what + QStringLiteral(" at ") + QString::fromStdString(text(size));
            expectShownWhole(window, where);
            SpaceChecks::expectPageKeepsTogether(window->detail(), where);
        }
    }

    // The wheel over every control of a window a press opened, with the keyboard on it and off
    // it. A window the walk cannot reach (gone, or none of its controls under the pointer) fails.
    void expectWalked(QWidget *opened, const QString &what)
    {
        expectLabelsKeepTheirFormat(opened, what);
        PickerListChecks::expectListsOpenOnTheChoice(opened, what);
        const QPointer<QWidget> held(opened);
        const bool hasControls = !WheelChecks::controls(opened).isEmpty();
        const WheelChecks::Walk walk = expectWheelChangesNothing(opened, what);
        EXPECT_TRUE(held && held->isVisible()) << what.toStdString() << " closed under the wheel";
        if (hasControls) {
            EXPECT_GT(walk.notches, 0) << "the wheel walk reached no control of " << what.toStdString();
        }
    }

    // Windows opened inside each other further than this are more than an operator finds their
    // way through, and more than the walk goes.
    static constexpr int deepest = 8;

    // Every window a press opens, once for each shape of window: a sheet is followed, walked and
    // toured; any other window (a popover, an alert, the file system's picker, a window of its own)
    // is walked by the wheel and toured, and closed. The editor each row of a list opens is walked
    // at the first row.
    void visit(QWidget *opened, const QString &what, const PressEach::Reopen &reopen, int depth,
               const QWidget *over)
    {
        const QString shape = PressEach::shape(opened);
        if (walked_.contains(shape))
            return;
        walked_.insert(shape);
        if (depth >= deepest) {
            ADD_FAILURE() << what.toStdString() << " opened a window " << depth
                          << " presses deep, where the walk cannot reach it";
            return;
        }
        if (PressEach::isSheet(opened)) {
            visitSheet(opened, what, reopen, depth);
            return;
        }
        SCOPED_TRACE(what.toStdString());
        const QPointer<QWidget> held(opened);
        expectWalked(opened, what);
        if (held && held->isVisible())
            CutTextChecks::expectNothingCut(opened, what);
        // The file system's picker is the toolkit's own, sized by it.
        if (held && held->isVisible() && PressEach::toured(opened)) {
            SpaceChecks::expectNoIdleScrollBars(opened, what);
            expectWithin(opened, over, what);
        }
        if (held && held->isVisible() && PressEach::toured(opened))
            tour(opened, what, depth + 1);
    }

    // Any label of any window may come to show a text from a device, a file or a peer: none
    // leaves it to the text whether it is markup.
    static void expectLabelsKeepTheirFormat(QWidget *root, const QString &what)
    {
        const QStringList guessing = DrawnTextChecks::labelsGuessingFormat(root);
        EXPECT_TRUE(guessing.isEmpty()) << what.toStdString() << ": " << guessing.join(u'\n').toStdString();
    }

    PressEach::Tour tour(QWidget *root, const QString &where, int depth = 0)
    {
        expectLabelsKeepTheirFormat(root, where);
        // The windows a press opens are read as they are walked.
        if (depth == 0)
            PickerListChecks::expectListsOpenOnTheChoice(root, where);
        return PressEach::pressEach(
            root, [this] { settle(); },
            [this, depth, where, over = QPointer<QWidget>(root->window())](QWidget *opened, const QString &by,
                                                                           const PressEach::Reopen &reopen) {
                visit(opened, where + QStringLiteral(" > ") + by, reopen, depth, over);
            });
    }

    // A sheet opened here by name, with how to open another.
    void visitOpened(const std::function<QDialog *()> &make, const QString &what)
    {
        const auto open = [&make, this]() -> QWidget * {
            QDialog *sheet = make();
            sheet->open();
            settle();
            return sheet;
        };
        const QPointer<QWidget> sheet = open();
        walked_.insert(PressEach::shape(sheet));
        visitSheet(sheet, what, open, 0);
        delete sheet.data();
        settle();
    }
};

class PressEachTest : public PressEachRig, public ::testing::WithParamInterface<PanelKind> { };

TEST_P(PressEachTest, EveryButtonOfThePanelAndEverySheetItOpens)
{
    const QString name = QStringLiteral("Press ") + QString::fromLatin1(GetParam().name);
    const QList<RouterConnection> devices = kindDevices(name, GetParam().simulates, GetParam().group, 12, 12);
    // A router beside it, so that what a panel picks among other devices (a desk button's router
    // and input, a link's routes) has choices a notch could move between.
    launchWith(devices + QList{simulated(QStringLiteral("Press beside"), std::nullopt)});
    if (GetParam().group) {
        ASSERT_NO_FATAL_FAILURE(showKind(devices, true));
    } else {
        showDevice(devices.first().id);
    }
    WheelChecks::openDisclosures(window->detail());
    expectPageShownWhole(name);
    resizeWindow(large);
    EXPECT_GT(tour(window->detail(), name).pressed, 0);
}

const auto pressKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, PressEachTest, ::testing::ValuesIn(panelKinds), pressKindName);

TEST_F(PressEachRig, EveryButtonOfTheCustomDevicePanelAndEverySheetItOpens)
{
    const RouterConnection device = customDevice(QStringLiteral("Press custom"));
    launchWith({device});
    showDevice(device.id);
    expectPageShownWhole(device.name);
    resizeWindow(large);
    EXPECT_GT(tour(window->detail(), device.name).pressed, 0);
}

// The window's own controls beside the panel: the sidebar's buttons and menus, the toolbar, and
// every window they open.
TEST_F(PressEachRig, EveryButtonOfTheSidebarAndToolbarAndEveryWindowTheyOpen)
{
    const RouterConnection router = simulated(QStringLiteral("Press router"), std::nullopt);
    launchWith({router, simulated(QStringLiteral("Press deck"), RouterVendor::blackmagicHyperDeck)});
    showDevice(router.id);
    EXPECT_GT(tour(&sidebar(), QStringLiteral("the sidebar")).pressed, 0);
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (bar->isVisible())
            tour(bar, QStringLiteral("the toolbar"));
}

// Every sheet a device panel opens by name, on a device of the kind the name begins with.
TEST_F(PressEachRig, EveryDeviceSheetAndEverySheetItOpens)
{
    QList<RouterConnection> devices;
    for (const PanelKind &kind : panelKinds)
        if (!kind.group)
            devices << simulated(QStringLiteral("Press ") + QString::fromLatin1(kind.name), kind.simulates);
    launchWith(devices);
    const auto &sheets = ViewServices::shared().deviceSheets;
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        const RouterConnection device = deviceForSheet(devices, it.key());
        showDevice(device.id);
        RouterController &controller = *store().controller(device);
        visitOpened([&] { return it.value()(controller, window); }, it.key());
    }
}

// The add-device sheet with two units announced, the rack confirmation, the offline devices, the
// nearby copies, and the review of a crash waiting for an answer.
TEST_F(PressEachRig, EveryWindowSheetAndEverySheetItOpens)
{
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    // Nothing is sent from here: the reporter sends nothing before the application hands it the
    // names to hide, which only the running program does.
    CrashReporter &crashes = CrashReporter::shared();
    crashes.setMode(CrashReportingMode::ask);
    CrashRecord waiting;
    waiting.occurredAt = QDateTime::currentDateTimeUtc();
    waiting.incidentKey = QStringLiteral("press-each");
    waiting.reason = QStringLiteral("stopped answering");
    crashes.add(waiting);
    // The views of reports and crashes, as the program registers them: the notice below the list.
    FeedbackViews::install();
    launchWith({simulated(QStringLiteral("Press router"), std::nullopt)});
    const ViewServices &views = ViewServices::shared();
    const auto announce = [&] {
        QList<BonjourResult> hubs;
        for (const QString &name : {QStringLiteral("Hub Alpha"), QStringLiteral("Hub Bravo")})
            hubs << BonjourResult{
                {name, QStringLiteral("_videohub._tcp"), QStringLiteral("local.")},
                QMap<QString, QString>{{QStringLiteral("class"), QStringLiteral("Videohub")}}};
        for (FakeBonjourBrowser *browser : bonjour.browsers(QStringLiteral("_videohub._tcp")))
            browser->publish(hubs);
    };
    const QList<std::pair<QString, std::function<QDialog *()>>> sheets{
        {QStringLiteral("add device"),
         [&] {
             QDialog *sheet = views.addDeviceSheet(store(), window);
             QTimer::singleShot(0, sheet, announce);
             return sheet;
         }},
        {QStringLiteral("rack"), [&] { return views.confirmRackSheet(store(), window); }},
        {QStringLiteral("offline devices"),
         [&] {
             return views.offlineDevicesSheet(
                 store(), [](const RouterConnection &) {}, window);
         }},
        {QStringLiteral("nearby copies"), [&] { return views.peerSyncSheet(store(), window); }},
        {QStringLiteral("crash review"),
         [&]() -> QDialog * {
             auto *notice = window->findChild<CrashNotice *>();
             notice->review();
             return notice->reviewSheet();
         }},
    };
    for (const auto &[what, make] : sheets)
        visitOpened(make, what);
    crashes.declinePending();
    Bonjour::install(nullptr);
}

// The editor of a new device of every type.
TEST_F(PressEachRig, TheDeviceEditorOfEveryTypeAndEverySheetItOpens)
{
    launchWith({});
    for (RouterVendor vendor : RouterVendors::allCases()) {
        const auto open = [&]() -> QDialog * {
            store().setEditorTarget(EditorTarget{EditorTarget::New{vendor}});
            settle();
            QDialog *sheet = nullptr;
            for (QDialog *dialog : window->findChildren<QDialog *>())
                sheet = dialog->isVisible() && dialog->inherits("RouterEditorDialog") ? dialog : sheet;
            return sheet;
        };
        const QPointer<QDialog> sheet = open();
        ASSERT_NE(sheet, nullptr);
        visitSheet(sheet, QStringLiteral("the editor of ") + RouterVendors::rawValue(vendor), open, 0);
        if (sheet && sheet->isVisible())
            sheet->reject();
        settle();
    }
}

TEST_F(PressEachRig, EverySettingsSectionAndEverySheetItOpens)
{
    launchWith({simulated(QStringLiteral("Press router"), std::nullopt)});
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
        SheetEndCheck::expectEndsWithItsLastControl(&settings, SettingsSections::rawValue(section));
        tour(&settings, SettingsSections::rawValue(section));
        if (!settings.isVisible())
            settings.show();
    }
    ConfigTransferService::install(nullptr);
}

} // namespace
