// An offload engine's blocks: where clips go with its connection test, and the decks it pulls from.
#include "EditorFixture.h"

#include "control/RouterController.h"
#include "core/Json.h"
#include "offload/transfer/TransferTarget.h"
#include "registry/StoredPasswords.h"
#include "ui/design/SymbolView.h"
#include "ui/editor/EditorSections.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/OffloadRules.h"
#include "ui/editor/RouterEditor.h"

#include "../../offload/transfer/FtpPeers.h"
#include "support/HostileFtpPeer.h"
#include "support/ServerAddressCases.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>

using V = RouterVendor;

TEST(OffloadRules, UnderstoodTable)
{
    struct Case {
        QString text;
        std::optional<QString> kind;
        QString detail;
        bool login;
    };
    const QList<Case> cases{
        {"~/Clips", "This computer", QDir::homePath() + "/Clips", false},
        {"nas.local/Media/Day 1", "Network share (SMB)", "Media/Day 1", true},
        {"smb://nas.local", "Network share (SMB)", "— add the share name", true},
        {"ftp://10.0.0.5:2121/clips", "FTP server", "clips", true},
        {"afp://mac.local/Share", "Network share (AFP)", "Share", true},
        {"https://dav.example/media/in", "WebDAV server", "media/in", true},
        {"davs://op:pw@nas/media/in", "WebDAV server", "media/in", true},
        {"sftp://op:pw@nas/srv", "SFTP server", "srv", true},
        {"   ", std::nullopt, {}, true},
        {"smb://", std::nullopt, {}, true},
    };
    for (const Case &c : cases) {
        const auto read = OffloadRules::understood(c.text);
        EXPECT_EQ(read ? std::optional(read->kind) : std::nullopt, c.kind) << qPrintable(c.text);
        if (read) {
            EXPECT_EQ(read->detail, c.detail) << qPrintable(c.text);
        }
        EXPECT_EQ(OffloadRules::asksForLogin(c.text), c.login) << qPrintable(c.text);
    }
    EXPECT_TRUE(OffloadRules::destinationFooter(QStringLiteral("/media/x"))
                    .startsWith("A folder on this computer —"));
    EXPECT_TRUE(OffloadRules::destinationFooter(QString()).contains("file manager's Connect to Server"));
}

TEST(OffloadRules, AGroupNameIsShownAsTyped)
{
    RouterConnection deck;
    deck.vendor = RouterVendor::blackmagicHyperDeck;
    const DeviceGroup group{
        QUuid::createUuid(), QStringLiteral("Rack %2 %1"), QStringLiteral("deck"), {deck.id}};
    EXPECT_EQ(OffloadRules::followOption(group, {deck}), QStringLiteral("Everything in Rack %2 %1 (1)"));
    EXPECT_EQ(OffloadRules::addAllLabel(group.name, 3), QStringLiteral("Add all of Rack %2 %1 (3)"));
}

TEST(OffloadRules, PastedTextLosesItsBlanks)
{
    EXPECT_EQ(OffloadRules::pasted(QStringLiteral("  op\n")), QStringLiteral("op"));
}

TEST(OffloadRules, TickingFollowsExactHosts)
{
    RouterConnection a;
    a.name = QStringLiteral("A");
    a.host = QStringLiteral("10.0.0.1");
    RouterConnection twin = a;
    twin.id = QUuid::createUuid();
    twin.name = QStringLiteral("A twin");
    RouterConnection b;
    b.name = QStringLiteral("B");
    b.host = QStringLiteral("10.0.0.2");
    QList<TransferSource> sources;
    OffloadRules::tick(sources, a, true);
    OffloadRules::tick(sources, twin, true);
    ASSERT_EQ(sources.size(), 1) << "a twin at the same host is ticked already";
    EXPECT_TRUE(OffloadRules::isTicked(sources, twin.host));
    EXPECT_FALSE(OffloadRules::isTicked(sources, QStringLiteral("10.0.0.1 ")));
    EXPECT_EQ(sources[0].name, QStringLiteral("A"));
    EXPECT_FALSE(sources[0].hardwareID.has_value());
    sources << TransferSource{QUuid::createUuid(), QStringLiteral("A again"), a.host, {}};
    OffloadRules::addAll(sources, {a, b});
    EXPECT_EQ(sources.size(), 3);
    EXPECT_EQ(sources.last().host, b.host) << "only the unticked deck is appended, at the end";
    OffloadRules::tick(sources, twin, false);
    ASSERT_EQ(sources.size(), 1) << "unticking removes every source with the host";
    EXPECT_EQ(sources[0].host, b.host);
}

