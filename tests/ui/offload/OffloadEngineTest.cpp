#include "OffloadPanelRig.h"

#include "core/DriverFactory.h"
#include "offload/HyperDeckTransportDriver.h"
#include "offload/transfer/FtpPeers.h"
#include "support/HyperDeckFixture.h"
#include "ui/design/SheetPresenter.h"
#include "ui/offload/DeckRowActions.h"
#include "ui/offload/OffloadDeckRow.h"
#include "ui/offload/OffloadRunCard.h"
#include "ui/routelog/RouteLogViews.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

namespace {

QPushButton *engineButton(QWidget *box, const QString &text)
{
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// The panel over the real offload engine, which copies from two vsftpd decks (127.0.0.1 and
// 127.0.0.2, one port) into a folder on the build disk. Their control ports (one port too) answer
// that they are not recording but name no unit. The engine runs on the test's thread, on fake
// time; the copies run on the engine's workers in real time.
class OffloadOnEngine : public OffloadPanelRig {
protected:
    FtpPeer deckA;
    FtpPeer deckB;
    HyperDeckFixture controlA;
    HyperDeckFixture controlB;
    const quint16 controlPort = TestSupport::startOnOwnPort([this](quint16 port) {
        const TestSupport::PortTry first = controlA.listenAt(QHostAddress(QStringLiteral("127.0.0.1")), port);
        return first != TestSupport::PortTry::started
            ? first
            : controlB.listenAt(QHostAddress(QStringLiteral("127.0.0.2")), port);
    });
    QTemporaryDir landing{QDir::currentPath() + QStringLiteral("/offload-landing-XXXXXX")};
    TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    TransferSource b{QUuid::createUuid(), QStringLiteral("Deck B"), QStringLiteral("127.0.0.2"), {}};
    QStringList headlines;

    // Deck A holds one clip of today; deck B two of today and one of four days ago.
    void startEngine(int deckBRate = 0)
    {
        const int port = TestSupport::startOnOwnPort([&](quint16 candidate) {
            const TestSupport::PortTry first = deckA.tryVsftpd(QStringLiteral("127.0.0.1"), candidate);
            return first != TestSupport::PortTry::started
                ? first
                : deckB.tryVsftpd(QStringLiteral("127.0.0.2"), candidate, deckBRate);
        });
        ASSERT_GT(port, 0) << deckA.failure().toStdString() << deckB.failure().toStdString();
        const QDateTime now = Clock::now();
        putClip(deckA, QStringLiteral("/1/A001.mov"), now.addSecs(-3600));
        putClip(deckB, QStringLiteral("/1/B000.mov"), now.addDays(-4));
        putClip(deckB, QStringLiteral("/1/B001.mov"), now.addSecs(-1800));
        putClip(deckB, QStringLiteral("/1/B002.mov"), now.addSecs(-600));

        ASSERT_GT(controlPort, 0);
        controlA.uniqueID.clear();
        controlB.uniqueID.clear();
        const HyperDeckTransportDriver::DeckPorts ports{port, controlPort};
        DriverFactory::registerDriver(
            DriverFactory::DriverType::hyperDeckTransport, [ports](const RouterConnection &record) {
                return std::make_unique<HyperDeckTransportDriver>(record, QThread::currentThread(), ports);
            });
        RouterConnection row;
        row.name = QStringLiteral("Offload");
        row.vendor = RouterVendor::hyperDeckTransport;
        row.transferServerURL = landing.path();
        row.transferSources = {a, b};
        store->add(row);
        controller = store->controller(store->connections().last());
        controller->connect();
        makeView();
        QObject::connect(view.get(), &HyperDeckTransportView::shown, view.get(), [this] {
            const QString text = view->findChild<OffloadRunCard *>()->headline()->text();
            if (headlines.isEmpty() || headlines.last() != text)
                headlines << text;
        });
        ASSERT_TRUE(waitFor([&] { return headline() == u"4 clips ready to move"; }))
            << headline().toStdString();
    }

    void putClip(FtpPeer &deck, const QString &path, const QDateTime &modified)
    {
        deck.put(path, QByteArray(256 * 1024, char(path.size())));
        QFile file(deck.root() + path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Work on the engine's workers runs in real time; the engine's own timers on fake time.
    bool waitFor(const std::function<bool()> &done, int ms = 30000)
    {
        return QTest::qWaitFor(
            [&] {
                clock.advance(100);
                return done();
            },
            ms);
    }

    QString headline() const { return view->findChild<OffloadRunCard *>()->headline()->text(); }
    OffloadRunCard *card() const { return view->findChild<OffloadRunCard *>(); }
    // Whether the clip is in the deck's folder (a whole path, as the engine publishes it).
    static bool landed(const QString &folder, const QString &name)
    {
        return QFileInfo::exists(folder + u'/' + name);
    }
    QString id(const TransferSource &source) const
    {
        return source.id.toString(QUuid::WithoutBraces).toUpper();
    }
    QString clipState(const TransferSource &source, const QString &path) const
    {
        const OffloadDeck *deck = view->snapshot().deck(id(source));
        if (!deck)
            return {};
        for (const auto &row : deck->rows) {
            if (row.path == path)
                return row.state;
        }
        return {};
    }
    OffloadDeckRow *rowOf(const TransferSource &source) const
    {
        for (OffloadDeckRow *row : view->findChildren<OffloadDeckRow *>()) {
            if (row->deckID() == id(source))
                return row;
        }
        return nullptr;
    }
    QDialog *presented() const { return view->presenter()->dialog(); }
    static QAction *menuItem(QToolButton *button, const QString &text)
    {
        Q_EMIT button->menu()->aboutToShow();
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

TEST_F(OffloadOnEngine, TodaysClipsThenEverythingLandAndAreVerified)
{
    startEngine();
    // "Today" picks the three clips of today; one transfer goes to each deck.
    menuItem(card()->selectButton(), QStringLiteral("Today"))->trigger();
    EXPECT_EQ(card()->queueButton()->text(), "Transfer 3 Selected");
    QTest::mouseClick(card()->queueButton(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(view->selection().isEmpty());
    ASSERT_TRUE(waitFor([&] { return headline() == u"Stopped — 1 clip still to move"; }))
        << headline().toStdString();
    const QString folderA = view->snapshot().deck(id(a))->folder;
    const QString folderB = view->snapshot().deck(id(b))->folder;
    EXPECT_TRUE(landed(folderA, "A001.mov"));
    EXPECT_TRUE(landed(folderB, "B001.mov")) << "the paths of one deck went as one value";
    EXPECT_TRUE(landed(folderB, "B002.mov"));
    EXPECT_FALSE(landed(folderB, "B000.mov"));

    headlines.clear();
    QTest::mouseClick(card()->queueButton(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return headline() == u"All clips are on the server"; }))
        << headline().toStdString();
    EXPECT_TRUE(headlines.contains("Copying 1 clip to " + view->snapshot().destinationName()))
        << headlines.join(" | ").toStdString();
    EXPECT_TRUE(landed(folderB, "B000.mov"));

    // Small clips are read back whole as they land, so nothing is left for Verify; Check compares
    // names and sizes, or says under the deck why it could not.
    ASSERT_TRUE(waitFor([&] { return view->snapshot().verifiedCount() == 4; }));
    EXPECT_FALSE(card()->verifyButton()->isVisible()) << "every copy is verified in full";
    menuItem(rowOf(b)->actions()->moreButton(), QStringLiteral("Check What Landed on This Deck"))->trigger();
    view->toggleOpen(id(b));
    ASSERT_TRUE(waitFor([&] { return rowOf(b)->landingNote()->isVisible(); }));
    // The deck never said which unit it is (its control port names none), so the check says why
    // it compared nothing.
    ASSERT_EQ(rowOf(b)->landingLines().size(), 1);
    EXPECT_TRUE(rowOf(b)->landingLines().first()->text().startsWith(
        "not checked — this deck has not said which unit"))
        << rowOf(b)->landingLines().first()->text().toStdString();
    screenshot(QStringLiteral("engine-verified"));

    // A folder chosen now would lose the verified marks: the record waits for "Change Anyway".
    QPointer<QFileDialog> chooser;
    view->setFolderChooser([&chooser](QWidget *parent) { return chooser = new QFileDialog(parent); });
    view->presentFolderPanel();
    ASSERT_TRUE(chooser);
    const QString elsewhere = landing.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    Q_EMIT chooser->fileSelected(elsewhere);
    auto *box = qobject_cast<QMessageBox *>(presented());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Change where clips go and lose the verified marks?");
    EXPECT_TRUE(box->informativeText().startsWith("4 clips are verified on the server."));
    EXPECT_EQ(store->connections().last().transferServerURL, landing.path());
    engineButton(box, "Change Anyway")->click();
    settle();
    EXPECT_EQ(store->connections().last().transferServerURL, elsewhere);
}

TEST_F(OffloadOnEngine, PauseResumeAndStop)
{
    // Deck B sends slowly, so a run is still going when the buttons are pressed.
    startEngine(128 * 1024);
    QTest::mouseClick(card()->queueButton(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(
        waitFor([&] { return card()->pauseButton()->isVisible() && card()->pauseButton()->isEnabled(); }));
    card()->pauseButton()->click();
    ASSERT_TRUE(waitFor([&] { return headline().startsWith(u"Paused — "); })) << headline().toStdString();
    ASSERT_TRUE(card()->resumeButton()->isVisible());
    card()->resumeButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->snapshot().running(); }));

    card()->stopButton()->click();
    auto *box = qobject_cast<QMessageBox *>(presented());
    ASSERT_NE(box, nullptr);
    engineButton(box, "Stop Transfer")->click();
    EXPECT_EQ(headline(), "Stopping…");
    ASSERT_TRUE(waitFor([&] { return view->snapshot().runState == u"idle"; }));
    EXPECT_FALSE(view->stopping());
    EXPECT_NE(headline(), "Stopping…");
    EXPECT_GT(view->snapshot().outstandingCount(), 0) << "deck B's slow clips were left to move";
}

TEST_F(OffloadOnEngine, RenameRulesAndIdentifyReachTheDevices)
{
    HyperDeckFixture unit;
    RouterConnection hyperDeck;
    hyperDeck.name = QStringLiteral("Deck A");
    hyperDeck.vendor = RouterVendor::blackmagicHyperDeck;
    hyperDeck.host = QStringLiteral("127.0.0.1");
    hyperDeck.port = unit.port();
    store->add(hyperDeck);
    store->controller(store->connections().last())->connect();
    RouteLogViews::install();
    startEngine();
    view->transferDeck(id(a));
    ASSERT_TRUE(waitFor([&] { return clipState(a, "/1/A001.mov") == u"verified"; }))
        << clipState(a, "/1/A001.mov").toStdString();

    // The open deck's header carries the identify button of the saved HyperDeck at its address.
    view->toggleOpen(id(a));
    settle();
    auto *identify = qobject_cast<QAbstractButton *>(rowOf(a)->identifyButton());
    ASSERT_NE(identify, nullptr);
    ASSERT_TRUE(waitFor([&] { return identify->isEnabled(); }));
    identify->click();
    ASSERT_TRUE(waitFor([&] { return unit.count(QStringLiteral("identify: enable: true")) == 1; }));
    view->toggleOpen(id(b));
    settle();
    EXPECT_EQ(rowOf(b)->identifyButton(), nullptr) << "no saved HyperDeck answers at deck B's address";

    // Only a safe name is sent; the engine renames the folder on the destination.
    const QString before = view->snapshot().deck(id(a))->folder;
    EXPECT_TRUE(landed(before, "A001.mov"));
    view->askRename(id(a));
    auto *dialog = presented();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>();
    QPushButton *rename = engineButton(dialog, "Rename");
    struct Case {
        QString name;
        bool allowed;
    };
    for (const Case &c : {Case{"", false}, Case{"  ", false}, Case{"..", false}, Case{".hidden", false},
                          Case{"a/b", false}, Case{"a:b", false}, Case{QStringLiteral("a\tb"), false},
                          Case{QFileInfo(before).fileName(), false}, Case{"Deck A Stage", true}}) {
        field->setText(c.name);
        EXPECT_EQ(rename->isEnabled(), c.allowed) << c.name.toStdString();
    }
    rename->click();
    // Deck A never said which unit it is (its control port names none): the engine refuses, and
    // says so in the deck's status.
    ASSERT_TRUE(waitFor([&] {
        return view->snapshot().deck(id(a))->status.startsWith(u"This deck has not yet said");
    })) << view->snapshot().deck(id(a))->status.toStdString();
    EXPECT_EQ(view->snapshot().deck(id(a))->folder, before);
}
