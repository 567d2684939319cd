#include "PanelKinds.h"
#include "PressEach.h"
#include "WheelRig.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "groups/MultiViewPresetStore.h"
#include "links/LinkStore.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"

#include <QLabel>

// Every alert the program opens over a stocked store paints its window and its text in the scheme
// on screen: opened in the dark scheme after a switch from light, and still open across a switch to
// light and back. The devices hold a preset, a panel, a link and the rest, so that the alerts that
// ask before something is deleted have something to ask about. Which alerts there are is what the
// code opens: every item the code marks destructive, in the menus of every control and of every
// row of every list on each device's page, each sheet a device opens by name, the group page, the
// sidebar and every settings section, and whatever else the press walk of those pages opens. An
// alert added tomorrow is checked without being named here.
namespace {

// Whether two colours are the same to the eye: each channel within a few steps of rounding.
bool near(QRgb one, QRgb other)
{
    constexpr int slack = 6;
    return std::abs(qRed(one) - qRed(other)) <= slack && std::abs(qGreen(one) - qGreen(other)) <= slack &&
        std::abs(qBlue(one) - qBlue(other)) <= slack;
}

// The colour a picture paints over most of itself.
QRgb mostPainted(const QImage &look)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x)
            ++counts[look.pixel(x, y)];
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most == counts.cend() ? 0 : most.key();
}

bool paints(const QImage &look, QRgb colour)
{
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x)
            if (near(look.pixel(x, y), colour))
                return true;
    return false;
}

// What of an alert is not painted in the scheme on screen: its window in the scheme's window
// colour, each of its texts in the scheme's ink.
QStringList unschemed(QMessageBox &box)
{
    const QPalette scheme = SystemColors::palette(ThemeManager::shared().scheme(),
                                                  AccessibilitySettings::shared().increasedContrast());
    const QString name = box.text();
    QStringList faults;
    const QRgb ground = scheme.color(QPalette::Window).rgb();
    const QRgb painted = mostPainted(box.grab().toImage());
    if (!near(painted, ground))
        faults << QStringLiteral("“%1” paints its window %2, not the scheme's %3")
                      .arg(name, QColor(painted).name(), QColor(ground).name());
    const QRgb ink = scheme.color(QPalette::WindowText).rgb();
    for (QLabel *label : box.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty() && !paints(label->grab().toImage(), ink))
            faults << QStringLiteral("“%1” draws “%2” without the scheme's ink %3")
                          .arg(name, label->text().left(40), QColor(ink).name());
    }
    return faults;
}

class AlertSchemeTest : public WheelRig {
protected:
    void TearDown() override
    {
        ThemeManager::shared().setTheme(AppTheme::light);
        WheelRig::TearDown();
        layouts.setLayouts({});
        layouts.saveAgain();
    }

    // A device of every panel kind, and a second deck to make a group with.
    static QList<RouterConnection> devices()
    {
        QList<RouterConnection> kinds;
        for (const PanelKind &kind : panelKinds)
            if (!kind.group)
                kinds << simulated(QStringLiteral("Dark ") + QString::fromLatin1(kind.name), kind.simulates);
        kinds << simulated(QStringLiteral("Dark deck B"), RouterVendor::blackmagicHyperDeck);
        return kinds;
    }

    // Something in every store for every device, a link, a layout and a group of the two decks.
    void stock(const QList<RouterConnection> &shown)
    {
        for (const RouterConnection &device : shown) {
            RouterController &controller = *store().controller(device);
            controller.saveSalvo(QStringLiteral("Preset of ") + device.name, std::nullopt);
            controller.savePanel(
                {QUuid::createUuid(), QStringLiteral("Panel of ") + device.name, {0, 1}, {0, 1}});
            controller.clearLastError();
            MultiViewPreset view;
            view.name = QStringLiteral("Wall view");
            view.windows = {{0, 2}};
            store().multiViewPresets().save(view, device.id);
        }
        DeviceLink link;
        link.name = QStringLiteral("Program to the wall");
        link.trigger = DeviceLink::SwitcherProgram{shown.first().id};
        link.action = DeviceLink::Route{shown.first().id, 1, 0};
        store().links().save(link);
        SuperSourceLayout layout;
        layout.name = QStringLiteral("Two boxes");
        layouts.add({layout});
        const auto deck = std::find_if(shown.cbegin(), shown.cend(), [](const RouterConnection &device) {
            return device.simulates == RouterVendor::blackmagicHyperDeck;
        });
        sidebar().newGroup(*deck, {shown.last()});
        settle();
        ASSERT_EQ(store().groups().groups().size(), 1);
    }

    // What every window a press or an item opens is checked for: an alert paints in the scheme as
    // it opens and across a switch to light and back; a sheet is walked in turn, once for each
    // shape of sheet.
    PressEach::Visit visitor(const QString &where, int depth)
    {
        return [this, where, depth](QWidget *opened, const QString &by, const PressEach::Reopen &) {
            if (auto *alert = qobject_cast<QMessageBox *>(opened)) {
                checkAlert(*alert, where + QStringLiteral(" > ") + by);
                return;
            }
            const QString shape = PressEach::shape(opened);
            if (walked_.contains(shape) || depth >= 6 || !PressEach::toured(opened))
                return;
            walked_.insert(shape);
            tour(opened, where + QStringLiteral(" > ") + by, depth + 1);
        };
    }