class OffloadEditor : public EditorFixture {
protected:
    std::unique_ptr<RouterEditor> form(const RouterConnection &record, bool isNew = false)
    {
        const EditorTarget target = isNew ? EditorTarget{EditorTarget::New{V::hyperDeckTransport}}
                                          : EditorTarget{EditorTarget::Existing{record}};
        auto editor = std::make_unique<RouterEditor>(RouterEditorModel::forTarget(*store, target, nullptr));
        editor->resize(460, 900);
        editor->show();
        editor->refreshNow();
        return editor;
    }
    RouterConnection offload(const QString &destination = {})
    {
        RouterConnection record = device(QStringLiteral("Offload"), V::hyperDeckTransport);
        record.transferServerURL = destination;
        return record;
    }
    static QPushButton *connectButton(RouterEditor &editor)
    {
        return editor.findChild<QPushButton *>(QStringLiteral("connectDestination"));
    }
    // Presses Connect and waits for the outcome.
    static void connected(RouterEditor &editor)
    {
        QPushButton *button = connectButton(editor);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        ASSERT_TRUE(editor.model()->view().transferTesting)
            << button->isVisible() << " " << qPrintable(editor.model()->draft().transferServerURL);
        editor.refreshNow();
        EXPECT_EQ(outcome(editor), QStringLiteral("<hidden>")) << "no line while the test runs";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.model()->view().transferTesting; }, 20000));
        editor.refreshNow();
    }
    static QComboBox *picker(RouterEditor &editor)
    {
        for (QComboBox *box : editor.findChildren<QComboBox *>()) {
            if (box->accessibleName() == QStringLiteral("Decks to pull from"))
                return box;
        }
        return nullptr;
    }
    static QString outcomeSymbol(RouterEditor &editor)
    {
        return editor.findChild<QWidget *>(QStringLiteral("connectOutcome"))
            ->findChild<SymbolView *>()
            ->symbol();
    }
    static QString outcome(RouterEditor &editor)
    {
        QWidget *row = editor.findChild<QWidget *>(QStringLiteral("connectOutcome"));
        if (!row->isVisibleTo(&editor))
            return QStringLiteral("<hidden>");
        return row->findChild<QLabel *>()->text();
    }
};

TEST_F(OffloadEditor, TwoSectionsDestinationFirstAndLoginRowsOnlyForServers)
{
    auto editor = form(offload(), true);
    QStringList headers;
    for (FormSection *section : editor->sections()) {
        if (section->findChild<QLineEdit *>(QLatin1String(EditorSections::destinationField)) ||
            section->footerLabel()->text().startsWith(QStringLiteral("Clips move")))
            headers << section->footerLabel()->text().left(12);
    }
    EXPECT_EQ(headers, (QStringList{"A folder on ", "Clips move f"}));
    auto *field = editor->findChild<QLineEdit *>(QLatin1String(EditorSections::destinationField));
    auto *user = editor->findChild<QLineEdit *>(QStringLiteral("destinationUser"));
    EXPECT_FALSE(connectButton(*editor)->isEnabled()) << "nothing to connect to yet";
    EXPECT_TRUE(user->isVisibleTo(editor.get()));

    field->setFocus();
    QTest::keyClicks(field, folder.path());
    editor->refreshNow();
    EXPECT_EQ(editor->model()->draft().transferServerURL, folder.path());
    EXPECT_FALSE(user->isVisibleTo(editor.get())) << "a folder needs no login";
    EXPECT_TRUE(connectButton(*editor)->isEnabled());
}

