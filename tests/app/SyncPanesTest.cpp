/*
 * Drives two settings panes with real stores and services behind them, and checks what each pane
 * shows against what the store, the preferences, the socket or the file then holds. The backup
 * tests choose a path, press import or export, confirm the section sheet and read the result line.
 * The nearby tests run a real PeerSync over a fake Bonjour, so requests travel through loopback
 * sockets while publishing can be made to fail on demand. Much of the outcome arrives through the
 * event loop, so those steps wait for a state before they compare texts.
 */
#include "AppFixture.h"

#include "app/ConfigPane.h"
#include "app/ConfigTransferDialogs.h"
#include "app/PeerSyncPane.h"
#include "registry/Bonjour.h"
#include "registry/ConnectionStore.h"
#include "support/FakeBonjour.h"
#include "support/SampleArchive.h"
#include "support/TestFiles.h"
#include "sync/ConfigDocument.h"
#include "sync/service/PeerSync.h"
#include "ui/design/DateText.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/sheets/ConfigSectionForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The backup pane over a real store and the real transfer, its panels answered by the test.
class BackupPane : public AppFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the store is opened in the folder it provides, and
        // the pane in turn is built on that store.
        AppFixture::SetUp();
        store = std::make_unique<ConnectionStore>(storeFolder());
        // Stands in for the application's report button and carries the message as a property, so
        // a test can compare what would be reported with what the pane shows.
        ViewServices::shared().reportButton = [](const ReportButtonRequest &request, QWidget *parent) {
            auto *button = new QPushButton(request.title, parent);
            button->setObjectName(QStringLiteral("report"));
            button->setProperty("message", request.context.value(QStringLiteral("message")));
            return button;
        };
        // Both lambdas read the fixture's fields when the pane calls them, not now, so a test sets
        // savePath or openPath just before the click that needs it.
        pane = std::make_unique<ConfigPane>(*store, dialogs,
                                            ConfigPane::Panels{[this](QWidget *, const QString &proposed) {
                                                                   proposedName = proposed;
                                                                   return savePath;
                                                               },
                                                               [this](QWidget *) { return openPath; }});
        pane->show();
    }
    void TearDown() override
    {
        // The pane was given a reference to the store, so it has to go before the store does, and
        // both go before the base fixture is torn down.
        pane.reset();
        store.reset();
        AppFixture::TearDown();
    }
    // Null when no sheet is up, and also when the dialog is not a section form, so a null check
    // here means there is nothing to confirm.
    ConfigSectionForm *sheet() const { return qobject_cast<ConfigSectionForm *>(pane->sheet().dialog()); }

    ConfigTransferDialogs dialogs;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<ConfigPane> pane;
    QString savePath;
    QString openPath;
    // Filled only when the save panel is asked for a path; while it is empty, the export has not
    // reached that panel.
    QString proposedName;
};

} // namespace