    void checkAlert(QMessageBox &alert, const QString &by)
    {
        asked_ << alert.text();
        // The walk holds paints; the alert's are what is checked.
        paintsHeld_.reset();
        const auto expectSchemed = [&](const char *when) {
            for (const QString &fault : unschemed(alert))
                faults_ << fault + QStringLiteral(" %1, opened by %2").arg(QString::fromLatin1(when), by);
        };
        expectSchemed("as it opened");
        ThemeManager::shared().setTheme(AppTheme::light);
        settle();
        expectSchemed("once switched to light");
        ThemeManager::shared().setTheme(AppTheme::dark);
        settle();
        expectSchemed("once switched back to dark");
        paintsHeld_.emplace();
    }

    void tour(QWidget *root, const QString &where, int depth = 0)
    {
        PressEach::pressEach(
            root, [this] { settle(); }, visitor(where, depth));
    }

    // Runs `choose`, handing what it opens to the visitor.
    void opening(const QString &name, const std::function<void()> &choose, const QString &where)
    {
        PressEach::Watch watch(PressEach::shownWindows(), name, {}, visitor(where, 0));
        choose();
        settle();
        watch.look();
    }

    // Every item the code marks destructive in the menus of the view's buttons, and in the context
    // menu of each of its controls and of each row of its lists, chosen one at a time.
    void chooseEveryDestructiveItem(QWidget *root, const QString &where)
    {
        // A menu fills itself again as it opens: each item is found afresh before it is chosen.
        QStringList items;
        for (const auto &[name, action] : PressEach::namedMenuItems(root))
            if (vtIsDestructive(action))
                items << name;
        for (const QString &name : items)
            opening(
                name,
                [&] {
                    for (const auto &[each, action] : PressEach::namedMenuItems(root))
                        if (each == name)
                            action->trigger();
                },
                where);
        // A choice may make the view's controls again: each is taken while it is still there.
        QList<QPointer<QWidget>> controls;
        for (QWidget *widget : root->findChildren<QWidget *>())
            controls << widget;
        for (const QPointer<QWidget> &widget : controls) {
            if (!widget || widget->window() != root->window() || !widget->isVisible())
                continue;
            auto *list = qobject_cast<QAbstractItemView *>(widget.data());
            const int rows = list && list->model() ? list->model()->rowCount(list->rootIndex()) : 1;
            for (int row = 0; row < rows && widget; ++row) {
                if (list)
                    list->setCurrentIndex(list->model()->index(row, 0, list->rootIndex()));
                const std::function<void()> open = PressEach::contextMenuOpener(widget);
                if (!open)
                    continue;
                QStringList destructive;
                PressEach::withMenu(open, [&](QMenu *menu) {
                    for (QAction *action : menu->actions())
                        if (vtIsDestructive(action) && action->isEnabled() && action->isVisible())
                            destructive << action->text();
                });
                for (const QString &text : destructive) {
                    const PressEach::MenuItem item{PressEach::describe(widget) + QStringLiteral(" ⋯ ") + text,
                                                   text, open};
                    opening(
                        item.name, [item] { PressEach::choose(item); }, where);
                }
            }
        }
    }

    QSet<QString> walked_;
    QStringList faults_;
    // The question of every alert checked.
    QStringList asked_;
};

TEST_F(AlertSchemeTest, EveryAlertOfAStockedProgramPaintsInTheSchemeOnScreen)
{
    ThemeManager::shared().setTheme(AppTheme::light);
    const QList<RouterConnection> shown = devices();
    launchWith(shown);
    ASSERT_NO_FATAL_FAILURE(stock(shown));
    ThemeManager::shared().setTheme(AppTheme::dark);
    settle();
    const DeviceGroup group = store().groups().groups().first();
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    FakeUpdater updater;
    SettingsWindow settings(store(), &updater);
    // Every page, its destructive items chosen first, then walked: the walk's presses add presets
    // and panels by the hundred and change what the store holds.
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walked" : "destructive items");
        const auto check = [&](QWidget *page, const QString &name) {
            SCOPED_TRACE(name.toStdString());
            if (walk)
                tour(page, name);
            else
                chooseEveryDestructiveItem(page, name);
        };
        if (!walk) {
            click(group.id);
            check(window->detail(), QStringLiteral("the group"));
        }
        check(&sidebar(), QStringLiteral("the sidebar"));
        for (const RouterConnection &device : shown) {
            SCOPED_TRACE(device.name.toStdString());
            showDevice(device.id);
            check(window->detail(), device.name);
        }
        const auto &sheets = ViewServices::shared().deviceSheets;
        for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
            const RouterConnection device = deviceForSheet(shown, it.key());
            showDevice(device.id);
            const QPointer<QDialog> sheet = it.value()(*store().controller(device), window);
            sheet->open();
            settle();
            check(sheet, it.key());
            delete sheet.data();
            settle();
        }
        for (const SettingsSection section : settings.sections()) {
            settings.show();
            settings.select(section);
            settle();
            check(&settings, SettingsSections::rawValue(section));
        }
        settings.hide();
    }
    ConfigTransferService::install(nullptr);

    EXPECT_TRUE(faults_.isEmpty()) << faults_.join(u'\n').toStdString();
    // What the store holds is what the delete alerts ask about: each opened.
    const QString asked = asked_.join(u'\n');
    for (const QString &held :
         {QStringLiteral("Preset of Dark router"), QStringLiteral("Panel of Dark router"),
          QStringLiteral("Program to the wall"), QStringLiteral("Dark router"), group.name})
        EXPECT_TRUE(asked.contains(QStringLiteral("Delete “") + held + QStringLiteral("”?")))
            << "no alert asked to delete " << held.toStdString() << "; asked:\n"
            << asked.toStdString();
}

} // namespace