TEST_F(OffloadEditor, ConnectReportsWhereClipsLandAndAFolderChoiceClearsIt)
{
    auto editor = form(offload(folder.path()));
    connected(*editor);
    EXPECT_TRUE(editor->model()->view().transferTestOK);
    EXPECT_EQ(outcome(*editor), QStringLiteral("Connected — ") + folder.path());

    // Typing leaves the line; a chosen folder removes it.
    editor->model()->setDestination(folder.path() + QStringLiteral("/none"));
    editor->refreshNow();
    EXPECT_NE(outcome(*editor), QStringLiteral("<hidden>"));
    editor->model()->chooseDestinationFolder(folder.path());
    editor->refreshNow();
    EXPECT_EQ(outcome(*editor), QStringLiteral("<hidden>"));
}

TEST_F(OffloadEditor, AnFTPServerWithTheRightAndWrongPassword)
{
    FtpPeer server;
    ASSERT_TRUE(server.startFaults()) << qPrintable(server.failure());
    QDir().mkpath(server.root() + QStringLiteral("/clips"));
    RouterConnection record = offload(QStringLiteral("ftp://op:wrong@127.0.0.1:%1/clips").arg(server.port()));
    record.transferUsername = QStringLiteral("op");
    auto editor = form(record);
    connected(*editor);
    EXPECT_FALSE(editor->model()->view().transferTestOK);
    // The server's refusal as the resolution words it, under the warning triangle.
    EXPECT_EQ(outcome(*editor), QStringLiteral("530 Authentication failed."));
    EXPECT_EQ(outcomeSymbol(*editor), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(editor->model()->view().transferPassword, QStringLiteral("wrong")) << "lifted from the address";
    EXPECT_EQ(editor->model()->draft().transferServerURL,
              QStringLiteral("ftp://op@127.0.0.1:%1/clips").arg(server.port()));

    auto *password = editor->findChild<QLineEdit *>(QStringLiteral("destinationPassword"));
    password->selectAll();
    QTest::keyClicks(password, QStringLiteral("secret"));
    connected(*editor);
    EXPECT_TRUE(editor->model()->view().transferTestOK) << qPrintable(outcome(*editor));
    EXPECT_EQ(outcome(*editor), QStringLiteral("Connected — ftp://127.0.0.1/clips"));
    EXPECT_EQ(outcomeSymbol(*editor), QStringLiteral("checkmark.circle.fill"));

    // Closed in the middle of a test: the late outcome goes nowhere.
    connectButton(*editor)->click();
    editor.reset();
    QTest::qWait(0);
}

// A server that trickles its answer to the login without end: the test gives it up when the
// offload's own check would, and says why, rather than showing it running for as long as it sends.
TEST_F(OffloadEditor, ATestOfAServerThatTricklesEndsWhereTheOffloadsCheckWould)
{
    HostileFtpPeer server;
    std::atomic<bool> asked{false};
    server.answers = [&asked](const QString &verb, const QString &, const HostileFtpPeer::Send &reply) {
        if (verb != u"USER")
            return false;
        asked = true;
        while (reply("2"))
            QThread::msleep(20);
        return true;
    };
    auto editor = form(offload(QStringLiteral("ftp://127.0.0.1:%1/clips").arg(server.port())));
    connectButton(*editor)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.load(); }, 10000));
    clock.advance(TransferTarget::serverTalkMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->model()->view().transferTesting; }, 10000))
        << "the test reads on past the end of its talk";
    editor->refreshNow();
    EXPECT_EQ(outcome(*editor), QStringLiteral("The time allowed for this conversation ran out."));
}

