#include "FactChanges.h"
#include "HeldPaints.h"
#include "KeepsPlaceChecks.h"
#include "OperatorDayRig.h"
#include "PressEach.h"

#include "app/AboutWindow.h"
#include "app/ConfigTransferDialogs.h"
#include "app/LiveFeedChecker.h"
#include "app/SettingsWindow.h"
#include "core/DriverFactory.h"
#include "core/Preferences.h"
#include "erase/runner/ErasePlan.h"
#include "links/LinkStore.h"
#include "registry/EditorTarget.h"
#include "ui/controller/ButtonRowEditor.h"
#include "ui/controller/ControllerButtonsCard.h"
#include "ui/controller/ControllerView.h"
#include "ui/controller/LinkEditor.h"
#include "ui/design/EnvScope.h"
#include "ui/design/VTSegment.h"
#include "ui/design/ViewServices.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorDialog.h"
#include "ui/feedback/FeedbackViews.h"
#include "ui/panel/CompactMenu.h"
#include "ui/panel/ConnectPrompt.h"
#include "ui/panel/SourceDestinationsSheet.h"
#include "ui/sheets/ActivityLogSheet.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

// Every panel kind, every sheet a view slot makes, the device editor for every type and every
// settings section, on fake time. While each is made, the models note every fact it reads; then
// each of those facts changes and changes back, on the device shown and on every other device,
// with each picker and menu open and the keyboard on a control, and the same widgets are still
// open, shown and focused; and a change of a fact the view read while it brought itself up to date
// has it read the fact again whenever the change has anything read it again. Nothing here lists
// what a view reads.
namespace {

class KeepsPlaceRig : public OperatorDayRig {
protected:
    void SetUp() override
    {
        OperatorDayRig::SetUp();
        bonjour.standing[QString::fromLatin1(PeerSync::syncType)] = {
            {{QStringLiteral("Edit Bay [ab12]"), QString::fromLatin1(PeerSync::syncType),
              QStringLiteral("local.")},
             std::nullopt}};
        const QString units = RouterDiscovery::serviceTypes().constFirst();
        bonjour.standing[units] = {
            {{QStringLiteral("Found unit"), units, QStringLiteral("local.")}, std::nullopt},
            {{QStringLiteral("Place unit"), units, QStringLiteral("local.")}, std::nullopt}};
        Bonjour::install(&bonjour);
        layoutsBefore = layouts.layouts();
        paintsHeld_.emplace(); // the place is widgets, not pixels
    }

    // The layouts and the activity log live beyond the test's own folder: what it added goes.
    void TearDown() override
    {
        paintsHeld_.reset();
        recorder.reset();
        Preferences::settings()->remove(QStringLiteral("autoConnectOnLaunch"));
        OperatorDayRig::TearDown();
        layouts.setLayouts(layoutsBefore);
        layouts.saveAgain();
        ActivityLog::shared().clear();
        Bonjour::install(nullptr);
    }

    // The devices around the one shown, and a device that never answers, so that the offline
    // sheet has a row.
    QList<RouterConnection> around() const { return {switcher_, router_, deck_, offline_}; }

    // A deck at an address of its own, so that the offload page, which knows its decks by their
    // addresses, reads this deck's session and has it go offline and back while it is open.
    static RouterConnection placeDeck()
    {
        RouterConnection device = simulated(QStringLiteral("Place deck"), RouterVendor::blackmagicHyperDeck);
        device.host = QStringLiteral("192.0.2.7");
        return device;
    }

    static RouterConnection unreachable()
    {
        RouterConnection device;
        device.name = QStringLiteral("Place hub");
        device.vendor = RouterVendor::blackmagicVideohub;
        device.host = QStringLiteral("127.0.0.1");
        device.port = 9;
        device.bonjourName = QStringLiteral("Place unit");
        return device;
    }

