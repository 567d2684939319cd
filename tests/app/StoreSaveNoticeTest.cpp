#include "OperatorDayRig.h"

#include "core/CameraPresetStore.h"
#include "groups/CommandStore.h"
#include "groups/DeviceGroupStore.h"
#include "groups/LabelStore.h"
#include "groups/MultiViewPresetStore.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"
#include "links/LinkStore.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/VTNotice.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>

// Every store the operator edits: when its file cannot be written, the place where its data is
// edited shows the store's own sentence with "Try Again", and Try Again writes the edit once the
// disk takes it again. The edit is made as the view makes it, while the view is up.
namespace {

const QString keptName = QStringLiteral("Kept Through A Full Disk");

class StoreSaveNoticeTest;

struct SavingStore {
    const char *name;
    // The simulated device whose panel (or one of its sheets) edits the store; none: a router.
    std::optional<RouterVendor> simulates;
    bool custom = false; // a custom device, on a loopback peer
    bool group = false; // the page of a group of two such devices
    const char *sheet = nullptr; // the panel's sheet that edits the store, by name
    bool sidebar = false; // the device list, edited from the sidebar
    QObject *(*store)(StoreSaveNoticeTest &);
    QString (*path)(StoreSaveNoticeTest &);
    void (*edit)(StoreSaveNoticeTest &, const QUuid &device);
};

// A failing case names its store rather than its bytes.
void PrintTo(const SavingStore &store, std::ostream *out)
{
    *out << store.name;
}

class StoreSaveNoticeTest : public OperatorDayRig, public ::testing::WithParamInterface<SavingStore> {
public:
    ConnectionStore &devices() const { return store(); }
    SuperSourceLayoutStore &layoutStore() { return layouts; }

protected:
    RouterConnection device(const QString &name)
    {
        RouterConnection record;
        record.name = name;
        record.simSourceCount = 12;
        record.simDestinationCount = 12;
        record.vendor = RouterVendor::simulator;
        record.simulates = GetParam().simulates;
        if (GetParam().custom) {
            // A custom device is a plain TCP peer: a listener on loopback stands in for it.
            if (!peer.isListening())
                peer.listen(QHostAddress::LocalHost, 0);
            record.vendor = RouterVendor::custom;
            record.host = QStringLiteral("127.0.0.1");
            record.port = peer.serverPort();
        }
        return record;
    }

    // The application showing where the store is edited.
    void openEditingPlace()
    {
        const RouterConnection first = device(QStringLiteral("Saving A"));
        const RouterConnection second = device(QStringLiteral("Saving B"));
        launchWith({first, second});
        if (GetParam().group) {
            sidebar().newGroup(first, {second});
            settle();
            shown = store().groups().groups().value(0).id;
            click(shown);
            return;
        }
        shown = first.id;
        click(shown);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        if (GetParam().sheet) {
            panel()->presentSheet(QString::fromLatin1(GetParam().sheet));
            settle();
        }
    }

    // Where the store is edited now: a view may be built again after an edit.
    QWidget *editingPlace() const
    {
        if (GetParam().sidebar)
            return &sidebar();
        if (GetParam().sheet)
            return panel() ? panel()->presenter().dialog() : nullptr;
        return window->detail();
    }

    // The notice shown where the store is edited; null when none is.
    StoreSaveNotice *shownNotice() const
    {
        QWidget *place = editingPlace();
        if (!place)
            return nullptr;
        for (StoreSaveNotice *notice : place->findChildren<StoreSaveNotice *>()) {
            if (notice->isVisibleTo(place))
                return notice;
        }
        return nullptr;
    }

    // The place with its notice in both themes, for review beside the other screenshots.
    void saveLook()
    {
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
            ThemeManager::shared().setTheme(theme);
            settle();
            const QString file =
                QStringLiteral(VANTREL_SCREENSHOT_DIR "/store-save-%1-%2.png")
                    .arg(QString::fromLatin1(GetParam().name),
                         theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
            editingPlace()->grab().save(file);
        }
        ThemeManager::shared().setTheme(AppTheme::light);
        settle();
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTcpServer peer;
    QUuid shown;
};

TEST_P(StoreSaveNoticeTest, AFailedSaveIsShownWhereItIsEditedAndTriedAgain)
{
    openEditingPlace();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(editingPlace(), nullptr);
    ASSERT_EQ(shownNotice(), nullptr);
    QObject *saving = GetParam().store(*this);
    auto *layouts = qobject_cast<SuperSourceLayoutStore *>(saving);
    std::optional<QSignalSpy> failures;
    if (!layouts)
        failures.emplace(saving, SIGNAL(saveFailed(QString)));

    // A folder stands where the file goes: no write can replace it, as on a full or broken disk.
    const QString path = GetParam().path(*this);
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    GetParam().edit(*this, shown);
    settle();
    const QString sentence =
        layouts ? layouts->lastError().value_or(QString()) : failures->value(0).value(0).toString();
    ASSERT_FALSE(sentence.isEmpty()) << "the store reported its failed save";
    StoreSaveNotice *notice = shownNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->sentence(), sentence);
    EXPECT_EQ(notice->tryAgainButton()->text(), QStringLiteral("Try Again"));
    // It says the change is not saved, and names the file, not the folder it is kept in.
    EXPECT_EQ(notice->notice()->titleLabel()->text(), StoreSaveNotice::title);
    EXPECT_TRUE(notice->notice()->detailLabel()->text().startsWith(sentence));
    EXPECT_FALSE(sentence.contains(storeFolder())) << sentence.toStdString();
    saveLook();