// A test's login held at the server while the window paints. Qt's painter fills large areas on
// the toolkit's global pool and waits for them, so the test's blocking work holds none of that
// pool's threads: here it has one, as on a machine of one processor, and painting the editor does
// not wait for the server.
TEST_F(OffloadEditor, TheWindowPaintsWhileATestWaitsOnTheServer)
{
    QThreadPool &shared = *QThreadPool::globalInstance();
    const int threads = shared.maxThreadCount();
    shared.setMaxThreadCount(1);
    const auto restore = qScopeGuard([&] { shared.setMaxThreadCount(threads); });
    HostileFtpPeer server;
    std::atomic<bool> asked{false};
    std::atomic<bool> painted{false};
    std::atomic<bool> gaveUp{false};
    server.answers = [&](const QString &verb, const QString &, const HostileFtpPeer::Send &reply) {
        if (verb != u"USER")
            return false;
        asked = true;
        // Held until the window has painted; five seconds at most, so that a painting that waits
        // for the login fails rather than hangs.
        for (int waited = 0; !painted && waited < 5000; waited += 10)
            QThread::msleep(10);
        gaveUp = !painted;
        reply("530 Not now.\r\n");
        return true;
    };
    auto editor = form(offload(QStringLiteral("ftp://127.0.0.1:%1/clips").arg(server.port())));
    connectButton(*editor)->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked.load(); }, 10000));
    EXPECT_FALSE(editor->grab().isNull());
    painted = true;
    EXPECT_FALSE(gaveUp.load()) << "the editor painted only once the server let the login go";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !editor->model()->view().transferTesting; }, 10000));
}

// Saved, an address keeps everything but its password, which goes to the keyring; one not read one
// way only is refused with its sentence, and nothing of it is saved.
TEST_F(OffloadEditor, APasswordTypedInTheAddressIsSavedInTheKeyringOnly)
{
    QFile list(folder.filePath(QStringLiteral("connections.json")));
    const auto listed = [&](const QUuid &id) -> std::optional<QString> {
        if (!list.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonArray entries = QJsonDocument::fromJson(list.readAll()).array();
        list.close();
        for (const QJsonValue &entry : entries) {
            if (entry.toObject().value("id").toString() == Json::uuidText(id))
                return entry.toObject().value("transferServerURL").toString();
        }
        return std::nullopt;
    };
    const QString before = QStringLiteral("smb://nas.local/Media");
    for (const ServerAddressCases::Case &c : ServerAddressCases::all()) {
        const RouterConnection record = offload(before);
        store->add(record);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listed(record.id) == before; }, 5000));
        auto editor = form(record);
        editor->model()->setDestination(c.typed);
        const auto saved = editor->model()->save(false);
        const QString password =
            TransferSecrets::password(record.id, TransferSecrets::Vault::hyperDeckTransport);
        if (c.reading != ServerPassword::Reading::one) {
            ASSERT_FALSE(saved) << qPrintable(c.typed);
            EXPECT_EQ(saved.error(), OffloadRules::refusal(c.typed)) << qPrintable(c.typed);
            EXPECT_EQ(store->connections().constLast().transferServerURL, before) << qPrintable(c.typed);
            EXPECT_EQ(listed(record.id), before) << qPrintable(c.typed);
            EXPECT_TRUE(password.isEmpty()) << qPrintable(c.typed);
            continue;
        }
        ASSERT_TRUE(saved) << qPrintable(c.typed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed(record.id) == c.kept; }, 5000))
            << qPrintable(c.typed) << " saved as " << qPrintable(listed(record.id).value_or("nothing"));
        EXPECT_EQ(password, c.password.value_or(QString())) << qPrintable(c.typed);
    }
}