    // The window launched on the devices, each with something in every store, so that every list
    // has rows to keep.
    void launchAround(const QList<RouterConnection> &shown)
    {
        launchWith(shown + around());
        DeviceLink link;
        link.name = QStringLiteral("Program to the wall");
        link.trigger = DeviceLink::SwitcherProgram{switcher_.id};
        link.action = DeviceLink::Route{router_.id, 11, 0};
        store().links().save(link);
        for (const RouterConnection &device : shown + around()) {
            for (int n = 1; n <= 2; ++n) {
                controllerOf(device).saveSalvo(QStringLiteral("Preset %1").arg(n), std::nullopt);
                controllerOf(device).savePanel(
                    {QUuid::createUuid(), QStringLiteral("Panel %1").arg(n), {0, 1}, {0, 1}});
            }
            controllerOf(device).clearLastError();
            MultiViewPreset view;
            view.name = QStringLiteral("Wall view");
            view.windows = {{0, 2}};
            store().multiViewPresets().save(view, device.id);
            CustomCommand command;
            command.name = QStringLiteral("Wake");
            command.payload = QStringLiteral("WAKE");
            store().commandStore().save(command, device.id);
        }
        // In a set, so that the set pickers show.
        SuperSourceLayout layout;
        layout.name = QStringLiteral("Two boxes");
        layout.group = QStringLiteral("Stage set");
        layouts.add({layout});
        // The deck reports its storage, so that its settings sheet has the section.
        if (RouterDriver *deck = controllerOf(deck_).driver())
            Q_EMIT deck->event(DriverEvent::ConfigurationChanged{
                {{QStringLiteral("storage.nas discovered"), QStringLiteral("Share A\nShare B")},
                 {QStringLiteral("storage.nas selected"), QStringLiteral("Share A")},
                 {QStringLiteral("storage.external drive list"), QStringLiteral("Drive 1\nDrive 2")},
                 {QStringLiteral("storage.external drive selected"), QStringLiteral("Drive 1")}},
                {}});
        ActivityLog::shared().note(ActivityLogEntry::Kind::clipFailed, deck_.name,
                                   QStringLiteral("127.0.0.1"), QStringLiteral("A001.mov"), std::nullopt,
                                   QStringLiteral("The clip did not land."), {});
        settle();
        // The devices are up: none is dialled again behind the check, so that a device it takes
        // offline comes back only as the check brings it back, with the state it had.
        Preferences::settings()->setValue(QStringLiteral("autoConnectOnLaunch"), false);
    }

    RouterController &controllerOf(const RouterConnection &device) { return *store().controller(device); }

    // A change lands: its report is merged, its refresh has run.
    void land()
    {
        settle();
        clock.advance(RouterController::configFlushMs);
        settle();
    }

    // From here on, every fact read is recorded.
    void record()
    {
        recorder.reset(); // the listener goes before the next one comes
        recorder = std::make_unique<FactRecorder>();
    }

    // The operator's place in `root` survives every recorded fact changing: the facts read while it
    // was made first, then those first read while it was walked.
    void expectPlaceKept(QWidget *view, const QUuid &shown = {})
    {
        ASSERT_TRUE(recorder) << "nothing recorded what the view read";
        const QPointer<QWidget> root(view);
        KeepsPlaceChecks::unfold(root, [this] { settle(); });
        FactChanges changes(store(), layouts, bonjour, *recorder, [this] { land(); });
        qsizetype done = 0;
        qsizetype followed = 0;
        for (int round = 0;
             root && round < 2 && (done < recorder->facts().size() || followed < recorder->followed().size());
             ++round) {
            const QList<ViewRead> facts = recorder->facts().mid(done);
            const QList<Followed> sources = recorder->followed().mid(followed);
            done = recorder->facts().size();
            followed = recorder->followed().size();
            KeepsPlaceChecks::expectPlaceKept(
                root,
                FactChanges::reaching(changes.of(facts, shown), root, *recorder) +
                    FactChanges::announced(
                        sources, [this] { land(); }, &store()));
        }
    }

    // Every window of the program's own that a press in `root` opens, and those a press in such a
    // window opens in turn, once for each kind of window: it is opened again as the press opened
    // it, with every fact it reads recorded, and kept in place as `root` is.
    void expectOpenedKeepPlace(QWidget *root, const QUuid &shown = {})
    {
        walked_.clear();
        EXPECT_GT(tourOpened(root, shown, 0).pressed, 0);
    }