// Three kinds of refused file go through the same import click. Each must leave the store's
// preview unopened, and the text on the pane must also be the message handed to the report button.
TEST_F(BackupPane, RefusedFilesSayWhyAndOfferAReport)
{
    const QString unreadable =
        QStringLiteral("Couldn't read that file — it doesn't look like a Vantrel configuration.");
    const struct {
        const char *what;
        QByteArray bytes;
        QString result;
    } cases[] = {
        {"empty file", QByteArray(), unreadable},
        {"JSON that is no archive", "{\"hello\": 1}", unreadable},
        {"newer format", ConfigDocument{TestSupport::oneRouterArchive(2)}.bytes(),
         QStringLiteral("That file was written by a newer version of Vantrel. Update, then import it.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openPath = folder.filePath(QStringLiteral("in.json"));
        // All cases write to the same path, so each import reads the bytes of its own case and not
        // those of the one before.
        TestSupport::put(openPath, c.bytes);
        pane->importButton()->click();
        EXPECT_EQ(pane->result(), c.result);
        EXPECT_TRUE(pane->resultIsError());
        EXPECT_EQ(sheet(), nullptr); // nothing to preview
        ASSERT_NE(pane->reportButton(), nullptr);
        EXPECT_EQ(pane->reportButton()->property("message").toString(), c.result);
    }
    // A cancelled open panel changes nothing.
    openPath.clear();
    pane->importButton()->click();
    // The error left by the last case is still standing, which shows that a cancelled panel
    // neither clears the old result nor writes a new one.
    EXPECT_TRUE(pane->resultIsError());
}

// One pass through both directions: the router imported in the first half is the one the export
// writes in the second, so the order of the two halves matters.
TEST_F(BackupPane, ImportGoesThroughThePreviewAndExportWritesTheChosenSections)
{
    // A locale whose short date is numeric, so the preview's date style shows.
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale is shared by the whole process. The guard puts it back even when a failed
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(kept); });
    // Format 0 is read like 1: previewed, nothing applied until Import.
    openPath = folder.filePath(QStringLiteral("in.vantrelconfig"));
    TestSupport::put(openPath, ConfigDocument{TestSupport::oneRouterArchive(0)}.bytes());
    // Counts are compared with this starting value because the store can hold devices of its own:
    // unchanged while the preview is up, one more after Import.
    const qsizetype before = store->connections().size();
    pane->importButton()->click();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(store->connections().size(), before);
    // The preview says when the file was written in the abbreviated date style with a short time.
    const ConfigArchive archive = TestSupport::oneRouterArchive(0);
    const QString writtenAt = DateText::abbreviatedWithShortTime(archive.exportedAt.toLocalTime(), QLocale());
    QStringList subtitles;
    for (const QLabel *label : sheet()->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("Written by Vantrel ")))
            subtitles << label->text();
    // Exactly one label may match, and this has to stop the test otherwise, since first() is read
    // straight after.
    ASSERT_EQ(subtitles.size(), 1);
    EXPECT_TRUE(subtitles.first().endsWith(QStringLiteral(" · ") + writtenAt))
        << subtitles.first().toStdString();
    // Guards the expected text itself: a numeric date such as 3/14 has no month name, so the
    // comparison above could not pass on the wrong style.
    EXPECT_TRUE(writtenAt.contains(QStringLiteral("Mar"))) << writtenAt.toStdString();
    sheet()->confirmButton()->click();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(store->connections().size(), before + 1);
    EXPECT_FALSE(pane->resultIsError());
    EXPECT_TRUE(pane->result().startsWith(QStringLiteral("Adds 1 new router")))
        << pane->result().toStdString();
    EXPECT_EQ(pane->reportButton(), nullptr);
    // The checkmark is inked like its line, not drawn in the bare hue.
    EXPECT_EQ(pane->resultSymbol()->symbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(pane->resultSymbol()->currentColor(),
              VTColor::ink(VTColor::online, ThemeManager::shared().scheme()));

    // Export with only the devices: the save panel opens after the picker has gone.
    clock.setNow(QDateTime(QDate(2026, 11, 14), QTime(23, 30), Qt::UTC));
    savePath = folder.filePath(QStringLiteral("out.vantrelconfig"));
    pane->exportButton()->click();
    ASSERT_NE(sheet(), nullptr);
    // Toggle 0 is the devices section and stays checked; 1 to 4 are cleared, which is why groups,
    // panels, salvos and labels must be absent from the written file.
    for (int section = 1; section < 5; ++section)
        sheet()->toggle(section)->setChecked(false);
    sheet()->confirmButton()->click();
    // Still empty right after the click: the save panel is opened from a later turn of the event
    // loop, not from inside the sheet's confirmation.
    EXPECT_TRUE(proposedName.isEmpty());
    // The import's line is still on the pane, so any text that no longer starts with "Adds" ends
    // the wait. A failed export ends it too and is caught by the comparisons that follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->result().startsWith(u"Adds"); }, 2000));
    EXPECT_EQ(proposedName, QStringLiteral("Vantrel 2026-11-14"));
    EXPECT_EQ(pane->result(), QStringLiteral("Configuration exported."));
    QFile written(savePath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto document = ConfigDocument::read(written.readAll());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->archive.routers.size(), 1); // the simulator is never exported
    EXPECT_FALSE(document->archive.groups.has_value());
    EXPECT_TRUE(document->archive.panels.isEmpty() && document->archive.activePanels.isEmpty());
    EXPECT_TRUE(document->archive.salvos.isEmpty() && document->archive.labels.isEmpty());

    // A folder that cannot take the file: the system's reason, as a failure.
    savePath = folder.filePath(QStringLiteral("missing/out.vantrelconfig"));
    pane->exportButton()->click();
    sheet()->confirmButton()->click();
    // The export before this one succeeded, so the error flag starts out false and can only be
    // turned on by this attempt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->resultIsError(); }, 2000));
    EXPECT_NE(pane->reportButton(), nullptr);
}

