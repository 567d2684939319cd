#include "EditorFixture.h"
#include "app/LookChecks.h"

#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/editor/StandInRow.h"
#include "ui/editor/StandInRules.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontDatabase>
#include <QLabel>

#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

using namespace StandInRules;

namespace {

// Builds a network interface from texts, so that a test can choose the subnet by its mask.
NetworkInterface interface(const QString &name, const QString &address, const QString &mask,
                           bool wifi = false)
{
    return {.name = name, .address = address, .netmask = mask, .isWiFi = wifi};
}

RouterConnection panelAt(const QString &host)
{
    RouterConnection panel;
    panel.vendor = RouterVendor::sonyController;
    panel.host = host;
    panel.port = 52380;
    return panel;
}

SonyProxyRoute route(int camera, const QString &listen,
                     const QString &cameraHost = QStringLiteral("10.0.1.9"))
{
    return {.camera = camera,
            .listenHost = listen,
            .listenPort = 52381,
            .cameraHost = cameraHost,
            .cameraPort = 52381};
}

} // namespace

TEST(StandIns, SuggestionsCountUpFrom201AndSkipWhatIsTaken)
{
    const QList<NetworkInterface> lan{
        interface(QStringLiteral("eth0"), QStringLiteral("192.168.10.5"), QStringLiteral("255.255.255.0"))};
    RouterConnection panel = panelAt(QStringLiteral("192.168.10.50"));
    SonyProxyRoute first = nextRoute(panel, lan);
    EXPECT_EQ(first.camera, 1);
    EXPECT_EQ(first.listenHost, QStringLiteral("192.168.10.201"));
    EXPECT_EQ(first.listenPort, 52381);
    // A suggestion is not reserved by asking for it. It counts as taken once the route is in the
    // panel's list, and then both the camera number and the address move on.
    panel.sonyProxyRoutes.append(first);
    SonyProxyRoute second = nextRoute(panel, lan);
    EXPECT_EQ(second.camera, 2);
    EXPECT_EQ(second.listenHost, QStringLiteral("192.168.10.202"));

    const QList<NetworkInterface> small{
        interface(QStringLiteral("eth1"), QStringLiteral("10.0.0.5"), QStringLiteral("255.255.255.128"))};
    EXPECT_EQ(suggestedListenHost(panelAt(QStringLiteral("10.0.0.50")), small), QStringLiteral("10.0.0.126"));
    // A panel named by host name puts stand-ins on the first interface.
    EXPECT_EQ(proxyInterface(QStringLiteral("panel.local"), lan), lan.first());

    // A panel on no local network: no suggestion, and the reason names every interface.
    const QList<NetworkInterface> two{lan.first(),
                                      interface(QStringLiteral("wlan0"), QStringLiteral("172.16.0.3"),
                                                QStringLiteral("255.255.0.0"), true)};
    EXPECT_EQ(suggestedListenHost(panelAt(QStringLiteral("10.99.0.1")), two), std::nullopt);
    EXPECT_EQ(interfaceFooter(panelAt(QStringLiteral("10.99.0.1")), two),
              QStringLiteral(
                  "This computer is not on 10.99.0.1's network — it holds eth0 · 192.168.10.5, wlan0 "
                  "(Wi-Fi) · 172.16.0.3. A stand-in camera has to answer on the panel's own segment, so "
                  "put this computer on it before adding addresses here. Nothing is suggested until then, "
                  "because any address suggested from here is one the panel could never reach."));
}

TEST(StandIns, RepeatedNumbersAndTheNextCamera)
{
    RouterConnection panel = panelAt(QStringLiteral("10.0.0.2"));
    // Camera 3 is there twice and is reported as the repeated number. The next number is one above
    // the highest, 5 + 1 = 6; the gap at 4 is not filled. Numbering works without any interface.
    panel.sonyProxyRoutes = {route(3, {}), route(5, {}), route(3, {})};
    EXPECT_EQ(repeatedCamera(panel.sonyProxyRoutes), 3);
    EXPECT_EQ(nextRoute(panel, {}).camera, 6);
    EXPECT_EQ(standInText(route(1, QStringLiteral("10.0.0.201"))),
              QStringLiteral("this computer will answer as 10.0.0.201"));
    SonyProxyRoute odd = route(1, QStringLiteral("10.0.0.201"));
    // The port is mentioned just when it differs from the usual 52381, which is why the text above
    // has none.
    odd.listenPort = 52382;
    EXPECT_EQ(standInText(odd), QStringLiteral("this computer will answer as 10.0.0.201 · port 52382"));
}