    PressEach::Tour tourOpened(QWidget *root, const QUuid &shown, int depth)
    {
        return PressEach::pressEach(
            root, [this] { settle(); },
            [this, shown, depth](QWidget *opened, const QString &by, const PressEach::Reopen &reopen) {
                const QString kind = QString::fromLatin1(opened->metaObject()->className());
                if (!reopen || !ViewSources::programs(opened->metaObject()) || walked_.contains(kind))
                    return;
                walked_.insert(kind);
                PressEach::close(opened);
                settle();
                record();
                const QPointer<QWidget> again = reopen();
                if (!again)
                    return;
                land();
                SCOPED_TRACE(QString(kind + QStringLiteral(" opened by ") + by).toStdString());
                if (!KeepsPlaceChecks::controls(again).isEmpty())
                    expectPlaceKept(again, shown);
                if (again && again->isVisible() && depth < 1)
                    tourOpened(again, shown, depth + 1);
                if (again)
                    PressEach::close(again);
                settle();
            });
    }

    QSet<QString> walked_;
    std::optional<HeldPaints> paintsHeld_;
    RouterConnection switcher_ = simulated(QStringLiteral("Place switcher"), RouterVendor::blackmagicATEM);
    RouterConnection router_ = simulated(QStringLiteral("Place router"), std::nullopt);
    RouterConnection deck_ = placeDeck();
    RouterConnection offline_ = unreachable();
    StandingBonjour bonjour;
    std::unique_ptr<FactRecorder> recorder;
    QList<SuperSourceLayout> layoutsBefore;
};

// One panel for each kind of device and each demo that stands in for it: what the program runs
// for a device decides what its panel shows.
struct ShownKind {
    RouterVendor vendor;
    bool group = false;
};

QList<ShownKind> shownKinds()
{
    QList<ShownKind> kinds;
    QSet<std::pair<int, int>> seen;
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simulates = vendor;
        const std::pair key{int(RouterVendors::kind(vendor)), int(DriverFactory::driverType(record))};
        if (vendor == RouterVendor::deckGroup || seen.contains(key))
            continue;
        seen.insert(key);
        kinds.append({vendor});
    }
    // A group's page, of two decks.
    kinds.append({RouterVendor::blackmagicHyperDeck, true});
    return kinds;
}

std::string kindName(const ::testing::TestParamInfo<ShownKind> &info)
{
    return QString(RouterVendors::rawValue(info.param.vendor) +
                   (info.param.group ? QStringLiteral("Group") : QString()))
        .toStdString();
}

class KeepsPlaceTest : public KeepsPlaceRig, public ::testing::WithParamInterface<ShownKind> {
protected:
    QUuid showPanel()
    {
        const QString name = QStringLiteral("Shown ") + RouterVendors::shortName(GetParam().vendor);
        QList<RouterConnection> devices = kindDevices(name, GetParam().vendor, GetParam().group);
        // A camera rig of two heads of other models, so that what the selected head can do changes.
        if (RouterVendors::kind(GetParam().vendor) == DeviceKind::camera) {
            devices.first().cameraProfileName = QStringLiteral("Generic VISCA");
            CameraEndpoint second;
            second.number = 2;
            second.name = QStringLiteral("Second head");
            second.profileName = QStringLiteral("Sony");
            devices.first().cameras = {second};
        }
        // The offload page reads its decks from the engine; one of them is the deck around it.
        if (GetParam().vendor == RouterVendor::hyperDeckTransport)
            devices.first().transferSources = {
                TransferSource{QUuid::createUuid(), deck_.name, deck_.host, {}}};
        launchAround(devices);
        record();
        showKind(devices, GetParam().group, 8000);
        land();
        return devices.first().id;
    }
};