    // Tried again while the disk still refuses: the notice stays.
    notice->tryAgainButton()->click();
    settle();
    notice = shownNotice();
    ASSERT_NE(notice, nullptr);

    // Reached by the keyboard and pressed: once the save goes through, the keyboard goes back to
    // where it came from, not to whatever follows the notice.
    ASSERT_TRUE(QDir(path).removeRecursively());
    QWidget *place = notice->window();
    QApplication::setActiveWindow(place);
    ASSERT_TRUE(QTest::qWaitForWindowActive(place));
    QWidget *home = place->nextInFocusChain();
    while (home != place &&
           (notice->isAncestorOf(home) || !(home->focusPolicy() & Qt::TabFocus) || !home->isVisible()))
        home = home->nextInFocusChain();
    ASSERT_NE(home, place) << "a control beside the notice";
    home->setFocus(Qt::TabFocusReason);
    notice->tryAgainButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), notice->tryAgainButton());
    QTest::keyClick(notice->tryAgainButton(), Qt::Key_Space);
    settle();
    EXPECT_EQ(shownNotice(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), home);
    EXPECT_TRUE(contents(path).contains(keptName.toUtf8())) << "the edit reached the disk";
}

DeviceLink keptLink(const QUuid &device)
{
    DeviceLink link;
    link.name = keptName;
    link.trigger = DeviceLink::ControllerSelection{device};
    return link;
}

const SavingStore savingStores[] = {
    {"devices", std::nullopt, false, false, nullptr, true,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices(); },
     [](StoreSaveNoticeTest &t) { return t.devices().storeURL(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) { t.devices().rename(id, keptName); }},
    {"links", RouterVendor::panasonicController, false, false, nullptr, false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().links(); },
     [](StoreSaveNoticeTest &t) { return t.devices().links().path(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) { t.devices().links().save(keptLink(id)); }},
    {"groups", RouterVendor::blackmagicHyperDeck, false, true, nullptr, false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().groups(); },
     [](StoreSaveNoticeTest &t) { return t.devices().groups().path(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) { t.devices().groups().rename(id, keptName); }},
    {"panels", std::nullopt, false, false, "VirtualPanels", false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().panelStore(); },
     [](StoreSaveNoticeTest &t) { return t.devices().panelStore().path(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) {
         t.devices().panelStore().upsert(SubPanel{QUuid::createUuid(), keptName, {0}, {0}}, id);
     }},
    {"multiviewer", RouterVendor::blackmagicATEM, false, false, "Switcher/MultiView", false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().multiViewPresets(); },
     [](StoreSaveNoticeTest &t) { return t.devices().multiViewPresets().path(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) {
         MultiViewPreset preset;
         preset.name = keptName;
         t.devices().multiViewPresets().save(preset, id);
     }},
    {"labels", std::nullopt, false, false, "Labels", false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().labels(); },
     [](StoreSaveNoticeTest &t) { return t.devices().labels().path(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) {
         t.devices().labels().set(keptName, PortKind::source, 2, id);
     }},
    {"presets", std::nullopt, false, false, "Presets", false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().salvoStore(); },
     [](StoreSaveNoticeTest &t) { return t.devices().salvoStore().path(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) {
         Salvo preset;
         preset.id = QUuid::createUuid();
         preset.name = keptName;
         preset.routes = {Route{.level = 0, .destination = 1, .source = 2}};
         t.devices().salvoStore().add(preset, id);
     }},
    {"supersource", RouterVendor::atemSuperSource, false, false, nullptr, false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.layoutStore(); },
     [](StoreSaveNoticeTest &t) { return t.layoutStore().url(); },
     [](StoreSaveNoticeTest &t, const QUuid &) {
         SuperSourceLayout layout;
         layout.name = keptName;
         t.layoutStore().add({layout});
     }},
    {"commands", std::nullopt, true, false, nullptr, false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().commandStore(); },
     [](StoreSaveNoticeTest &t) { return t.devices().commandStore().path(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) {
         CustomCommand command;
         command.name = keptName;
         command.payload = QStringLiteral("PING");
         t.devices().commandStore().save(command, id);
     }},
    {"camera-presets", RouterVendor::viscaCamera, false, false, nullptr, false,
     [](StoreSaveNoticeTest &t) -> QObject * { return &t.devices().cameraPresets(); },
     [](StoreSaveNoticeTest &t) { return t.devices().cameraPresets().url(); },
     [](StoreSaveNoticeTest &t, const QUuid &id) {
         CameraPresetStore &presets = t.devices().cameraPresets();
         presets.rename(presets.presets(id, 8).value(0), keptName, id, 8);
     }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryStore, StoreSaveNoticeTest, ::testing::ValuesIn(savingStores),
                         [](const ::testing::TestParamInfo<SavingStore> &info) {
                             return QString::fromLatin1(info.param.name).remove(u'-').toStdString();
                         });
