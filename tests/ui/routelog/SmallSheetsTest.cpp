/*
 * Operates the small windows around the route log, such as the OSC settings pane and the list of
 * offline devices, by clicks and keys, and checks the words they show. What is typed into the pane
 * goes to the shared Prefs and from there to OSCServer, whose phase, subscribers and last message
 * come back as status lines; ConnectionStore, kept in a temporary folder, feeds the device lists.
 * Prefs outlive a test, so tests that build a pane first remove the settings they depend on.
 * Server and sockets answer later, so waitUntil() has to come before a check of their state.
 */
#include "RouteLogFixture.h"

#include "core/TextRules.h"
#include "osc/OSCCodec.h"
#include "osc/OSCServer.h"
#include "registry/ConnectionStore.h"
#include "support/ContrastProbe.h"
#include "support/FakeBonjour.h"
#include "support/TestSupport.h"
#include "ui/design/Prefs.h"
#include "ui/routelog/OSCAddressSheet.h"
#include "ui/routelog/OSCSettingsPane.h"
#include "ui/routelog/OfflineDevicesSheet.h"
#include "ui/routelog/PeerSyncSheet.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// Goes through key events, because setText() does not emit textEdited() as a user's typing does.
// An empty text only clears the field. Nothing is committed here, which the checks of uncommitted
// text rely on.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void commit(QLineEdit *field, const QString &text)
{
    type(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

bool oscToolsPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("oscdump")).isEmpty();
}
} // namespace

