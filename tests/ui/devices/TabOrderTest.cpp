// Keyboard reach of the device panels: from the first control, Tab (and the arrow keys inside a
// segmented control) visits every control a panel shows and can take, on the simulated devices
// (the custom device over a listening socket).
#include "DevicePanelRig.h"
#include "groups/CommandStore.h"
#include "ui/design/VTSegment.h"
#include "ui/devices/CaptureCardView.h"
#include "ui/devices/CustomDeviceView.h"
#include "ui/devices/ImageProView.h"
#include "ui/devices/MediaPlayerView.h"
#include "ui/devices/MultiViewView.h"
#include "ui/devices/TeranexView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTcpServer>

namespace {

// Adds to the rig the command store that the custom panel needs, and the steps of the check:
// controls() lists what must be reached, walk() tabs through the panel, and walkGroups() extends
// the result with the arrow keys.
struct PanelTabs : DevicePanelRig {
    CommandStore store;

    // The vendor is the simulator itself, and the device it imitates goes in a separate field. No
    // port is set, as no socket is involved.
    static RouterConnection simulated(RouterVendor vendor)
    {
        RouterConnection row;
        row.name = QStringLiteral("Tabs");
        row.vendor = RouterVendor::simulator;
        row.simulates = vendor;
        return row;
    }
    // The controls the operator can use: shown, enabled and of a kind that takes input.
    static QList<QWidget *> controls(QWidget *panel)
    {
        QList<QWidget *> found;
        for (QWidget *widget : panel->findChildren<QWidget *>()) {
            // Scroll bars are moved with the keys of the view they scroll, never tabbed to.
            const bool control = qobject_cast<QAbstractButton *>(widget) ||
                qobject_cast<QComboBox *>(widget) ||
                (qobject_cast<QAbstractSlider *>(widget) && !qobject_cast<QScrollBar *>(widget)) ||
                qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget);
            // A widget with a focus proxy hands its focus to another widget and would never be
            // seen as the focus widget, so it is left out. Visibility is judged relative to the
            // panel, which drops controls on hidden pages.
            if (control && widget->isVisibleTo(panel) && widget->isEnabled() && !widget->focusProxy())
                found.append(widget);
        }
        return found;
    }
    // Presses Tab from the first control until focus comes round again.
    static QSet<QWidget *> walk(QWidget *panel, const QList<QWidget *> &wanted)
    {
        QSet<QWidget *> reached;
        panel->activateWindow();
        // Focus and key presses depend on the window being active. This is an EXPECT because an
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
        wanted.first()->setFocus(Qt::TabFocusReason);
        // The limit ends the walk when focus never returns to the first control, for instance when
        // it circles among later ones. Four wanted controls allow 22 presses.
        for (qsizetype i = 0; i < 3 * wanted.size() + 10; ++i) {
            QWidget *focused = QApplication::focusWidget();
            // Stops when nothing has focus, or when the walk is back at its first control.
            if (!focused || (reached.contains(focused) && i > 0 && focused == wanted.first()))
                break;
            reached.insert(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return reached;
    }
    // A segmented control, or checkable buttons of one group: Tab reaches its checked button and
    // the arrow keys move along the rest.
    static void walkGroups(QSet<QWidget *> &reached)
    {
        // Loops over a copy, because the body inserts into the set and that could invalidate its
        // iterators. Controls found by the arrow keys are therefore not walked again themselves.
        for (QWidget *widget : QList<QWidget *>(reached.begin(), reached.end())) {
            auto *button = qobject_cast<QAbstractButton *>(widget);
            const auto *segmented =
                button ? qobject_cast<const VTSegment *>(button->parentWidget()) : nullptr;
            // The number of buttons the arrow keys may have to cross: a button group counts first,
            // then a segmented parent. Zero marks a control without neighbours, which is skipped.
            const qsizetype size = !button ? 0
                : button->group()          ? button->group()->buttons().size()
                : segmented                ? segmented->count()
                                           : 0;
            // Both directions are tried, so the result does not depend on the keys wrapping round.
            // With the middle one of three buttons checked, Right finds the third and Left the
            // first.
            for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
                if (size == 0)
                    break;
                button->setFocus(Qt::TabFocusReason);
                for (qsizetype i = 0; i < size; ++i) {
                    // The key goes to whatever has focus now, not to the starting button, since
                    // each press may have moved the focus on.
                    QTest::keyClick(QApplication::focusWidget(), key);
                    reached.insert(QApplication::focusWidget());
                }
            }
        }
    }
};

TEST_F(PanelTabs, EveryControlOfEveryPanelIsReachedByTab)
{
    // Only listens, so that the custom device has a port to connect to. Nothing here answers it,
    // which is why that row's ready condition is simply true.
    QTcpServer device;
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost, 0));
    // The functions take the fixture as an argument because the controller does not exist yet
    // while this table is built; start() provides it in the loop, and make() uses it after that.
    const struct {
        const char *name;
        RouterConnection row;
        std::function<bool(PanelTabs &)> ready;
        std::function<QWidget *(PanelTabs &)> make;
    } panels[] = {
        {"converter", simulated(RouterVendor::blackmagicTeranex),
         [](PanelTabs &t) { return t.config().contains("PRESET/PresetName0"); },
         [](PanelTabs &t) -> QWidget * { return new TeranexView(*t.controller); }},
        {"custom", record("Relay", RouterVendor::custom, device.serverPort()),
         [](PanelTabs &) { return true; },
         [](PanelTabs &t) -> QWidget * { return new CustomDeviceView(*t.controller, t.store); }},
        {"MultiView", simulated(RouterVendor::blackmagicMultiView),
         [](PanelTabs &t) { return !t.controller->state().destinations.isEmpty(); },
         [](PanelTabs &t) -> QWidget * { return new MultiViewView(*t.controller); }},
        {"capture", simulated(RouterVendor::blackmagicCapture),
         [](PanelTabs &t) { return t.config().contains("Available inputs"); },
         [](PanelTabs &t) -> QWidget * { return new CaptureCardView(*t.controller); }},
        {"media player", simulated(RouterVendor::blackmagicMediaPlayer),
         [](PanelTabs &t) { return t.config().contains("Available inputs"); },
         [](PanelTabs &t) -> QWidget * { return new MediaPlayerView(*t.controller); }},
        {"Image Pro", simulated(RouterVendor::barcoImagePro),
         [](PanelTabs &t) { return t.config().contains("imagePro.preset.ids"); },
         [](PanelTabs &t) -> QWidget * { return new ImageProView(*t.controller); }},
    };
    for (const auto &panel : panels) {
        SCOPED_TRACE(panel.name);
        CustomCommand command;
        command.name = QStringLiteral("Power on");
        command.payload = QStringLiteral("PWR ON");
        // Saved under the row's id before the view is made, so that the custom panel opens with a
        // command to show.
        store.save(command, panel.row.id);
        start(panel.row, [&] { return panel.ready(*this); });
        view.reset(panel.make(*this));
        view->resize(1200, 800);
        view->show();
        // Visibility and enabled states must be final before controls() takes its list; a control
        // enabled later would not be asked for.
        settle();
        const QList<QWidget *> wanted = controls(view.get());
        // Has to stop the test here, since walk() takes the first entry of the list.
        ASSERT_FALSE(wanted.isEmpty());
        QSet<QWidget *> reached = walk(view.get(), wanted);
        // Runs after walk(), because it starts from the buttons that Tab has already reached.
        walkGroups(reached);
        for (QWidget *control : wanted) {
            const auto *button = qobject_cast<QAbstractButton *>(control);
            EXPECT_TRUE(reached.contains(control))
                << control->metaObject()->className() << " " << control->objectName().toStdString() << " \""
                << (button ? button->text() : control->accessibleName()).toStdString() << "\"";
        }
        // The view goes before the controller it was built on, and both go before the next round
        // starts another device.
        view.reset();
        controller.reset();
    }
}

} // namespace