namespace {
// While it lives, this process can open no further file: the soft limit is the lowest free number.
class NoMoreFiles {
public:
    // dup returns the lowest free descriptor number, and closing it frees that number again. A
    // soft limit of N allows numbers up to N - 1: with 0 to 11 open, dup gives 12, the limit
    // becomes 12, and the next open finds no number left. Files already open keep working, but
    // closing one below the limit while this object lives makes room for another.
    NoMoreFiles()
    {
        getrlimit(RLIMIT_NOFILE, &kept_);
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit now = kept_;
        now.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &now);
    }
    // Only the soft limit was lowered, so the process may raise it back to the kept value without
    // special rights.
    ~NoMoreFiles() { setrlimit(RLIMIT_NOFILE, &kept_); }
    // A copy would restore the limit when it died, ending the shortage while the first object was
    // still meant to hold it.
    NoMoreFiles(const NoMoreFiles &) = delete;
    NoMoreFiles &operator=(const NoMoreFiles &) = delete;

private:
    rlimit kept_{};
};
} // namespace

// Walks one pane through its whole life in order: first launch, findable, a request refused,
// everything off, a start that fails and one that works. Each stage starts from the switches as
// the last one left them.
TEST_F(AppFixture, NearbyPaneSwitchesFindingAndAskingAndAnswersARequest)
{
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    ConnectionStore store(storeFolder());
    {
        // The inner block ends the pane and then the sync before the fake Bonjour is uninstalled,
        // so neither outlives the service it publishes through.
        PeerSync sync;
        // Nothing here restores the sync from the preferences, so the stored choice is handed over
        // by hand before the pane reads it.
        sync.setAsking(Preferences::peerAsk());
        PeerSyncPane pane(sync, store);
        pane.show();
        // A first launch: not findable, asking on, no request.
        EXPECT_FALSE(pane.findable()->isChecked());
        EXPECT_TRUE(pane.asking()->isChecked());
        EXPECT_TRUE(pane.requestBlock()->isHidden());
        EXPECT_FALSE(pane.copyButton()->isVisible()); // no sheet registered in this test

        QTest::mouseClick(pane.findable(), Qt::LeftButton);
        EXPECT_TRUE(sync.isAdvertising());
        EXPECT_TRUE(pane.findable()->isChecked());
        EXPECT_EQ(Preferences::settings()->value(QStringLiteral("peerFindable")), true);

        // Another copy asks: the block names it, Refuse answers with nothing and removes the block.
        QTcpSocket asker;
        asker.connectToHost(QHostAddress::LocalHost, sync.syncPort());
        // This wait does not need the sync to run: the system completes the connection for a
        // listening port. The sync sees the request only once the event loop turns in the wait
        // below.
        ASSERT_TRUE(asker.waitForConnected(5000));
        asker.write("FETCH");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.requestBlock()->isHidden(); }, 5000));
        EXPECT_TRUE(pane.requestLine()->text().endsWith(
            QStringLiteral(" is asking for your devices, panels, presets, labels and groups.")));
        for (QPushButton *button : pane.requestBlock()->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Refuse"))
                button->click();
        }
        EXPECT_TRUE(pane.requestBlock()->isHidden());
        EXPECT_FALSE(sync.pendingRequest());
        // Waiting for the peer to close first means that whatever it sent has arrived, so an empty
        // read afterwards proves that nothing was answered.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return asker.state() == QAbstractSocket::UnconnectedState; }, 5000));
        EXPECT_TRUE(asker.readAll().isEmpty());

        // Off again: stops at once and is stored; asking off is stored before asking stops.
        QTest::mouseClick(pane.findable(), Qt::LeftButton);
        EXPECT_FALSE(sync.isAdvertising());
        EXPECT_EQ(Preferences::settings()->value(QStringLiteral("peerFindable")), false);
        QTest::mouseClick(pane.asking(), Qt::LeftButton);
        EXPECT_FALSE(Preferences::peerAsk());
        EXPECT_FALSE(sync.asking());
        EXPECT_TRUE(pane.findChild<QLabel *>()->text().startsWith(QStringLiteral("Off.")));

        // With no socket to be had, turning it on leaves it off and the stored choice as it was.
        {
            // Held for this one click only. The limit covers the whole process, so the later
            // start, which must succeed, has to come after the block closes.
            const NoMoreFiles exhausted;
            QTest::mouseClick(pane.findable(), Qt::LeftButton);
        }
        EXPECT_FALSE(sync.isAdvertising());
        EXPECT_FALSE(pane.findable()->isChecked());
        EXPECT_EQ(Preferences::settings()->value(QStringLiteral("peerFindable")), false);
        // The toggle flipping back says why, and the reason goes with the next start that works.
        const QString off =
            QStringLiteral("Off. This computer cannot be seen by others, and can still copy FROM them.");
        const QString failed = pane.findableText()->text();
        EXPECT_TRUE(failed.startsWith(
            off +
            QStringLiteral(" Other Vantrels can't find this one: it could not start listening for them (")))
            << failed.toStdString();
        // The words between the brackets come from the system and differ between platforms, so
        // only the text around them is compared.
        EXPECT_TRUE(failed.endsWith(QStringLiteral(").")));
        QTest::mouseClick(pane.findable(), Qt::LeftButton);
        EXPECT_TRUE(sync.isAdvertising());
        EXPECT_FALSE(sync.advertisingFailure());
        QTest::mouseClick(pane.findable(), Qt::LeftButton);
        // Turned off by hand after a start that worked, the line is back to the plain sentence,
        // without the earlier reason.
        EXPECT_EQ(pane.findableText()->text(), off);
    }
    Bonjour::install(nullptr);
}