TEST_P(KeepsPlaceTest, EveryPanelKeepsTheOperatorsPlace)
{
    const QUuid shown = showPanel();
    expectPlaceKept(window->detail(), shown);
    // The SuperSource workspace shows one pane at a time: its box and look panes too.
    // Looked up for each pane: the device going offline and back makes the panel anew.
    if (window->detail()->findChild<SuperSourceView *>())
        for (const auto pane : {SuperSourceWorkspace::Pane::box, SuperSourceWorkspace::Pane::look}) {
            auto *superSource = window->detail()->findChild<SuperSourceView *>();
            ASSERT_NE(superSource, nullptr);
            superSource->workspace().setPane(pane);
            land();
            expectPlaceKept(window->detail(), shown);
        }
    // The controller panel's popup editor of a desk button, opened from its pencil.
    if (auto *controller = window->detail()->findChild<ControllerView *>();
        controller && controller->buttonsCard()) {
        controller->buttonsCard()->pencil(1)->click();
        settle();
        const QPointer<ButtonRowEditor> editor = controller->buttonsCard()->editor();
        ASSERT_NE(editor, nullptr);
        expectPlaceKept(editor, shown);
        if (editor)
            editor->close();
    }
    // The narrow window's More menu in the toolbar, opened once as the operator opens it, so that
    // what it reads is known before those facts change under it, open or closed. Only a router's
    // or a multiviewer's menu shows more than its fixed items.
    if (DevicePanelHost *host = panel(); host && host->compactMenu() &&
        (host->controller().deviceKind() == DeviceKind::router ||
         host->controller().deviceKind() == DeviceKind::multiView)) {
        EnvScope::publish(window, EnvKey::vtPhoneLayout, true);
        land();
        CompactMenu *more = host->compactMenu();
        if (more->isVisible()) {
            record();
            {
                const SourceWatch::Reading opening(more);
                Q_EMIT more->menu()->aboutToShow();
            }
            land();
            SCOPED_TRACE("the More menu of the narrow window");
            expectPlaceKept(more->parentWidget(), shown);
        }
        EnvScope::withdraw(window, EnvKey::vtPhoneLayout);
        land();
    }
}

// Every window of the program's own that a press on the panel opens, a sheet or a popover, and
// those a press in such a window opens in turn.
TEST_P(KeepsPlaceTest, EveryWindowAPressOnThePanelOpensKeepsTheOperatorsPlace)
{
    const QUuid shown = showPanel();
    expectOpenedKeepPlace(window->detail(), shown);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeepsPlaceTest, ::testing::ValuesIn(shownKinds()), kindName);

// The sheets a device opens, each on a device of its kind.
TEST_F(KeepsPlaceRig, EveryDeviceSheetKeepsTheOperatorsPlace)
{
    launchAround({});
    const auto &sheets = ViewServices::shared().deviceSheets;
    ASSERT_FALSE(sheets.isEmpty());
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const RouterConnection &of = it.key().startsWith(u"Deck/") ? deck_
            : it.key().startsWith(u"Switcher/")                    ? switcher_
                                                                   : router_;
        record();
        const QPointer<QDialog> sheet = it.value()(controllerOf(of), window);
        sheet->open();
        land();
        expectPlaceKept(sheet, of.id);
        if (sheet)
            expectOpenedKeepPlace(sheet, of.id);
        if (sheet)
            sheet->reject();
        delete sheet.data();
        settle();
    }
}

// The window's own sheets: each view slot that makes one, and the activity log.
TEST_F(KeepsPlaceRig, EveryWindowSheetKeepsTheOperatorsPlace)
{
    launchAround({});
    FeedbackViews::install();
    const ViewServices &views = ViewServices::shared();
    struct Sheet {
        QString what;
        QUuid shown; // the device it is opened on, none for the window's own
        std::function<QDialog *()> make;
    };
    const QList<Sheet> sheets{
        {QStringLiteral("offline devices"),
         {},
         [&] {
             return views.offlineDevicesSheet(
                 store(), [](const RouterConnection &) {}, window);
         }},
        {QStringLiteral("nearby copies"), {}, [&] { return views.peerSyncSheet(store(), window); }},
        {QStringLiteral("add device"), {}, [&] { return views.addDeviceSheet(store(), window); }},
        {QStringLiteral("confirm rack"), {}, [&] { return views.confirmRackSheet(store(), window); }},
        {QStringLiteral("virtual panel editor"), router_.id,
         [&] {
             return views.panelEditor(controllerOf(router_), store().panelStore().panels(router_.id).first(),
                                      false, window);
         }},
        {QStringLiteral("erase of one slot"), deck_.id,
         [&] {
             return views.deckSlotEraseSheet(
                 controllerOf(deck_), 1, [](const QString &, const QString &) {}, window);
         }},
        {QStringLiteral("erase of a deck"), deck_.id,
         [&] {
             return views.deckEraseConfirm(
                 controllerOf(deck_), [&] { return ErasePlan::rows({deck_}, {deck_}, {}, store()); },
                 [](const QString &, const QSet<QUuid> &, const QSet<QUuid> &, const QString &) {}, window);
         }},
        {QStringLiteral("activity log"),
         {},
         [&] { return new ActivityLogSheet(ActivityLog::shared(), window); }},
        // A link from a panel's camera buttons to the router, whose note tells when the router
        // cannot name its inputs.
        {QStringLiteral("link editor"), router_.id,
         [&] {
             DeviceLink route;
             route.trigger = DeviceLink::ControllerSelection{router_.id};
             route.action = DeviceLink::Route{router_.id, 1, 0};
             return new LinkEditor(store(), router_, route, nullptr, window);
         }},
    };
    for (const Sheet &each : sheets) {
        SCOPED_TRACE(each.what.toStdString());
        record();
        const QPointer<QDialog> sheet = each.make();
        ASSERT_NE(sheet, nullptr);
        sheet->open();
        land();
        expectPlaceKept(sheet, each.shown);
        if (sheet)
            expectOpenedKeepPlace(sheet, each.shown);
        if (sheet)
            sheet->reject();
        delete sheet.data();
        settle();
    }

    SCOPED_TRACE("source destinations");
    for (int destination = 0; destination < 11; ++destination)
        controllerOf(router_).take(0, destination);
    settle();
    record();
    SourceDestinationsSheet destinations(controllerOf(router_), 0, window);
    destinations.open();
    land();
    QScrollBar *scroll = destinations.list().verticalScrollBar();
    destinations.list().setFocus();
    destinations.list().setCurrentRow(5);
    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();
    expectPlaceKept(&destinations, router_.id);
    EXPECT_EQ(scroll->value(), scrolled) << "the list keeps its scroll position";
    EXPECT_EQ(destinations.list().currentRow(), 5) << "and its current row";
}