TEST(OSCSettingsPane, AppliesOncePerChangeAndShowsTheRealServer)
{
    for (const char *key : {"oscEnabled", "oscPort", "oscAcceptFromNetwork", "oscFeedbackHost",
                            "oscFeedbackPort", "oscAllowedSenders"})
        Prefs::shared().remove(QLatin1String(key));
    const quint16 port = TestSupport::candidatePort();
    Prefs::shared().setInteger(QStringLiteral("oscPort"), port);
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    OSCServer server;
    server.setStore(&store);
    OSCSettingsPane pane(server);
    pane.show();
    QApplication::processEvents();
    // Building and showing the pane must not apply anything; applies() is counted from 0 below.
    EXPECT_EQ(pane.applies(), 0);
    EXPECT_EQ(pane.statusLines(), QStringList{QStringLiteral("Off")});
    EXPECT_FALSE(pane.portField()->isEnabled());
    EXPECT_FALSE(pane.allowedField()->isEnabled());

    pane.enabledToggle()->click();
    EXPECT_EQ(pane.applies(), 1);
    ASSERT_TRUE(waitUntil([&] { return server.phase().kind == OSCServer::Phase::Kind::listening; }));
    QApplication::processEvents();
    EXPECT_EQ(pane.statusLines().value(0),
              QStringLiteral("Listening on UDP %1 — this computer only").arg(port));

    // Text that is no integer stores nothing; a port out of range is the server's failure.
    commit(pane.portField(), QStringLiteral("abc"));
    EXPECT_EQ(pane.applies(), 1);
    // 70000 is an integer, so it is stored and handed to the server, which makes the second apply;
    // the refusal comes back as the server's phase.
    commit(pane.portField(), QStringLiteral("70000"));
    EXPECT_EQ(pane.applies(), 2);
    EXPECT_EQ(pane.statusLines().value(0), QStringLiteral("The port must be a number from 1 to 65535."));
    EXPECT_EQ(pane.phaseSymbol(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_TRUE(pane.findChild<QLabel *>(QStringLiteral("oscPhaseSymbol"))->isVisibleTo(&pane));
    commit(pane.portField(), QString::number(port));
    ASSERT_TRUE(waitUntil([&] { return server.phase().kind == OSCServer::Phase::Kind::listening; }));

    // The feedback port keeps its first five numerals; above 65535 it means no feedback.
    type(pane.feedbackPortField(), QStringLiteral("9a0b0c0d0e0"));
    // The numerals of "9a0b0c0d0e0" are 9, 0, 0, 0, 0, 0 and the first five give 90000. The
    // fallback of -1 tells a missing setting from a stored 0.
    EXPECT_EQ(Prefs::shared().number(QStringLiteral("oscFeedbackPort"), -1), 90000);
    EXPECT_EQ(pane.feedbackPortField()->text(), QStringLiteral("90000"));
    EXPECT_TRUE(pane.statusLines().contains(
        QStringLiteral("No feedback: the port must be a number from 1 to 65535.")));
    type(pane.feedbackPortField(), QString());
    EXPECT_EQ(Prefs::shared().number(QStringLiteral("oscFeedbackPort"), -1), 0);

    // The allow-list is offered for network mode only; it is applied when committed, never per
    // keystroke, and invalid entries are named with what they do.
    pane.acceptFrom()->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test sends it.
    Q_EMIT pane.acceptFrom()->activated(1);
    EXPECT_TRUE(pane.allowedField()->isEnabled());
    // Read after the switch to network mode, so the counts below are relative to it: one Return
    // and three commits make applied + 4.
    const qint64 applied = pane.applies();
    type(pane.allowedField(), QStringLiteral("127.0.0.1, studio-mac.local"));
    EXPECT_EQ(pane.applies(), applied);
    EXPECT_EQ(Prefs::shared().text(QStringLiteral("oscAllowedSenders"), {}), QString());
    QTest::keyClick(pane.allowedField(), Qt::Key_Return);
    EXPECT_EQ(pane.applies(), applied + 1);
    EXPECT_EQ(Prefs::shared().text(QStringLiteral("oscAllowedSenders"), {}),
              QStringLiteral("127.0.0.1, studio-mac.local"));
    EXPECT_EQ(pane.statusLines().last(),
              QStringLiteral("Not a full address or range such as 10.0.0.3 or 10.0.0.0/24, so ignored: "
                             "studio-mac.local."));
    // Shorthand is pointed out, not taken for the address it abbreviates; alone, it admits no one.
    commit(pane.allowedField(), QStringLiteral("10.98.2 012.98.0.2"));
    // Blanks separate entries as commas do, so these are two: one has three numbers instead of
    // four, the other a leading zero. With neither accepted, the list still counts as set and
    // shuts out the network rather than letting everyone in.
    EXPECT_EQ(
        pane.statusLines().last(),
        QStringLiteral("Not a full address or range such as 10.0.0.3 or 10.0.0.0/24, so ignored: 10.98.2, "
                       "012.98.0.2. With no other entry, no sender on the network is accepted."));
    // A range of IPv4-mapped addresses stands for the IPv4 senders it maps: nothing is ignored.
    commit(pane.allowedField(), QStringLiteral("10.0.0.0/8 ::ffff:10.0.0.0/104"));
    EXPECT_FALSE(pane.statusLines().join(u'\n').contains(u"so ignored"))
        << pane.statusLines().join(u'\n').toStdString();
    commit(pane.allowedField(), QString());
    EXPECT_EQ(pane.applies(), applied + 4);
    ASSERT_TRUE(waitUntil([&] { return server.phase().kind == OSCServer::Phase::Kind::listening; }));
    QApplication::processEvents();
    EXPECT_EQ(pane.statusLines().value(0), QStringLiteral("Listening on UDP %1").arg(port));

    // The rest needs real OSC programs. Everything above has been checked by then, skipped or not.
    if (!oscToolsPresent())
        GTEST_SKIP() << "liblo-tools is not installed";
    QProcess dump;
    // Port 0 lets the system pick a free one, and the test then learns the number from the
    // process.
    dump.start(QStringLiteral("oscdump"), {QStringLiteral("0")});
    ASSERT_TRUE(dump.waitForStarted());
    const quint16 dumpPort = TestSupport::awaitProcessPort(dump, false).value_or(0);
    ASSERT_NE(dumpPort, 0);
    // execute() waits until oscsend has ended. The number sent is the port to answer to, so the
    // subscriber is listed under dumpPort and not under the port oscsend sent from.
    QProcess::execute(QStringLiteral("oscsend"),
                      {QStringLiteral("127.0.0.1"), QString::number(port),
                       QStringLiteral("/vantrel/subscribe"), QStringLiteral("i"), QString::number(dumpPort)});
    ASSERT_TRUE(waitUntil([&] { return !server.subscribers().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_TRUE(pane.statusLines().contains(QStringLiteral("Subscribed: 127.0.0.1:%1").arg(dumpPort)));
    const QStringList heard = pane.statusLines();
    EXPECT_TRUE(std::any_of(heard.cbegin(), heard.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Last: /vantrel/subscribe from 127.0.0.1:"));
    }));
    // Off: the subscribers go, the last-heard line stays.
    pane.enabledToggle()->click();
    QApplication::processEvents();
    EXPECT_EQ(pane.statusLines().value(0), QStringLiteral("Off"));
    const QStringList off = pane.statusLines();
    EXPECT_FALSE(std::any_of(off.cbegin(), off.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Subscribed"));
    }));
    EXPECT_TRUE(std::any_of(off.cbegin(), off.cend(),
                            [](const QString &line) { return line.startsWith(QStringLiteral("Last: ")); }));
    // oscdump runs until it is stopped, and a QProcess must not be destroyed while its program
    // still runs.
    dump.kill();
    dump.waitForFinished();
}

// The conversion is static and needs no pane. It does not judge the range: 90000 comes back as it
// is, and "123456" is cut to 12345 and not refused. Digits of another script, such as the
// Arabic-Indic nine and zero, give 0 and not 90.
TEST(OSCSettingsPane, FeedbackPortKeepsTheFirstFiveNumeralsAndOnlyDecimalOnes)
{
    const struct {
        QString typed;
        qint64 stored;
    } cases[] = {
        {QStringLiteral("9a0b0c0d0e0"), 90000},
        {QStringLiteral(""), 0},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("123456"), 12345},
        // A fraction or a superscript counts as a numeral, and then the text is no decimal number.
        {QStringLiteral("½9000"), 0},
        {QStringLiteral("9²00"), 0},
        {QStringLiteral("\u0669\u0660"), 0},
    };
    for (const auto &one : cases)
        EXPECT_EQ(OSCSettingsPane::feedbackPortValue(one.typed), one.stored) << one.typed.toStdString();
}

// Off, the status mark is a glyph of its line, no taller or wider than the line's capitals and
// smaller than a radio button's indicator: at that size an open circle beside "Off" reads as one.
// A feedback receiver whose name is not found is named in the status until a later lookup finds it.
TEST(OSCSettingsPane, NamesAFeedbackReceiverThatCannotBeReached)
{
    for (const char *key : {"oscEnabled", "oscPort", "oscAcceptFromNetwork", "oscFeedbackHost",
                            "oscFeedbackPort", "oscAllowedSenders"})
        Prefs::shared().remove(QLatin1String(key));
    Prefs::shared().setInteger(QStringLiteral("oscPort"), TestSupport::candidatePort());
    LogRouter router;
    QTemporaryDir folder;
    {
        // The list has to be on disk before the store is made, so that the store knows the
        // fixture's own record and can give its controller. QSaveFile puts the file in place only
        // on commit().
        QSaveFile list(folder.filePath(QStringLiteral("connections.json")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QJsonDocument(QJsonArray{router.record.toJson()}).toJson());
        ASSERT_TRUE(list.commit());
    }
    ConnectionStore store(folder.path());
    OSCServer server;
    server.setStore(&store);
    // The shared pointer refers to a local object, so it is set back to null before the server
    // goes out of scope.
    RegistryServices::shared().osc = &server;
    // An empty list means that the name was not found. The lookup reads this variable by reference
    // and answers at once, so filling it later changes the next answer without any network.
    QList<QHostAddress> answer;
    server.setHostLookup(
        [&](const QString &, QObject *, std::function<void(QList<QHostAddress>)> done) { done(answer); });
    OSCSettingsPane pane(server);
    pane.show();
    pane.enabledToggle()->click();
    type(pane.feedbackHostField(), QStringLiteral("studio-mac.local"));
    type(pane.feedbackPortField(), QStringLiteral("9001"));
    // Connecting is the first change the receiver is to be told of.
    RouterController &controller = *store.controller(router.record);
    controller.connect();
    router.settle();
    const QString line = QStringLiteral(
        "Cannot reach studio-mac.local:9001: its name was not found. Trying again every few seconds.");
    EXPECT_TRUE(pane.statusLines().contains(line)) << pane.statusLines().join(u'|').toStdString();

    answer = {QHostAddress(QHostAddress::LocalHost)};
    // Moves the fixture's clock by the whole retry interval, so no real waiting is needed; the
    // take after it gives the server something new to send.
    router.clock.advance(OSCServer::lookupRetryMs);
    controller.take(5, 0);
    router.settle();
    EXPECT_FALSE(pane.statusLines().contains(line));
    RegistryServices::shared().osc = nullptr;
    server.stop();
}

// Measures the ink of the mark: each pixel that differs enough from the most common colour widens
// a rectangle, whose sides are then compared with the line's capitals and with the style's radio
// button.
TEST(OSCSettingsPane, TheOffMarkIsAGlyphOfItsLineNotARadioButton)
{
    Prefs::shared().remove(QStringLiteral("oscEnabled"));
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    OSCServer server;
    server.setStore(&store);
    OSCSettingsPane pane(server);
    pane.show();
    QApplication::processEvents();
    ASSERT_EQ(pane.phaseSymbol(), QStringLiteral("circle"));
    auto *mark = pane.findChild<QLabel *>(QStringLiteral("oscPhaseSymbol"));
    const QImage shot = mark->grab().toImage();
    const QColor ground = ContrastProbe::commonColour(shot, shot.rect());
    QRect inked;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // A ratio of 1 means equal colours; the limit of 1.3 passes over faint edge pixels
            // that hardly differ from the ground.
            if (Contrast::ratio(QColor::fromRgb(shot.pixel(x, y)), ground) > 1.3)
                inked |= QRect(x, y, 1, 1);
        }
    }
    // Without ink the size would be 0 and both limits below would hold for a mark that was never
    // drawn.
    ASSERT_FALSE(inked.isEmpty());
    const int capitals =
        QFontMetrics(pane.findChild<QLabel *>(QStringLiteral("oscPhase"))->font()).capHeight();
    const int indicator = pane.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &pane);
    EXPECT_LE(std::max(inked.width(), inked.height()), capitals + 1)
        << inked.width() << " × " << inked.height() << " beside capitals " << capitals << " high";
    EXPECT_LT(std::max(inked.width(), inked.height()), indicator)
        << "a radio button's indicator is " << indicator;
}

