/*
 * Fills the button's menu from the controller's state and sends each choice back to the controller
 * or to the callbacks the owner gave. Signals of the controller and its route log go through turn_
 * to follow, which compares shows with the list kept from the last build and rebuilds only on a
 * difference; opening the menu rebuilds without comparing. Any further state an item comes to
 * depend on must also go into shows, or an open menu will not follow it.
 */
#include "ui/panel/CompactMenu.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ViewServices.h"
#include "ui/panel/PanelHeaderRow.h"

#include <QActionGroup>
#include <QMenu>

namespace {
bool compactHasSheet(const QString &name)
{
    return ViewServices::shared().deviceSheets.contains(name);
}
} // namespace

// The controller is kept by reference and must outlive the button. `openSheet` receives the name
// of the sheet to open and is called without a check, so it must not be empty.
CompactMenu::CompactMenu(RouterController &controller, std::function<void(const QString &)> openSheet,
                         QWidget *parent)
    : QToolButton(parent)
    , controller_(controller)
    , openSheet_(std::move(openSheet))
{
    setObjectName(QStringLiteral("compactMenu"));
    setIcon(SymbolIcon::icon(QStringLiteral("ellipsis.circle")));
    setToolTip(tr("More"));
    setAccessibleName(tr("More"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    auto *items = new QMenu(this);
    setMenu(items);
    // aboutToShow comes before the menu appears, so the user sees the fresh items and not the
    // previous ones.
    connect(items, &QMenu::aboutToShow, this, &CompactMenu::rebuild);
    connect(&controller_, &RouterController::changed, this, [this] { turn_.request(); });
    // The log has a signal of its own, and its count of foreign routes is part of an item's title.
    connect(&controller_.routeLog(), &RouteLog::entriesChanged, this, [this] { turn_.request(); });
}

void CompactMenu::follow()
{
    // built_ starts empty while shows has at least its fixed entries, so the first call builds the
    // menu.
    if (shows() != built_)
        rebuild();
}

// Everything the items read of the device: equal lists build equal menus.
QStringList CompactMenu::shows() const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The first nine entries have fixed places, with the null id standing in when no panel is
    // active. Panels and presets follow as pairs of id and name, so adding, removing, renaming or
    // reordering one makes the lists differ. Of the selected source only its presence counts,
    // because no item names it.
    QStringList facts{QString::number(int(controller_.deviceKind())),
                      flag(controller_.takeMode() == TakeMode::confirm),
                      flag(controller_.routingDirection() == RoutingDirection::sourceLed),
                      flag(controller_.selectedSource().has_value()),
                      flag(controller_.allDestinationsStaged()),
                      flag(PanelHeaderRow::labelsAvailable(controller_)),
                      flag(PanelHeaderRow::routeLogAvailable(controller_)),
                      QString::number(controller_.routeLog().foreignRouteCount()),
                      controller_.activePanelID().value_or(QUuid()).toString()};
    for (const SubPanel &panel : controller_.panels())
        facts << panel.id.toString() << panel.name;
    for (const Salvo &salvo : controller_.visibleSalvos())
        facts << salvo.id.toString() << salvo.name;
    return facts;
}

// Only stores the callbacks. They are not part of shows, so the items that need them appear at the
// next rebuild, at the latest when the menu opens.
void CompactMenu::setRouterActions(std::function<void()> newPanel, std::function<void(const Salvo &)> fire)
{
    newPanel_ = std::move(newPanel);
    fire_ = std::move(fire);
}

void CompactMenu::rebuild()
{
    QMenu &items = *menu();
    items.clear();
    // Kept on each rebuild, including one made by opening, so that follow compares with the items
    // now in the menu.
    built_ = shows();
    const bool router = controller_.deviceKind() == DeviceKind::router;
    // The undo action is made by a registered function, with this menu as its parent, and is
    // offered for routers and multi-views only.
    const auto &undo = ViewServices::shared().compactUndoAction;
    if (undo && (router || controller_.deviceKind() == DeviceKind::multiView)) {
        items.addAction(undo(controller_, &items));
        items.addSeparator();
    }
    if (router) {
        addRouting(items);
        addPanels(items);
        addPresets(items);
    }
    if (PanelHeaderRow::labelsAvailable(controller_) && compactHasSheet(QStringLiteral("Labels"))) {
        items.addSeparator();
        items.addAction(SymbolIcon::icon(QStringLiteral("tag")), tr("Labels…"), this,
                        [this] { openSheet_(QStringLiteral("Labels")); });
    }
    if (PanelHeaderRow::routeLogAvailable(controller_) && compactHasSheet(QStringLiteral("RouteLog"))) {
        // The count appears in the title only when there is something to count: 0 gives "Route
        // Log…", 3 gives "Route Log (3)…".
        const qint64 foreign = controller_.routeLog().foreignRouteCount();
        items.addAction(SymbolIcon::icon(QStringLiteral("list.bullet.rectangle")),
                        foreign == 0 ? tr("Route Log…") : tr("Route Log (%1)…").arg(foreign), this,
                        [this] { openSheet_(QStringLiteral("RouteLog")); });
    }
    // Added even if no item follows: QMenu by default merges neighbouring separators and hides one
    // at the end.
    items.addSeparator();
    if (compactHasSheet(QStringLiteral("Phone/DeviceInfo")))
        items.addAction(SymbolIcon::icon(QStringLiteral("info.circle")), tr("Device…"), this,
                        [this] { openSheet_(QStringLiteral("Phone/DeviceInfo")); });
}

void CompactMenu::addRouting(QMenu &items)
{
    // Adds a titled section of items of which one is checked. `pick` gets the position of the
    // chosen option, so the order of an option list and the test for 0 in its callback must be
    // changed together.
    const auto choice = [this, &items](const QString &title,
                                       const QList<std::tuple<QString, QString, bool>> &options,
                                       const std::function<void(int)> &pick) {
        items.addSection(vtLiteralMnemonics(title));
        auto *group = new QActionGroup(&items);
        for (int i = 0; i < options.size(); ++i) {
            const auto &[text, symbol, current] = options[i];
            // pick and i are captured by copy, because the item is chosen long after this loop has
            // ended.
            QAction *option = items.addAction(SymbolIcon::icon(symbol), vtLiteralMnemonics(text), this,
                                              [pick, i] { pick(i); });
            option->setCheckable(true);
            // setChecked does not emit triggered, so marking the current option does not call
            // pick.
            option->setChecked(current);
            group->addAction(option);
        }
    };
    const bool confirm = controller_.takeMode() == TakeMode::confirm;
    choice(tr("Take Mode"),
           {{tr("Direct"), QStringLiteral("bolt.fill"), !confirm},
            {tr("Take"), QStringLiteral("checkmark.circle"), confirm}},
           [this](int i) { controller_.setTakeMode(i == 0 ? TakeMode::immediate : TakeMode::confirm); });
    const bool sourceLed = controller_.routingDirection() == RoutingDirection::sourceLed;
    choice(tr("Routing"),
           {{tr("Route One Destination"), QStringLiteral("arrow.left"), !sourceLed},
            {tr("Send One Source to Many…"), QStringLiteral("arrow.triangle.branch"), sourceLed}},
           [this](int i) {
               controller_.setDirection(i == 0 ? RoutingDirection::destinationLed
                                               : RoutingDirection::sourceLed);
           });
    // Selecting all needs a source to send, so the item is left out until one is selected. It
    // turns into its opposite once all destinations are staged.
    if (sourceLed && controller_.selectedSource()) {
        if (controller_.allDestinationsStaged())
            items.addAction(SymbolIcon::icon(QStringLiteral("square.dashed")),
                            tr("Deselect All Destinations"), this, [this] { controller_.clearPending(); });
        else
            items.addAction(SymbolIcon::icon(QStringLiteral("checkmark.square.fill")),
                            tr("Select All Destinations"), this,
                            [this] { controller_.selectAllDestinations(); });
    }
    items.addSeparator();
}

void CompactMenu::addPanels(QMenu &items)
{
    // The registered function adds the panel items itself; it gets the editor callback from
    // setRouterActions and a way to open the panels sheet. Without either function the section is
    // left out.
    const auto &fill = ViewServices::shared().panelMenu;
    if (!fill || !newPanel_)
        return;
    fill(items, controller_, newPanel_, [this] { openSheet_(QStringLiteral("VirtualPanels")); });
    items.addSeparator();
}

void CompactMenu::addPresets(QMenu &items)
{
    // Without the sheet the whole section goes, even if presets exist and could be fired.
    if (!compactHasSheet(QStringLiteral("Presets")))
        return;
    items.addSection(tr("Presets"));
    const QList<Salvo> salvos = controller_.visibleSalvos();
    // A preset item only asks: the confirmation fires it.
    if (fire_) {
        // Each item holds its own copy of the preset, since the list is local and gone by the time
        // the item is chosen.
        for (const Salvo &salvo : salvos)
            items.addAction(SymbolIcon::icon(QStringLiteral("play.fill")), vtLiteralMnemonics(salvo.name),
                            this, [this, salvo] { fire_(salvo); });
    }
    items.addAction(SymbolIcon::icon(QStringLiteral("rectangle.stack.badge.play")),
                    salvos.isEmpty() ? tr("Presets…") : tr("Manage Presets…"), this,
                    [this] { openSheet_(QStringLiteral("Presets")); });
}

#include "moc_CompactMenu.cpp"