// A feed on this computer whose live build is newer than any installed one, so that the About
// card offers its button.
class NewerBuildFeed : public QTcpServer {
public:
    NewerBuildFeed()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                const QByteArray body =
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\" "
                    "xmlns:sparkle=\"https://vantrel.app/xml-namespaces/appcast\"><channel><item>"
                    "<sparkle:shortVersionString>999.0</sparkle:shortVersionString></item></channel></rss>\n";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(serverPort())); }
};

// The window's own windows that are no sheets: the About window, its card following the update
// feed and the appearance; and the panel of a device that does not answer, its connect prompt
// following the device.
TEST_F(KeepsPlaceRig, TheAboutWindowAndTheConnectPromptKeepTheOperatorsPlace)
{
    launchAround({});
    {
        SCOPED_TRACE("about");
        NewerBuildFeed feed;
        record();
        auto *checker = new LiveFeedChecker(feed.url());
        QSignalSpy checked(checker, &LiveFeedChecker::finished);
        AboutWindow about([] {}, checker);
        about.show();
        ASSERT_TRUE(checked.count() == 1 || checked.wait(15000));
        land();
        ASSERT_TRUE(about.cardTexts().contains(QStringLiteral("Check for Updates…")));
        expectPlaceKept(&about);
    }
    SCOPED_TRACE("connect prompt");
    record();
    click(offline_.id);
    land();
    ASSERT_NE(window->detail()->findChild<ConnectPrompt *>(), nullptr);
    expectPlaceKept(window->detail(), offline_.id);
}

TEST_F(KeepsPlaceRig, EverySettingsSectionKeepsTheOperatorsPlace)
{
    launchAround({});
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    FakeUpdater updater;
    SettingsWindow settings(store(), &updater);
    settings.show();
    for (const SettingsSection section : settings.sections()) {
        SCOPED_TRACE(SettingsSections::rawValue(section).toStdString());
        record();
        settings.select(section);
        land();
        expectPlaceKept(&settings);
        expectOpenedKeepPlace(&settings);
        if (!settings.isVisible())
            settings.show();
    }
    ConfigTransferService::install(nullptr);
}

// The device editor of a saved device of each type.
class EditorKeepsPlaceTest : public KeepsPlaceRig, public ::testing::WithParamInterface<RouterVendor> {
protected:
    RouterConnection saved() const
    {
        RouterConnection device;
        device.name = QStringLiteral("Edited ") + RouterVendors::shortName(GetParam());
        device.vendor = GetParam();
        device.host = QStringLiteral("127.0.0.1");
        device.port = 9;
        return device;
    }

