// The note on the router's input names follows the router while the link editor is open: it
// appears when the router drops off the network and goes when the router answers again, though
// its list of inputs stays the same throughout.
#include "ControllerFixture.h"

#include "ui/controller/LinkEditor.h"

#include <QLabel>

namespace {

bool showsOfflineNote(const QWidget &editor)
{
    for (const QLabel *label : editor.findChildren<QLabel *>())
        if (label->isVisibleTo(&editor) && label->text().contains(QStringLiteral("is offline")))
            return true;
    return false;
}

} // namespace

TEST_F(ControllerFixture, TheLinkEditorsNoteFollowsTheRouterGoingOfflineAndBack)
{
    const RouterConnection desk =
        add(record(RouterVendor::simulator, QStringLiteral("Desk"), RouterVendor::panasonicController));
    const RouterConnection hub = add(record(RouterVendor::simulator, QStringLiteral("Hub")));
    RouterController *router = connect(hub);
    ASSERT_TRUE(router->isConnected());
    ASSERT_FALSE(router->state().sources.isEmpty());
    DeviceLink route;
    route.trigger = DeviceLink::ControllerSelection{desk.id};
    route.action = DeviceLink::Route{hub.id, 1, 0};
    LinkEditor editor(*store, desk, route, engine.get());
    editor.show();
    settle();
    ASSERT_FALSE(showsOfflineNote(editor));

    const RouterState reported = router->state();
    Q_EMIT router->driver()->event(
        DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")});
    settle();
    ASSERT_FALSE(router->isConnected());
    EXPECT_EQ(router->state().sources, reported.sources) << "the inputs the router last named stay";
    EXPECT_TRUE(showsOfflineNote(editor));

    Q_EMIT router->driver()->event(DriverEvent::Connected{reported});
    settle();
    ASSERT_TRUE(router->isConnected());
    EXPECT_FALSE(showsOfflineNote(editor));
}