TEST(StandIns, FactsComeFromTheRelayRunningOnThisAddress)
{
    const SonyProxyRoute r = route(2, QStringLiteral("10.0.0.202 "));
    // The relay reports its state as texts under keys that carry the camera number, here 2, and
    // the address is given with its port.
    QMap<QString, QString> config{
        {QStringLiteral("controller.route.2.address"), QStringLiteral("10.0.0.202:52381")},
        {QStringLiteral("controller.route.2.bound"), QStringLiteral("yes")},
        {QStringLiteral("controller.route.2.discoverable"), QStringLiteral("yes")},
        {QStringLiteral("controller.route.2.discoveryIdentity"), QStringLiteral("BRC-X400")},
        {QStringLiteral("controller.route.2.lastTraffic"), QStringLiteral("")}};
    // The same values are given with different flags. Facts are read with the first flag set and
    // the second clear; the other two combinations tried here give the empty facts, however good
    // the values look.
    EXPECT_EQ(facts(config, true, true, r), RouteFacts{});
    EXPECT_EQ(facts(config, false, false, r), RouteFacts{});
    // The stray space after the saved address does not hide the running relay.
    RouteFacts live = facts(config, true, false, r);
    EXPECT_TRUE(live.started && live.bound && live.discoverable);
    // The traffic key is present but empty, which means that nothing has been heard. Any time in
    // it, as set below, turns this on.
    EXPECT_FALSE(live.heard);
    config[QStringLiteral("controller.route.2.lastTraffic")] = QStringLiteral("1734350000.5");
    EXPECT_TRUE(facts(config, true, false, r).heard);
    config[QStringLiteral("controller.route.2.bound")] = QStringLiteral("no");
    EXPECT_FALSE(facts(config, true, false, r).bound);
    // The relay now reports port 52382 while the route asks for 52381. It is running for an
    // earlier form of the route, so the panel counts as connected but this route as not started.
    config[QStringLiteral("controller.route.2.address")] = QStringLiteral("10.0.0.202:52382");
    live = facts(config, true, false, r);
    EXPECT_TRUE(live.connected);
    EXPECT_FALSE(live.started);
    // A route that is not started on a connected panel is pending rather than failed, and the text
    // says what will pick it up.
    EXPECT_EQ(stepTwoDetail(StepState::pending, live, false),
              QStringLiteral("Routes are read when the panel connects. Reconnect to pick this one up."));
}

TEST(StandIns, TheChecklistShowsTheFirstOpenStep)
{
    const QList<NetworkInterface> lan{
        interface(QStringLiteral("eth0"), QStringLiteral("10.0.0.5"), QStringLiteral("255.255.255.0"))};
    const SonyProxyRoute r = route(1, QStringLiteral("10.0.0.201"));
    EXPECT_EQ(checklist(route(1, QString()), {}, lan), std::nullopt);

    std::optional<Checklist> list = checklist(r, {}, lan);
    ASSERT_TRUE(list);
    // The current step is counted from 1 while the steps array starts at 0, so step 1 is steps[0].
    // A current of 0 means that no step is open.
    EXPECT_EQ(list->current, 1);
    EXPECT_EQ(list->steps[0].title, QStringLiteral("Give this computer the address 10.0.0.201"));
    // The /32 adds this single address without a second route for the subnet. The device is the
    // interface that shares the panel's network.
    EXPECT_EQ(stepOneDetail(QStringLiteral("10.0.0.201"), panelAt(QStringLiteral("10.0.0.2")), lan),
              QStringLiteral("sudo ip addr add 10.0.0.201/32 dev eth0"));

    // Everything is in place except traffic from the panel, which leaves the fourth step as the
    // open one.
    const RouteFacts waiting{.connected = true, .started = true, .bound = true, .discoverable = true};
    list = checklist(r, waiting, lan);
    EXPECT_EQ(list->current, 4);
    // The interface list still has just 10.0.0.5. The relay being bound to the address is taken as
    // proof that the computer holds it.
    EXPECT_EQ(list->steps[0].title, QStringLiteral("This computer holds 10.0.0.201"));
    EXPECT_EQ(list->steps[3].state, StepState::pending);
    RouteFacts heard = waiting;
    heard.heard = true;
    list = checklist(r, heard, lan);
    EXPECT_EQ(list->current, 0);
    for (const Step &step : list->steps)
        EXPECT_EQ(step.state, StepState::done);

    // Started but neither bound nor discoverable: the relay has tried, so steps two and three are
    // failed and not merely pending.
    const RouteFacts failing{.connected = true, .started = true};
    list = checklist(route(1, QStringLiteral("10.0.0.201"), QString()), failing, lan);
    EXPECT_EQ(list->steps[1].state, StepState::failed);
    EXPECT_EQ(list->steps[2].state, StepState::failed);
    EXPECT_EQ(stepTwoDetail(StepState::failed, failing, false),
              QStringLiteral("The app could not listen on this address, and did not say why."));
    // A dash stands in the text where the MAC address is not known; the second call passes one and
    // it appears in that place.
    EXPECT_TRUE(setupToolText(r, {}, std::nullopt).contains(QStringLiteral("slot 1 — name VT CAM1, MAC —")));
    EXPECT_TRUE(setupToolText(r, {}, QStringLiteral("02-00-0A-00-00-C9"))
                    .contains(QStringLiteral("MAC 02-00-0A-00-00-C9,")));
}