// An address whose password has no end that can be read, or that reads two ways, is not saved,
// and the form says why.
TEST_F(OffloadEditor, AnAddressThatCannotBeReadIsRefusedWithASentence)
{
    const std::pair<QString, const char *> addresses[] = {
        {QStringLiteral("smb://op:hunter2/x@/Media"), "editor-offload-unreadable-address.png"},
        {QStringLiteral("ftp://admin:2024/Show@10.0.0.5/clips"), "editor-offload-two-way-address.png"},
    };
    for (const auto &[typed, shot] : addresses) {
        const RouterConnection record = offload(QStringLiteral("smb://nas.local/Media"));
        store->add(record);
        auto editor = form(record);
        auto *field = editor->findChild<QLineEdit *>(QLatin1String(EditorSections::destinationField));
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        field->clearFocus();
        const auto saved = editor->model()->save(false);
        ASSERT_FALSE(saved) << qPrintable(typed);
        EXPECT_EQ(saved.error(), *OffloadRules::refusal(typed));
        editor->refreshNow();
        bool shown = false;
        for (const QLabel *label : editor->findChildren<QLabel *>())
            shown = shown || (label->isVisibleTo(editor.get()) && label->text() == saved.error());
        EXPECT_TRUE(shown) << qPrintable(typed);
        editor->resize(460, editor->preferredHeight());
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        EXPECT_TRUE(editor->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/") + QLatin1String(shot)));
        EXPECT_EQ(editor->model()->draft().transferServerURL, typed)
            << "the address stays as typed, for the operator to mend";
        EXPECT_EQ(store->connections().constLast().transferServerURL,
                  QStringLiteral("smb://nas.local/Media"));
        EXPECT_TRUE(
            TransferSecrets::password(record.id, TransferSecrets::Vault::hyperDeckTransport).isEmpty());
    }
    EXPECT_NE(OffloadRules::refusal(addresses[0].first), OffloadRules::refusal(addresses[1].first))
        << "each says what is unclear";
}

TEST_F(OffloadEditor, DecksAreTickedAddedByGroupAndFollowed)
{
    auto editor = form(offload(), true);
    EXPECT_FALSE(picker(*editor)) << "no deck group, no picker";
    const auto noDecks = [&] {
        for (QLabel *label : editor->findChildren<QLabel *>()) {
            if (label->text().startsWith(QStringLiteral("No HyperDecks are configured yet.")))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(noDecks());

    const RouterConnection a =
        saved(QStringLiteral("Deck A"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.1"));
    const RouterConnection twin =
        saved(QStringLiteral("Deck A2"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.1"));
    const RouterConnection b =
        saved(QStringLiteral("Deck B&C"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.2"));
    const RouterConnection bare = saved(QStringLiteral("No address"), V::blackmagicHyperDeck);
    DeviceGroup stage{
        QUuid::createUuid(), QStringLiteral("Stage & Floor"), QStringLiteral("deck"), {b.id, bare.id}};
    DeviceGroup loose{QUuid::createUuid(), QStringLiteral("Loose"), QStringLiteral("deck"), {bare.id}};
    store->groups().setGroups({stage, loose});
    editor->refreshNow();
    EXPECT_FALSE(noDecks());

    const QList<QCheckBox *> boxes = editor->findChildren<QCheckBox *>();
    ASSERT_EQ(boxes.size(), 3);
    // Names are shown as they are: an "&" in one is no keyboard shortcut.
    for (const QAbstractButton *button : editor->findChildren<QAbstractButton *>())
        EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
    QTest::mouseClick(boxes[1], Qt::LeftButton);
    editor->refreshNow();
    EXPECT_TRUE(boxes[0]->isChecked()) << "the twin at the same host is ticked too";
    EXPECT_EQ(editor->model()->draft().transferSources.size(), 1);

    QStringList buttons;
    for (QToolButton *button : editor->findChildren<QToolButton *>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Add all of Stage && Floor (1)")));
    EXPECT_FALSE(buttons.join(u'|').contains(QStringLiteral("Loose"))) << "no addressed member, no button";

    QComboBox *follow = picker(*editor);
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->count(), 3);
    EXPECT_EQ(follow->itemText(1), QStringLiteral("Everything in Stage & Floor (2)"));
    EXPECT_EQ(follow->itemText(2), QStringLiteral("Everything in Loose (1)"));
    follow->setCurrentIndex(1);
    Q_EMIT follow->activated(1);
    editor->refreshNow();
    EXPECT_EQ(editor->model()->draft().transferGroupID, stage.id);
    EXPECT_EQ(editor->model()->draft().transferSources.size(), 1) << "following a group keeps the list";

    for (QToolButton *button : editor->findChildren<QToolButton *>()) {
        if (button->text() == QStringLiteral("Select none"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(editor->model()->draft().transferSources.isEmpty());
    EXPECT_EQ(editor->model()->draft().transferGroupID, stage.id);
    (void)twin;
}

// A deck swapped for another in the group leaves the button's count as it was, so the block is
// not built again; the button adds the group's members as they are when it is pressed.
TEST_F(OffloadEditor, AddAllOfAGroupAddsItsMembersAsTheyAreWhenPressed)
{
    const RouterConnection a =
        saved(QStringLiteral("Deck A"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.1"));
    const RouterConnection b =
        saved(QStringLiteral("Deck B"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.2"));
    DeviceGroup stage{QUuid::createUuid(), QStringLiteral("Stage"), QStringLiteral("deck"), {a.id}};
    store->groups().setGroups({stage});
    auto editor = form(offload(), true);
    const auto addAll = [&]() -> QToolButton * {
        for (QToolButton *button : editor->findChildren<QToolButton *>())
            if (button->text() == QStringLiteral("Add all of Stage (1)"))
                return button;
        return nullptr;
    };
    const QPointer<QToolButton> before = addAll();
    ASSERT_TRUE(before);
    stage.memberIDs = {b.id};
    store->groups().setGroups({stage});
    editor->refreshNow();
    ASSERT_EQ(addAll(), before.data()) << "the same button, its label unchanged";
    QTest::mouseClick(addAll(), Qt::LeftButton);
    QStringList hosts;
    for (const TransferSource &source : editor->model()->draft().transferSources)
        hosts << source.host;
    EXPECT_EQ(hosts, QStringList{QStringLiteral("10.0.0.2")});
}

TEST_F(OffloadEditor, AnEngineFollowingAGroupDialsADeckReaddressedInTheEditor)
{
    const RouterConnection a =
        saved(QStringLiteral("Deck A"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.1"));
    const RouterConnection b =
        saved(QStringLiteral("Deck B"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.2"));
    const DeviceGroup stage{
        QUuid::createUuid(), QStringLiteral("Stage"), QStringLiteral("deck"), {a.id, b.id}};
    store->groups().setGroups({stage});
    RouterConnection engine = offload();
    engine.transferGroupID = stage.id;
    store->add(engine);
    RouterController *reader = store->controller(store->connections().last());
    ASSERT_TRUE(reader);
    const auto hosts = [&] {
        QStringList read;
        for (const TransferSource &source : reader->connection().transferSources)
            read << source.host;
        return read;
    };

    auto deckEditor = editorOf(b);
    deckEditor->setHost(QStringLiteral("10.0.0.7"));
    ASSERT_TRUE(deckEditor->save(false));
    EXPECT_EQ(hosts(), (QStringList{"10.0.0.1", "10.0.0.7"}));
}

// A password the device list held that the keyring could not take is said beside the destination
// in the device's settings, until a password is saved for it again.
TEST_F(OffloadEditor, APasswordTheKeyringCouldNotTakeIsSaidInTheSettings)
{
    QList<RouterConnection> list{offload(QStringLiteral("smb://op:S3cretOld@nas/Media"))};
    secrets.setAvailable(false);
    StoredPasswords::lift(list);
    secrets.setAvailable(true);
    store->add(list[0]);
    auto editor = form(list[0]);
    EXPECT_TRUE(outcome(*editor).startsWith(QStringLiteral(
        "The destination address of Offload held a password, which the device list no longer keeps.")))
        << qPrintable(outcome(*editor));
    EXPECT_EQ(outcomeSymbol(*editor), QStringLiteral("exclamationmark.triangle.fill"));

    editor->model()->setPassword(TransferSecrets::Vault::hyperDeckTransport, QStringLiteral("S3cretNew"));
    ASSERT_TRUE(editor->model()->save(false));
    EXPECT_EQ(outcome(*form(list[0])), QStringLiteral("<hidden>"));
}