// A long address and reason stop at three lines, the third cut short; the full text stays readable.
TEST(OSCSettingsPane, TheLastHeardLineStopsAtThreeLines)
{
    for (const char *key : {"oscEnabled", "oscPort", "oscAcceptFromNetwork", "oscFeedbackHost",
                            "oscFeedbackPort", "oscAllowedSenders"})
        Prefs::shared().remove(QLatin1String(key));
    const quint16 port = TestSupport::candidatePort();
    Prefs::shared().setInteger(QStringLiteral("oscPort"), port);
    Prefs::shared().setFlag(QStringLiteral("oscEnabled"), true);
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    OSCServer server;
    server.setStore(&store);
    OSCSettingsPane pane(server);
    pane.resize(520, 700);
    pane.show();
    server.applyPreferences();
    ASSERT_TRUE(waitUntil([&] { return server.phase().kind == OSCServer::Phase::Kind::listening; }));
    QString address = QStringLiteral("/vantrel/device");
    // Twelve parts of 19 or 20 characters after the first 15 make 245 characters, and the blank in
    // each part gives the word wrap a place to break.
    for (int i = 0; i < 12; ++i)
        address += QStringLiteral("/studio-wall-%1 room").arg(i);
    QUdpSocket sender;
    sender.writeDatagram(OSCCodec::encode({address, {}}), QHostAddress::LocalHost, port);
    ASSERT_TRUE(waitUntil([&] { return server.lastHeard().has_value(); }));
    QApplication::processEvents();
    QLabel *line = nullptr;
    for (QLabel *label : pane.findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("Last: ") + address))
            line = label;
    ASSERT_NE(line, nullptr);
    // The height follows the width, and a changed height asks for another layout pass, so one turn
    // may not be enough.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    const QFontMetrics metrics(line->font());
    const int width = line->contentsRect().width();
    ASSERT_GT(width, 0);
    // The height the whole text would take at this width, with 10000 as room enough. It must
    // exceed four lines, or a label without any limit could pass as well.
    const int whole =
        metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, line->text()).height();
    ASSERT_GT(whole, 4 * metrics.lineSpacing()) << "the text needs more than three lines here";
    // Three lines are one font height and two line spacings: with 16 and 17 that is 50, and 2
    // pixels either way are allowed.
    EXPECT_LE(line->height(), metrics.height() + 2 * metrics.lineSpacing() + 2);
    EXPECT_GE(line->height(), metrics.height() + 2 * metrics.lineSpacing() - 2);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), line->text());
}

