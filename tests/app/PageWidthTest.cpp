// Every panel keeps its page's width whether or not the page scrolls: a card that appears, a
// report that grows or a window made shorter brings the scroll bar, and nothing on the page moves
// sideways or is cut shorter for it.
#include "OperatorDayRig.h"
#include "PanelKinds.h"

#include "ui/design/PanelPage.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

class PageWidthTest : public OperatorDayRig, public ::testing::WithParamInterface<PanelKind> { };

TEST_P(PageWidthTest, APageKeepsItsWidthWhenItStartsToScroll)
{
    RouterConnection device;
    device.name = QStringLiteral("Paged");
    device.vendor = RouterVendor::simulator;
    device.simulates = GetParam().simulates;
    RouterConnection second = device;
    second.id = QUuid::createUuid();
    second.name = QStringLiteral("Paged B");
    launchWith({device, second});
    if (GetParam().group) {
        sidebar().newGroup(device, {second});
        settle();
        click(store().groups().groups().first().id);
    } else {
        click(device.id);
        runUntil([&] { return panel() && panel()->controller().isConnected(); }, 2000);
    }
    window->resize(1180, 2000);
    settle();
    for (PanelPage *page : window->detail()->findChildren<PanelPage *>()) {
        if (!page->isVisible())
            continue;
        QScrollArea *scroll = page->scrollArea();
        const int roomy = scroll->viewport()->width();
        window->resize(1180, 420);
        settle();
        // A page that fills the window shrinks its cards instead; one that scrolls keeps its width.
        EXPECT_EQ(scroll->viewport()->width(), roomy) << "the page is re-flowed when it starts to scroll";
        window->resize(1180, 2000);
        settle();
    }
}

const auto pageKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, PageWidthTest, ::testing::ValuesIn(everyPanelKind()), pageKindName);

} // namespace
