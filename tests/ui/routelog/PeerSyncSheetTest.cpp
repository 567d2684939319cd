#include "RouteLogFixture.h"

#include "registry/Bonjour.h"
#include "registry/ConnectionStore.h"
#include "support/FakeBonjour.h"
#include "support/SampleArchive.h"
#include "ui/design/Spinner.h"
#include "ui/routelog/PeerSyncSheet.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Another copy on loopback, scripted: what it offers, and what it answers a FETCH with (nothing
// at all stands for the operator pressing Refuse).
struct ScriptedCopy {
    ScriptedCopy()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray asked = socket->readAll();
                if (asked.startsWith("OFFER") && quietOffer)
                    return; // the question taken, and never an answer
                if (asked.startsWith("OFFER"))
                    socket->write(offer.toJson());
                else if (asked.startsWith("FETCH")) {
                    ++fetches;
                    if (silent)
                        return; // connected, and never a word
                    socket->write(fetchReply);
                }
                socket->disconnectFromHost();
            });
        });
    }
    QTcpServer server;
    PeerWire::Offer offer{1, QStringLiteral("Edit Bay"), QStringLiteral("1.2"), {2, 0, 1, 0, 0}};
    QByteArray fetchReply;
    bool silent = false;
    bool quietOffer = false;
    int fetches = 0;
};

// Whether a row named `name` shows a spinner that turns.
bool turnsIn(const QWidget &sheet, const QString &name)
{
    const auto *row = sheet.findChild<QWidget *>(name);
    const auto *spinner = row ? (qobject_cast<const Spinner *>(row) ? qobject_cast<const Spinner *>(row)
                                                                    : row->findChild<Spinner *>())
                              : nullptr;
    return spinner && spinner->isVisible() && spinner->isTurning();
}

// Whether a part named `name` is shown in the sheet.
bool shownIn(const QWidget &sheet, const QString &name)
{
    const auto *part = sheet.findChild<QWidget *>(name);
    return part && part->isVisible();
}

void publish(FakeBonjour &bonjour, const ScriptedCopy &copy)
{
    const QString name = QStringLiteral("Edit Bay [ab12]");
    bonjour.setAddress(name, IpVersion::v4, {QStringLiteral("127.0.0.1"), copy.server.serverPort()});
    bonjour.browsers(QStringLiteral("_vantrelsync._tcp"))
        .constFirst()
        ->publish({BonjourResult{{name, QStringLiteral("_vantrelsync._tcp"), QStringLiteral("local.")},
                                 std::nullopt}});
}

} // namespace