TEST(StandIns, AFoundCameraFillsItsNumberedRowOrAddsOne)
{
    const QList<NetworkInterface> lan{
        interface(QStringLiteral("eth0"), QStringLiteral("10.0.0.5"), QStringLiteral("255.255.255.0"))};
    RouterConnection panel = panelAt(QStringLiteral("10.0.0.2"));
    // A row with a number but neither address, as it is before the camera has been found.
    panel.sonyProxyRoutes = {route(3, {}, {})};
    SonyControllerDiscovery::Found cam3{.address = QStringLiteral("10.0.0.33"), .identity = {}};
    // The 3 in the reported name is what ties this camera to the row numbered 3.
    cam3.identity.name = QStringLiteral("CAM3");
    EXPECT_TRUE(foundNote(panel, cam3).offersUse);
    use(panel, cam3, lan);
    ASSERT_EQ(panel.sonyProxyRoutes.size(), 1);
    EXPECT_EQ(panel.sonyProxyRoutes[0].cameraHost, QStringLiteral("10.0.0.33"));
    EXPECT_EQ(panel.sonyProxyRoutes[0].listenHost, QStringLiteral("10.0.0.201"));
    // With its address in the list the camera is no longer offered, so it cannot be added twice.
    EXPECT_EQ(foundNote(panel, cam3), (FoundNote{QStringLiteral("already listed above"), false}));

    SonyControllerDiscovery::Found unnamed{.address = QStringLiteral("10.0.0.40"), .identity = {}};
    // Nothing in an empty identity points to a row, so a new one is added. It gets number 4, after
    // 3, and the address ending in 202, as 201 went to the first row.
    use(panel, unnamed, lan);
    ASSERT_EQ(panel.sonyProxyRoutes.size(), 2);
    EXPECT_EQ(panel.sonyProxyRoutes[1].camera, 4);
    EXPECT_EQ(panel.sonyProxyRoutes[1].listenHost, QStringLiteral("10.0.0.202"));

    SonyControllerDiscovery::Found self{.address = QStringLiteral("10.0.0.201"), .identity = {}};
    EXPECT_EQ(foundNote(panel, self).note,
              QStringLiteral("this app, standing in for camera 3 — the panel can find it too"));
    SonyControllerDiscovery::Found otherPanel{.address = QStringLiteral("10.0.0.9"), .identity = {}};
    // The device is told apart by its reported model and not by its address; the match here is on
    // a lower-case name.
    otherPanel.identity.model = QStringLiteral("rm-ip500");
    EXPECT_EQ(foundNote(panel, otherPanel),
              (FoundNote{QStringLiteral("a control panel, not a camera"), false}));
}