// A sender's address is its own text: however long it came and whatever it holds, the last-heard
// line shows a device text's worth of it, as plain text, so that no paint lays out a datagram's
// worth of characters and nothing of it is read as markup.
TEST(OSCSettingsPane, TheLastHeardLineShowsABoundedPlainAddress)
{
    for (const char *key : {"oscEnabled", "oscPort", "oscAcceptFromNetwork", "oscFeedbackHost",
                            "oscFeedbackPort", "oscAllowedSenders"})
        Prefs::shared().remove(QLatin1String(key));
    const quint16 port = TestSupport::candidatePort();
    Prefs::shared().setInteger(QStringLiteral("oscPort"), port);
    Prefs::shared().setFlag(QStringLiteral("oscEnabled"), true);
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    OSCServer server;
    server.setStore(&store);
    OSCSettingsPane pane(server);
    pane.resize(520, 700);
    pane.show();
    server.applyPreferences();
    ASSERT_TRUE(waitUntil([&] { return server.phase().kind == OSCServer::Phase::Kind::listening; }));
    const QString start = QStringLiteral("/vantrel/<b>x</b>");
    QUdpSocket sender;
    // 17 characters and 65,000 more stay just under the 65,507 bytes that one IPv4 datagram can
    // carry, so the address arrives in one piece.
    sender.writeDatagram(OSCCodec::encode({start + QString(65'000, u'y'), {}}), QHostAddress::LocalHost,
                         port);
    ASSERT_TRUE(waitUntil([&] { return server.lastHeard().has_value(); }));
    QApplication::processEvents();
    QLabel *line = nullptr;
    for (QLabel *label : pane.findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("Last: ") + start))
            line = label;
    ASSERT_NE(line, nullptr);
    // A QLabel left at its default guesses the format from the text, and the tags could make it
    // rich text.
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    // 6 is the length of "Last: ". The bound is a sum of fixed limits, so it does not grow with
    // the 65,017 characters sent.
    EXPECT_LE(line->text().size(), 6 + deviceTextLimit + 64 + deviceMessageLimit)
        << "from and outcome included";
}

TEST(OfflineDevicesSheet, ListsWhatIsNotOnlineAndConnectsAll)
{
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    RouterConnection demo;
    demo.vendor = RouterVendor::simulator;
    demo.name = QStringLiteral("Demo");
    RouterConnection hubA;
    hubA.vendor = RouterVendor::blackmagicVideohub;
    hubA.name = QStringLiteral("Hub A");
    hubA.host = QStringLiteral("127.0.0.1");
    hubA.port = TestSupport::candidatePort();
    RouterConnection hubB = hubA;
    // The copy took over the id of Hub A, and the store tells devices apart by it.
    hubB.id = QUuid::createUuid();
    hubB.name = QStringLiteral("Hub B");
    hubB.host.clear();
    hubB.bonjourName = QStringLiteral("Hub B._videohub._tcp");
    for (const RouterConnection &record : {demo, hubA, hubB})
        store.add(record);
    OfflineDevicesSheet sheet(store, [](const RouterConnection &) {});
    // Three devices are stored, but the simulator is not counted as offline.
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("2 Devices Offline"));
    EXPECT_EQ(OfflineDevicesSheet::secondLine(store, hubB, *store.controller(hubB)),
              QStringLiteral("Hub B._videohub._tcp · Offline"));
    ASSERT_TRUE(sheet.connectAllButton()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.connectAllButton()->text(), QStringLiteral("Connect All 2"));
    sheet.connectAllButton()->click();
    QApplication::processEvents();
    QApplication::processEvents();
    // Once both devices have been told to connect there is nothing left for the button, though the
    // title still counts 2 because neither is online yet.
    EXPECT_FALSE(sheet.connectAllButton()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("2 Devices Offline"));
    QTest::keyClick(&sheet, Qt::Key_Escape);
}

// A report from any device, a rename or another device going offline leaves the rows that stay:
// the Connect button with the keyboard keeps it, and the renamed row shows its new name.
TEST(OfflineDevicesSheet, RowsStayThroughReportsAndRenames)
{
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    RouterConnection hub;
    hub.vendor = RouterVendor::blackmagicVideohub;
    hub.name = QStringLiteral("Hub A");
    hub.host = QStringLiteral("10.0.0.9");
    RouterConnection other = hub;
    other.id = QUuid::createUuid();
    other.name = QStringLiteral("Hub B");
    other.host = QStringLiteral("10.0.0.10");
    store.add(hub);
    store.add(other);
    OfflineDevicesSheet sheet(store, [](const RouterConnection &) {});
    sheet.show();
    // hasFocus() is true only in the active window.
    QApplication::setActiveWindow(&sheet);
    QPushButton *found = nullptr;
    for (QPushButton *button : sheet.findChildren<QPushButton *>())
        if (button->accessibleName() == u"Connect Hub B")
            found = button;
    ASSERT_NE(found, nullptr);
    // A QPointer turns null when its object is deleted, so a row that was made again is noticed
    // without touching freed memory.
    const QPointer<QPushButton> connectB(found);
    connectB->setFocus();
    // Three causes for a refresh in a row: a rename, a report from the very device whose button
    // has the focus, and a device added.
    store.rename(hub.id, QStringLiteral("Hub A2"));
    Q_EMIT store.controller(other)->changed();
    RouterConnection third = hub;
    third.id = QUuid::createUuid();
    third.name = QStringLiteral("Hub C");
    third.host = QStringLiteral("10.0.0.11");
    store.add(third);
    for (int turn = 0; turn < 3; ++turn) {
        QApplication::processEvents();
        // processEvents() does not carry out deleteLater(), so without this a row already given up
        // would still look kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(connectB.isNull()) << "the row was made again";
    EXPECT_TRUE(connectB->hasFocus());
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("3 Devices Offline"));
    QStringList names;
    for (QLabel *label : sheet.findChildren<QLabel *>(QStringLiteral("deviceName")))
        names << label->text();
    // Sorted, because findChildren() gives the order of the objects and not that of the screen.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Hub A2", "Hub B", "Hub C"}));
}

TEST(OfflineDevicesSheet, ARowShowsTheDeviceInTwoLinesAndAClickAnywhereOnItPicksIt)
{
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    RouterConnection hub;
    hub.vendor = RouterVendor::blackmagicVideohub;
    hub.name = QStringLiteral("Hub A");
    hub.host = QStringLiteral("10.0.0.9");
    store.add(hub);
    QList<QString> revealed;
    OfflineDevicesSheet sheet(store, [&](const RouterConnection &device) { revealed << device.name; });
    sheet.show();
    auto *name = sheet.findChild<QLabel *>(QStringLiteral("deviceName"));
    auto *second = sheet.findChild<QLabel *>(QStringLiteral("secondLine"));
    ASSERT_TRUE(name && second);
    EXPECT_EQ(name->text(), QStringLiteral("Hub A"));
    EXPECT_EQ(second->text(), QStringLiteral("10.0.0.9 · Offline"));
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("vendorTile"))->size(), QSize(28, 28));
    QWidget *pick = sheet.findChild<QToolButton *>(QStringLiteral("reveal"));
    // The click is aimed at the second line's place but sent to the button, which has to take
    // clicks over the text as well.
    QTest::mouseClick(pick, Qt::LeftButton, {}, second->geometry().center());
    EXPECT_EQ(revealed, QList<QString>{QStringLiteral("Hub A")});
    EXPECT_FALSE(sheet.isVisible());
}