// Searching, asking and waiting turn spinners that go when the answer comes.
TEST(PeerSyncSheet, BusyRowsTurnSpinners)
{
    LogRouter clockAndDrivers(2, 2, false);
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    ScriptedCopy copy;
    copy.quietOffer = true;
    copy.silent = true;
    {
        PeerSync sync;
        PeerSyncSheet sheet(sync, store, [](const ConfigArchive &, const QString &, QWidget *parent) {
            return new QDialog(parent);
        });
        sheet.show();
        EXPECT_TRUE(waitUntil([&] { return turnsIn(sheet, QStringLiteral("peerLooking")); }));
        publish(bonjour, copy);
        ASSERT_TRUE(waitUntil([&] { return !sync.peers().isEmpty(); }));
        QApplication::processEvents();
        EXPECT_FALSE(shownIn(sheet, QStringLiteral("peerLooking")));
        EXPECT_TRUE(waitUntil([&] { return turnsIn(sheet, QStringLiteral("peerAsking")); }));
        const auto copyFrom = [&] {
            for (QPushButton *button : sheet.findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("Copy From"))
                    return button;
            return static_cast<QPushButton *>(nullptr);
        };
        const QPointer<QPushButton> pressed = copyFrom();
        ASSERT_NE(pressed, nullptr);
        EXPECT_TRUE(pressed->isEnabled()) << "a copy that has not answered can still be asked";

        // The pressed button waits beside its row rather than being deleted inside its own click.
        pressed->click();
        EXPECT_TRUE(waitUntil([&] { return turnsIn(sheet, QStringLiteral("peerWaiting")); }));
        ASSERT_FALSE(pressed.isNull());
        EXPECT_FALSE(pressed->isVisible());
        ASSERT_TRUE(waitUntil([&] { return copy.fetches == 1; }));
        clockAndDrivers.clock.advance(126'000);
        ASSERT_TRUE(waitUntil([&] { return !sheet.pulling(); }));
        QApplication::processEvents();
        EXPECT_FALSE(shownIn(sheet, QStringLiteral("peerWaiting")));
        EXPECT_TRUE(pressed && pressed->isVisible()) << "the same button is back";
        sheet.reject();
    }
    Bonjour::install(nullptr);
}

TEST(PeerSyncSheet, AsksPreviewsImportsAndTellsFailures)
{
    LogRouter clockAndDrivers(2, 2, false);
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    ScriptedCopy copy;
    {
        PeerSync sync;
        std::optional<ConfigArchive> previewed;
        QString origin;
        PeerSyncSheet sheet(sync, store,
                            [&](const ConfigArchive &archive, const QString &from, QWidget *parent) {
                                previewed = archive;
                                origin = from;
                                return new QDialog(parent);
                            });
        sheet.show();
        ASSERT_FALSE(bonjour.browsers(QStringLiteral("_vantrelsync._tcp")).isEmpty());
        publish(bonjour, copy);
        ASSERT_TRUE(waitUntil([&] { return !sync.peers().isEmpty() && sync.peers().constFirst().counts; }));
        QApplication::processEvents();
        QPushButton *button = sheet.findChild<QPushButton *>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), QStringLiteral("Copy From Edit Bay"));
        // Anyone can advertise a name: the row also says where that copy answered from.
        const QString named = QStringLiteral("Edit Bay (127.0.0.1)");
        EXPECT_EQ(sync.peers().constFirst().nameAndAddress(), named);
        bool rowShowsAddress = false;
        for (const QLabel *label : sheet.findChildren<QLabel *>())
            rowShowsAddress = rowShowsAddress || label->text() == named;
        EXPECT_TRUE(rowShowsAddress);

        // A refusal closes the connection without a reply.
        sheet.pull(sync.peers().constFirst());
        EXPECT_TRUE(sheet.pulling().has_value());
        ASSERT_TRUE(waitUntil([&] { return !sheet.pulling(); }));
        EXPECT_TRUE(sheet.failureLine().startsWith(named + QStringLiteral(" did not send anything usable.")));
        const QLabel *warningMark = sheet.findChild<QLabel *>(QStringLiteral("exclamationmark.triangle"));
        ASSERT_NE(warningMark, nullptr);
        EXPECT_TRUE(warningMark->isVisibleTo(&sheet));

        // A newer format, and a reply past the 4,000,000-byte bound (cut there, so it no longer
        // reads), are refused the same way.
        ConfigArchive tooLong = TestSupport::oneRouterArchive(1);
        tooLong.exportedBy = QString(4'000'001, u'9');
        for (const ConfigArchive &reply : {TestSupport::oneRouterArchive(2), tooLong}) {
            copy.fetchReply = reply.peerBytes();
            sheet.pull(sync.peers().constFirst());
            ASSERT_TRUE(waitUntil([&] { return !sheet.pulling(); }));
            EXPECT_FALSE(sheet.failureLine().isEmpty());
            EXPECT_FALSE(previewed.has_value());
        }

        // A copy that takes the request and says nothing is given up after its 125 s, not before.
        copy.silent = true;
        sheet.pull(sync.peers().constFirst());
        ASSERT_TRUE(waitUntil([&] { return copy.fetches == 4; }));
        clockAndDrivers.clock.advance(124'000);
        QApplication::processEvents();
        EXPECT_TRUE(sheet.pulling().has_value());
        clockAndDrivers.clock.advance(2'000);
        ASSERT_TRUE(waitUntil([&] { return !sheet.pulling(); }));
        EXPECT_TRUE(sheet.failureLine().startsWith(named));
        copy.silent = false;

        // A document that reads: previewed, then imported; the failure line went at the press.
        copy.fetchReply = TestSupport::oneRouterArchive(1).peerBytes();
        const qsizetype devicesBefore = store.connections().size();
        sheet.pull(sync.peers().constFirst());
        EXPECT_TRUE(sheet.failureLine().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return previewed.has_value(); }));
        ASSERT_NE(sheet.preview(), nullptr);
        EXPECT_EQ(origin, named);
        sheet.finishPreview(ConfigSelection{});
        EXPECT_TRUE(sheet.importedLine().startsWith(QStringLiteral("From ") + named +
                                                    QStringLiteral(": Adds 1 new router")))
            << sheet.importedLine().toStdString();
        EXPECT_TRUE(sheet.findChild<QLabel *>(QStringLiteral("checkmark.circle"))->isVisibleTo(&sheet));
        EXPECT_EQ(store.connections().size(), devicesBefore + 1);
        EXPECT_EQ(copy.fetches, 5);
        sheet.reject();
        EXPECT_TRUE(sync.peers().isEmpty()); // closing stopped the browsing
    }
    Bonjour::install(nullptr);
}