TEST_F(AppFixture, NearbyPaneSaysWhyTheNetworkWouldNotPublishThisCopy)
{
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    ConnectionStore store(storeFolder());
    {
        PeerSync sync;
        PeerSyncPane pane(sync, store);
        pane.show();
        QTest::mouseClick(pane.findable(), Qt::LeftButton);
        ASSERT_TRUE(sync.isAdvertising());
        // The sync may publish more than one service, so the one to fail is picked by its type;
        // failing another would leave the findable switch alone.
        FakeBonjourPublication *published = nullptr;
        for (FakeBonjourPublication *each : bonjour.publications()) {
            if (each->serviceType == u"_vantrelsync._tcp")
                published = each;
        }
        ASSERT_NE(published, nullptr);

        published->fail(QStringLiteral("Daemon not running"));
        // Holds whether the sync handles the failure at once or on a later turn, as the condition
        // is tried before any waiting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.isAdvertising(); }, 5000));
        EXPECT_FALSE(pane.findable()->isChecked());
        EXPECT_EQ(pane.findableText()->text(),
                  QStringLiteral("Off. This computer cannot be seen by others, and can still copy FROM them. "
                                 "Other Vantrels can't find this one: its name could not be published on the "
                                 "network (Daemon not running)."));
        EXPECT_EQ(sync.syncPort(), 0) << "a copy nobody can find listens for no one";
    }
    Bonjour::install(nullptr);
}

// The network refusing the "who" service leaves this copy asking the others, unseen by them: the
// pane says why, once, and the listener nobody can find goes.
TEST_F(AppFixture, NearbyPaneSaysWhyOthersCannotAskThisCopy)
{
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    ConnectionStore store(storeFolder());
    {
        // Asking is on at a first launch.
        PeerSync sync;
        // Brings the sync up from the stored preferences, where asking is on, so that the "who"
        // listener and its publication exist before one is made to fail.
        sync.restore(store);
        PeerSyncPane pane(sync, store);
        pane.show();
        ASSERT_TRUE(pane.asking()->isChecked());
        ASSERT_TRUE(sync.asking());
        ASSERT_NE(sync.whoPort(), 0);
        // Kept before the failure so that the later check can require the same sentence with the
        // reason added behind it, whatever its wording.
        const QString told = pane.askingText()->text();
        FakeBonjourPublication *published = nullptr;
        for (FakeBonjourPublication *each : bonjour.publications()) {
            if (each->serviceType == u"_vantrelwho._tcp")
                published = each;
        }
        ASSERT_NE(published, nullptr);

        // Created after the start-up, so the count of one covers the failure alone and not the
        // signals of switching on.
        QSignalSpy changes(&sync, &PeerSync::askingChanged);
        published->fail(QStringLiteral("Daemon not running"));
        // Port 0 stands for no listener. It is the listener that goes, while asking itself stays
        // on, so the two are checked separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sync.whoPort() == 0; }, 5000));
        EXPECT_EQ(changes.size(), 1);
        EXPECT_TRUE(sync.asking()) << "this copy still asks the others";
        EXPECT_TRUE(pane.asking()->isChecked());
        EXPECT_EQ(pane.askingText()->text(),
                  told +
                      QStringLiteral(" Other Vantrels can't ask this one: its name could not be published on "
                                     "the network (Daemon not running)."));
        QTest::mouseClick(pane.asking(), Qt::LeftButton);
        EXPECT_FALSE(sync.askingFailure()) << "turned off, nothing is failing";
    }
    Bonjour::install(nullptr);
}