TEST(PeerSyncSheet, SummaryWordsAndCounts)
{
    struct Case {
        PeerWire::Counts counts;
        QString expected;
    };
    // Counts of 0 are left out and 1 takes the singular. The words keep an order of their own: in
    // the first case the 5 in front is the devices, named third, and the 2 panels open the
    // sentence.
    const Case cases[] = {
        {{5, 1, 2, 0, 1}, QStringLiteral("2 panels · 1 label set · 5 devices · 1 group")},
        {{1, 1, 1, 1, 1}, QStringLiteral("1 panel · 1 preset · 1 label set · 1 device · 1 group")},
        {{3, 0, 0, 0, 0}, QStringLiteral("3 devices")},
        {{0, 0, 0, 0, 0}, QStringLiteral("nothing to copy")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PeerSyncSheet::summary(c.counts), c.expected);
}

// The address sheet follows the registry while it is open: a rename changes the name form in
// place (the Copy button with the keyboard stays), and a device added later gets its block.
TEST(OSCAddressSheetTest, TheSheetFollowsARenameInPlace)
{
    QTemporaryDir folder;
    QFile none(folder.filePath(QStringLiteral("connections.json")));
    ASSERT_TRUE(none.open(QIODevice::WriteOnly));
    // An empty list on disk makes the hub the only device, so connections().first() below is sure
    // to be it.
    none.write("[]");
    none.close();
    ConnectionStore store(folder.path());
    RouterConnection hub;
    hub.vendor = RouterVendor::blackmagicVideohub;
    hub.name = QStringLiteral("Stage");
    hub.host = QStringLiteral("10.0.0.5");
    store.add(hub);
    const QUuid id = store.connections().first().id;
    OSCServer server;
    server.setStore(&store);
    OSCAddressSheet sheet(server);
    sheet.show();
    // Each device has two address forms, one by name in lower case and one by id in capitals
    // without braces. Only the first changes with a rename.
    const QString idForm = QStringLiteral("/vantrel/") + id.toString(QUuid::WithoutBraces).toUpper() + u'/';
    ASSERT_EQ(sheet.copyTexts(), (QStringList{QStringLiteral("/vantrel/stage/"), idForm}));
    QToolButton *copy = nullptr;
    for (QToolButton *button : sheet.findChildren<QToolButton *>())
        if (button->accessibleName() == u"Copy /vantrel/stage/")
            copy = button;
    ASSERT_TRUE(copy);
    copy->setFocus();

    store.rename(id, QStringLiteral("Studio"));
    QApplication::processEvents();
    EXPECT_EQ(sheet.copyTexts(), (QStringList{QStringLiteral("/vantrel/studio/"), idForm}));
    EXPECT_EQ(copy->accessibleName(), u"Copy /vantrel/studio/") << "the same button, renamed";
    // focusWidget() asks which child of the sheet would have the keys and, unlike hasFocus(), does
    // not need the window to be active.
    EXPECT_EQ(sheet.focusWidget(), copy);
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), u"/vantrel/studio/");

    RouterConnection second = hub;
    second.id = QUuid::createUuid();
    second.name = QStringLiteral("Booth");
    store.add(second);
    QApplication::processEvents();
    EXPECT_EQ(sheet.copyTexts().size(), 4);
    EXPECT_TRUE(sheet.copyTexts().contains(QStringLiteral("/vantrel/booth/")));
}