    RouterEditorDialog *openEditor(const RouterConnection &device)
    {
        auto *dialog = static_cast<RouterEditorDialog *>(ViewServices::shared().deviceEditor(
            store(), EditorTarget{EditorTarget::Existing{device}}, window));
        dialog->open();
        QApplication::setActiveWindow(dialog);
        land();
        return dialog;
    }
};

std::string vendorName(const ::testing::TestParamInfo<RouterVendor> &info)
{
    return RouterVendors::rawValue(info.param).toStdString();
}

QList<RouterVendor> editedTypes()
{
    QList<RouterVendor> types = RouterVendors::allCases();
    types.removeAll(RouterVendor::deckGroup); // a deck group is edited as a group, not as a device
    return types;
}

TEST_P(EditorKeepsPlaceTest, TheDeviceEditorKeepsTheOperatorsPlace)
{
    const RouterConnection device = saved();
    launchAround({device});
    record();
    RouterEditorDialog *dialog = openEditor(device);
    expectPlaceKept(dialog, device.id);
    dialog->reject();
    delete dialog;
}

// A keyboard step through a closed picker or a segment of the form changes the type, the hardware
// or the camera model; the control keeps the keyboard and every section both forms show stays.
TEST_P(EditorKeepsPlaceTest, AStepThroughTheFormsPickersKeepsTheForm)
{
    const RouterConnection device = saved();
    launchAround({device});
    RouterEditorDialog *dialog = openEditor(device);
    RouterEditor *editor = dialog->editor();
    struct Step {
        QString control;
        Qt::Key key;
    };
    QSet<QString> tried;
    QSet<QString> stepped;
    for (const Step &step :
         {Step{QStringLiteral("Type"), Qt::Key_Down}, Step{QStringLiteral("Type"), Qt::Key_Up},
          Step{QStringLiteral("Hardware"), Qt::Key_Right}, Step{QStringLiteral("Hardware"), Qt::Key_Left},
          Step{QStringLiteral("Model"), Qt::Key_Down}}) {
        QWidget *control = nullptr;
        for (QWidget *widget : editor->findChildren<QWidget *>())
            if (widget->accessibleName() == step.control && widget->isVisible() &&
                (qobject_cast<QComboBox *>(widget) || qobject_cast<VTSegment *>(widget)))
                control = widget;
        if (!control)
            continue;
        tried.insert(step.control);
        SCOPED_TRACE(
            QString(step.control + QStringLiteral(" ") + QKeySequence(step.key).toString()).toStdString());
        QMap<int, QPointer<FormSection>> before;
        for (int section = 0; section < int(EditorRules::Section::protocol); ++section)
            if (FormSection *shown = editor->section(EditorRules::Section(section)))
                before.insert(section, shown);
        const QPointer<QWidget> held(control);
        // A segment takes the keyboard on its chosen button.
        QWidget *keyed = control;
        if (qobject_cast<VTSegment *>(control))
            for (QWidget *part : control->findChildren<QWidget *>())
                if (part->focusPolicy() & Qt::TabFocus)
                    keyed = part;
        keyed->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), keyed);
        const auto value = [&] {
            if (auto *picker = qobject_cast<QComboBox *>(held.data()))
                return picker->currentData();
            return QVariant(static_cast<VTSegment *>(held.data())->current());
        };
        const QVariant was = value();
        QTest::keyClick(keyed, step.key);
        land();
        ASSERT_FALSE(held.isNull()) << "the form was made again under the keyboard";
        if (value() != was)
            stepped.insert(step.control);
        QWidget *focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && (focused == held.data() || held->isAncestorOf(focused)))
            << "the keyboard left the control it stepped, for "
            << (focused ? KeepsPlaceChecks::describe(focused).toStdString() : std::string("nothing"));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (FormSection *now = editor->section(EditorRules::Section(it.key()))) {
                EXPECT_EQ(now, it.value().data()) << "section " << it.key() << " was made again";
            }
    }
    EXPECT_TRUE(tried.contains(QStringLiteral("Type")));
    EXPECT_EQ(stepped, tried) << "a control whose steps chose nothing";
    dialog->reject();
    delete dialog;
}

INSTANTIATE_TEST_SUITE_P(Types, EditorKeepsPlaceTest, ::testing::ValuesIn(editedTypes()), vendorName);

} // namespace