// A route's stand-in line: the address it answers as with a pencil to change it, and while that
// is pressed a field named for the route's camera with "Done" to close it again.
TEST_F(EditorFixture, TheStandInLineOpensAFieldNamedForItsCamera)
{
    RouterConnection panel = panelAt(QStringLiteral("10.0.0.40"));
    panel.name = QStringLiteral("RM-IP 01");
    // The leading space is deliberate: the line has to show the address trimmed, while the field
    // has to show it as saved.
    panel.sonyProxyRoutes = {route(3, QStringLiteral(" 10.0.0.203"))};
    store->add(panel);
    auto model = editorOf(store->connections().last());
    // The row finds its route by id, taken here from the local panel, so the id has to survive
    // being added to the store.
    StandInRow row(*model, panel.sonyProxyRoutes.first().id);
    // The row must be shown, because the lookup below skips widgets that are not visible.
    row.show();
    // The row does not watch the model here by itself; this connection makes it follow the changes
    // that the clicks cause.
    QObject::connect(model.get(), &RouterEditorModel::changed, &row, &StandInRow::refresh);
    // Finds a visible child by its accessible name, or null. Hidden widgets are passed over, so
    // the same lookup can tell that the pencil and the field take turns.
    const auto named = [&](const QString &name) -> QWidget * {
        for (QWidget *child : row.findChildren<QWidget *>()) {
            if (child->accessibleName() == name && child->isVisible())
                return child;
        }
        return nullptr;
    };
    EXPECT_FALSE(named(QStringLiteral("Stand-in address for camera 3")));
    // The address it answers as is in the monospaced caption font, the words around it are not.
    QTextDocument line;
    // The label's text is markup. Parsing it into a document gives both the plain words and the
    // font of each part.
    line.setHtml(row.standInLine()->text());
    EXPECT_EQ(line.toPlainText(), QStringLiteral("this computer will answer as 10.0.0.203"));
    QStringList monospacedParts;
    // The line is a single block, and each fragment is a run of text in one format, so the address
    // comes out as a run of its own.
    for (QTextBlock::iterator part = line.begin().begin(); !part.atEnd(); ++part) {
        if (part.fragment().charFormat().fontFamilies().toStringList().contains(
                QFontDatabase::systemFont(QFontDatabase::FixedFont).family()))
            monospacedParts << part.fragment().text();
    }
    EXPECT_EQ(monospacedParts, QStringList{QStringLiteral("10.0.0.203")});
    EXPECT_EQ(row.standInLine()->font().pixelSize(), Font::vtFootnote().pixelSize());
    auto *pencil =
        qobject_cast<QToolButton *>(named(QStringLiteral("Change the stand-in address for camera 3")));
    // The cast gives null for a missing widget as well as for one of another class, so this one
    // check covers both.
    ASSERT_TRUE(pencil);
    EXPECT_EQ(pencil->toolTip(), QStringLiteral("Use a different address on this computer"));
    pencil->click();
    auto *field = qobject_cast<QLineEdit *>(named(QStringLiteral("Stand-in address for camera 3")));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral(" 10.0.0.203"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("address on this computer"));
    // While the field is open the pencil no longer goes by this name, because its job is now to
    // close the field.
    EXPECT_FALSE(named(QStringLiteral("Change the stand-in address for camera 3")));

    // The camera line: the number in digits of one width, "at" a quiet caption that is not read,
    // and a remove button named for its camera.
    auto *remove = qobject_cast<QToolButton *>(named(QStringLiteral("Remove camera 3")));
    ASSERT_TRUE(remove);
    auto *camera = qobject_cast<QLineEdit *>(named(QStringLiteral("Cam")));
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->font().family(), Font::vtNumeric().family());
    EXPECT_EQ(camera->font().pixelSize(), Font::vtBody().pixelSize());
    QLabel *at = nullptr;
    for (QLabel *label : row.findChildren<QLabel *>())
        if (label->text() == u"at")
            at = label;
    ASSERT_TRUE(at);
    EXPECT_EQ(at->font().pixelSize(), Font::vtFootnote().pixelSize());
    EXPECT_EQ(at->palette().color(QPalette::WindowText), SystemColors::current(SystemColor::secondaryLabel));
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(at);
    ASSERT_TRUE(spoken);
    // The word is there for the eye. A screen reader would otherwise stop at a lone "at" between
    // two named fields.
    EXPECT_TRUE(spoken->state().invisible);
    EXPECT_TRUE(spoken->text(QAccessible::Name).isEmpty());

    // No step is done yet: each title is read in the label colour, not stepped back.
    EXPECT_EQ(LookChecks::expectTextsInTheirRoles(&row), 4) << "the checklist's steps";
}
