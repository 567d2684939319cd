#include "ui/panel/DevicePanelHost.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/ErrorBanner.h"
#include "ui/design/PanelPage.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/VTKeyboardHandoff.h"
#include "ui/design/ViewServices.h"
#include "ui/panel/CompactMenu.h"
#include "ui/panel/ConnectPrompt.h"
#include "ui/panel/ControlBar.h"
#include "ui/panel/PanelDialogs.h"
#include "ui/panel/PanelHeaderRow.h"
#include "ui/panel/RoutingArea.h"
#include "ui/panel/RoutingSearchFields.h"
#include "ui/panel/SourceDestinationsSheet.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int columnLimit = VTPanelColumn::maximumColumnWidth;
constexpr int columnPadding = VTPanelColumn::sidePadding;
constexpr int controlBarBottom = 10;
constexpr int bannerTop = 8;
constexpr int headerTop = 6;
constexpr int headerBottom = 2;

const QString renameIdentity = QStringLiteral("rename");

// The effective vendor: what a simulator imitates, else the record's own.
RouterVendor effectiveVendor(const RouterConnection &record)
{
    if (record.vendor == RouterVendor::simulator)
        return record.simulates.value_or(RouterVendor::simulator);
    return record.vendor;
}

// Where a widget stands in a router panel's keyboard order; none for what lies outside the panel.
enum class TabPlace { outside, lists, panel, controlBar, scopeBar, header, toolbar };

// The widgets of the window's focus chain that take the keyboard now or may take it later (a
// segmented control passes the keyboard between its segments), in chain order.
QList<QWidget *> focusChain(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(widget))
            chain << widget;
    }
    return chain;
}

// Places `second` right after `first` in the chain, whatever the focus policy of either is at the
// moment: Qt leaves the chain as it was when either takes no focus, and an unchosen segment, which
// takes none, is often the `first` of the next placement.
void followIn(QWidget *first, QWidget *second)
{
    const Qt::FocusPolicy firstPolicy = first->focusPolicy();
    const Qt::FocusPolicy secondPolicy = second->focusPolicy();
    if (firstPolicy == Qt::NoFocus)
        first->setFocusPolicy(Qt::TabFocus);
    if (secondPolicy == Qt::NoFocus)
        second->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(first, second);
    first->setFocusPolicy(firstPolicy);
    second->setFocusPolicy(secondPolicy);
}

// A dialog that reports its screen while shown.
QDialog *tracked(QDialog *dialog, const QString &screen)
{
    if (dialog)
        new ScreenTracker(dialog, screen);
    return dialog;
}

} // namespace

DevicePanelHost::DevicePanelHost(RouterController &controller, ConnectionStore *store, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , store_(store)
    , compact_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
    , presenter_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("devicePanelHost"));
    routerBackdrop(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tracker_ = new ScreenTracker(this, screenName(), screenProperties());
    connect(presenter_, &SheetPresenter::cleared, this, [this](const QString &identity) {
        // Closing the rename alert by any means ends the rename.
        if (identity == renameIdentity && controller_.renameTarget())
            controller_.setRenameTarget(std::nullopt);
    });
    controllerLinks_ << connect(&controller_, &RouterController::changed, this, &DevicePanelHost::refresh);
    connect(compact_, &EnvWatcher::changed, this, &DevicePanelHost::refresh);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (controlBar_)
            controlBar_->setSearchFocused(searchFields_ && searchFields_->hasSearchFocus());
    });
    addPanelShortcuts();
    refresh();
}

DevicePanelHost::~DevicePanelHost()
{
    // The children go before the connections would: nothing may reach them while they do.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (const QMetaObject::Connection &link : std::as_const(controllerLinks_))
        QObject::disconnect(link);
    // The toolbar belongs to the window, which outlives this panel.
    delete searchAction_.data();
    delete compactAction_.data();
    delete panelMenuAction_.data();
    if (toolBar_ && toolBar_->actions().isEmpty())
        toolBar_->hide();
}

DevicePanelHost::Shape DevicePanelHost::shape() const
{
    return {controller_.isConnected(), controller_.deviceKind(), compact_->value().toBool()};
}

bool DevicePanelHost::isRoutingPanel() const
{
    const DeviceKind kind = controller_.deviceKind();
    return kind == DeviceKind::router || kind == DeviceKind::deckGroup;
}

bool DevicePanelHost::showsHeaderRow() const
{
    const DeviceKind kind = controller_.deviceKind();
    return !compact_->value().toBool() || kind == DeviceKind::switcher || kind == DeviceKind::camera;
}

bool DevicePanelHost::showsScopeBar() const
{
    return controller_.deviceKind() == DeviceKind::router && !compact_->value().toBool();
}

QString DevicePanelHost::screenName() const
{
    const QString kind = DeviceKinds::rawValue(controller_.deviceKind());
    if (!controller_.isConnected())
        return QStringLiteral("Device/") + kind + QStringLiteral("/Connect");
    if (controller_.deviceKind() != DeviceKind::router)
        return QStringLiteral("Device/") + kind;
    if (compact_->value().toBool())
        return QStringLiteral("Device/router/phone");
    return controller_.viewMode() == RouteViewMode::list ? QStringLiteral("Device/router/list")
                                                         : QStringLiteral("Device/router/matrix");
}

QVariantMap DevicePanelHost::screenProperties() const
{
    const RouterConnection &record = controller_.connection();
    return {{QStringLiteral("vendor"), RouterVendors::rawValue(effectiveVendor(record))},
            {QStringLiteral("demo"),
             record.vendor == RouterVendor::simulator ? QStringLiteral("yes") : QStringLiteral("no")}};
}

QString DevicePanelHost::subtitle() const
{
    QStringList parts;
    for (const QString &part : {controller_.state().model, controller_.statusMessage()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

double DevicePanelHost::contentClearance() const
{
    if (!isRoutingPanel())
        return panelClearance;
    return compact_->value().toBool() ? 0 : controlBarHeight_ + routingClearanceExtra;
}

void DevicePanelHost::noteControlBarHeight(double height)
{
    // Jitter of half a point or less moves nothing, so the content is not laid out again for it.
    if (std::abs(height - controlBarHeight_) <= 0.5)
        return;
    controlBarHeight_ = height;
    publishClearance();
}

void DevicePanelHost::publishClearance()
{
    EnvScope::publish(this, EnvKey::controlBarClearance, contentClearance());
}

RoutingSearchFields *DevicePanelHost::searchFields() const
{
    return searchFields_;
}

CompactMenu *DevicePanelHost::compactMenu() const
{
    return compactMenu_;
}

RoutingArea *DevicePanelHost::routingArea() const
{
    return qobject_cast<RoutingArea *>(panel_);
}

void DevicePanelHost::refresh()
{
    // A panel its window has taken off waits hidden for its deletion while its device may still
    // report: the window's title and toolbar belong to the panel shown in its place.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    // Before a panel is built, so that it starts with the room it has.
    publishClearance();
    if (shape() != shape_) {
        rebuild();
        scheduleTabOrder();
    }
    updatePanelShortcuts();
    updateControlBar();
    updateBanner();
    updateToolbar();
    updateTitle();
    publishClearance();
    tracker_->setName(screenName(), screenProperties());
    followRename();
}

void DevicePanelHost::rebuild()
{
    shape_ = shape();
    QWidget *focused = QApplication::focusWidget();
    // The host's own overlays (the control bar, the banner) go with the content they float over.
    const bool heldKeyboard = content_ && focused && isAncestorOf(focused);
    const std::optional<KeyboardPlace> here = heldKeyboard ? KeyboardPlace::of(this, focused) : std::nullopt;
    // Where the operator had the keyboard in the panel is kept while the prompt stands in for it.
    if (here && !(prompt_ && prompt_->isAncestorOf(focused)))
        keyboardPlace_ = here;
    if (content_) {
        // The old content may be the sender of the change being handled; it goes at the next turn.
        content_->hide();
        content_->deleteLater();
    }
    header_ = nullptr;
    panel_ = nullptr;
    prompt_ = nullptr;
    if (shape_->connected) {
        content_ = buildConnected();
    } else {
        content_ = prompt_ = new ConnectPrompt(controller_, store_, this);
    }
    layout()->addWidget(content_);
    // The keyboard was on what went. A device that dropped gives it to the prompt's first
    // control; one that came back to where the operator had it in its panel, else to the control
    // nearest where it stood on the prompt. Never to whatever follows in the window.
    if (!heldKeyboard)
        return;
    const std::optional<KeyboardPlace> back =
        shape_->connected ? (keyboardPlace_ ? keyboardPlace_ : here) : std::nullopt;
    QTimer::singleShot(0, content_, [this, content = QPointer<QWidget>(content_), back] {
        if (!content)
            return;
        // Placed as the operator will see it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (back && back->giveBack(this))
            return;
        for (QWidget *next = content->nextInFocusChain();
             next && next != content && content->isAncestorOf(next); next = next->nextInFocusChain())
            if (VTKeyboardHandoff::takesKeyboard(next)) {
                next->setFocus(Qt::OtherFocusReason);
                return;
            }
    });
}

QWidget *DevicePanelHost::buildConnected()
{
    auto *page = new QWidget(this);
    auto *rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (showsHeaderRow()) {
        header_ = new PanelHeaderRow(controller_, store_);
        connect(header_, &PanelHeaderRow::sheetRequested, this, &DevicePanelHost::presentSheet);
        connect(header_, &PanelHeaderRow::unlockAllRequested, this, &DevicePanelHost::confirmUnlockAll);
        // Close under the toolbar and over the scope bar: at the smallest window every point of
        // height goes to the routing rows.
        rows->addWidget(new VTPanelColumn(header_, headerTop, headerBottom, page));
    }
    const ViewServices &views = ViewServices::shared();
    if (showsScopeBar() && views.scopeBar) {
        ScopeBarActions actions;
        actions.newPanel = [this] { editPanel(controller_.newPanelDraft()); };
        actions.editPanel = [this](const SubPanel &panel) { editPanel(panel); };
        actions.deletePanel = [this](const SubPanel &panel) { confirmDeletePanel(panel); };
        actions.managePanels = [this] { presentSheet(QStringLiteral("VirtualPanels")); };
        actions.managePresets = [this] { presentSheet(QStringLiteral("Presets")); };
        rows->addSpacing(2);
        rows->addWidget(views.scopeBar(controller_, actions, page));
        rows->addSpacing(2);
    }
    panel_ = makePanel(page);
    rows->addWidget(panel_, 1);
    return page;
}

QWidget *DevicePanelHost::makePanel(QWidget *parent)
{
    if (isRoutingPanel()) {
        auto *area = new RoutingArea(controller_, parent);
        connect(area, &RoutingArea::inspectSourceRequested, this, &DevicePanelHost::inspectSource);
        connect(area, &RoutingArea::unlockRequested, this, &DevicePanelHost::confirmUnlock);
        connect(area, &RoutingArea::editPanelRequested, this, &DevicePanelHost::editPanel);
        connect(area, &RoutingArea::contentReplaced, this, &DevicePanelHost::scheduleTabOrder);
        return area;
    }
    // Other kinds' panels come from their own views; until one registers, an empty page.
    const auto &makers = ViewServices::shared().kindPanels;
    if (const auto maker = makers.find(controller_.deviceKind()); maker != makers.end() && *maker) {
        if (QWidget *made = (*maker)(controller_, parent))
            return made;
    }
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("emptyKindPanel"));
    return empty;
}

void DevicePanelHost::updateControlBar()
{
    const bool wanted = controller_.isConnected() && controller_.deviceKind() == DeviceKind::router &&
        !compact_->value().toBool();
    if (controlBar_)
        controlBar_->setRoutingArea(routingArea());
    if (wanted == (controlBar_ != nullptr))
        return;
    if (!wanted) {
        controlBar_->hide();
        controlBar_->deleteLater();
        controlBar_ = nullptr;
        return;
    }
    controlBar_ = new ControlBar(controller_, this);
    controlBar_->setRoutingArea(routingArea());
    controlBar_->setSearchFocused(searchFields_ && searchFields_->hasSearchFocus());
    controlBar_->installEventFilter(this);
    controlBar_->show();
    placeOverlays();
    scheduleTabOrder();
}

void DevicePanelHost::updateBanner()
{
    const std::optional<QString> &error = controller_.lastError();
    const bool wanted = error && controller_.isConnected();
    if (!wanted) {
        if (banner_) {
            banner_->hide();
            banner_->deleteLater();
            banner_ = nullptr;
        }
        return;
    }
    if (banner_) {
        banner_->setMessage(*error);
    } else {
        banner_ = new ErrorBanner(
            *error, [this] { controller_.clearLastError(); }, this);
        banner_->show();
    }
    placeOverlays();
}

QToolBar *DevicePanelHost::windowToolBar()
{
    if (!toolBar_) {
        QWidget *top = window();
        toolBar_ = top == this ? nullptr : top->findChild<QToolBar *>(QStringLiteral("detailToolBar"));
    }
    return toolBar_;
}

void DevicePanelHost::updateToolbar()
{
    const bool compact = compact_->value().toBool();
    const bool fields = controller_.deviceKind() == DeviceKind::router && !compact;
    const bool group = controller_.isConnected() && compact;
    QToolBar *bar = windowToolBar();
    if (!searchFields_) {
        searchFields_ = new RoutingSearchFields(controller_, bar ? static_cast<QWidget *>(bar) : this);
        searchFields_->hide();
        if (bar)
            searchAction_ = bar->addWidget(searchFields_);
    }
    if (!compactMenu_) {
        auto *items = new QWidget(bar ? static_cast<QWidget *>(bar) : this);
        auto *row = new QHBoxLayout(items);
        row->setContentsMargins(0, 0, 0, 0);
        // The status mark opens the compact device sheet; without that sheet it is left out.
        if (ViewServices::shared().deviceSheets.contains(QStringLiteral("Phone/DeviceInfo"))) {
            auto *mark = new QToolButton(items);
            mark->setObjectName(QStringLiteral("phoneStatusMark"));
            mark->setAutoRaise(true);
            mark->setMinimumSize(44, 44);
            mark->setAccessibleName(tr("Device"));
            mark->setAccessibleDescription(tr("Shows model, address and connection"));
            auto *badge = new StatusBadge(controller_.status(), false, StatusBadge::Layout::dot, mark);
            (new QHBoxLayout(mark))->addWidget(badge, 0, Qt::AlignCenter);
            controllerLinks_ << connect(&controller_, &RouterController::changed, badge,
                                        [this, badge] { badge->setStatus(controller_.status()); });
            connect(mark, &QToolButton::clicked, this,
                    [this] { presentSheet(QStringLiteral("Phone/DeviceInfo")); });
            row->addWidget(mark);
        }
        compactMenu_ = new CompactMenu(
            controller_, [this](const QString &sheet) { presentSheet(sheet); }, items);
        compactMenu_->setRouterActions([this] { editPanel(controller_.newPanelDraft()); },
                                       [this](const Salvo &salvo) { confirmFire(salvo); });
        row->addWidget(compactMenu_);
        items->hide();
        if (bar)
            compactAction_ = bar->addWidget(items);
    }
    if (searchAction_)
        searchAction_->setVisible(fields);
    else
        searchFields_->setVisible(false);
    if (compactAction_)
        compactAction_->setVisible(group);
    updatePanelMenu(bar);
    if (bar && (fields || group))
        bar->show();
}

void DevicePanelHost::updatePanelMenu(QToolBar *bar)
{
    const auto &fill = ViewServices::shared().panelMenu;
    if (!fill)
        return;
    if (!panelMenuButton_) {
        panelMenuButton_ = new QToolButton(bar ? static_cast<QWidget *>(bar) : this);
        panelMenuButton_->setObjectName(QStringLiteral("virtualPanelMenu"));
        panelMenuButton_->setToolTip(tr("Switch virtual panel"));
        panelMenuButton_->setPopupMode(QToolButton::InstantPopup);
        panelMenuButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto *menu = new QMenu(panelMenuButton_);
        panelMenuButton_->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, fill] {
            menu->clear();
            fill(
                *menu, controller_, [this] { editPanel(controller_.newPanelDraft()); },
                [this] { presentSheet(QStringLiteral("VirtualPanels")); });
        });
        panelMenuButton_->hide();
        if (bar)
            panelMenuAction_ = bar->addWidget(panelMenuButton_);
    }
    const std::optional<SubPanel> active = controller_.activePanel();
    const QString name = active ? active->name : tr("Full Router");
    // A panel's name is shown as written: an ampersand is no mnemonic.
    panelMenuButton_->setText(vtLiteralMnemonics(name));
    panelMenuButton_->setAccessibleName(name);
    // The compact layout's "More" menu holds the same choice there.
    const bool shown = controller_.isConnected() && controller_.deviceKind() == DeviceKind::router &&
        !compact_->value().toBool();
    if (panelMenuAction_)
        panelMenuAction_->setVisible(shown);
    else
        panelMenuButton_->setVisible(false);
}

void DevicePanelHost::updateTitle()
{
    const QString sub = subtitle();
    window()->setWindowTitle(controller_.connection().name +
                             (sub.isEmpty() ? QString() : QStringLiteral(" — ") + sub));
}

QRect DevicePanelHost::columnRect() const
{
    const int box = std::min(width(), columnLimit + 2 * columnPadding);
    return QRect((width() - box) / 2 + columnPadding, 0, std::max(0, box - 2 * columnPadding), height());
}

void DevicePanelHost::placeOverlays()
{
    const QRect column = columnRect();
    if (controlBar_) {
        const int barWidth = std::min(column.width(), controlBar_->sizeHint().width());
        controlBar_->resize(barWidth, controlBar_->height());
        const int barHeight = controlBar_->sizeHint().height();
        controlBar_->setGeometry(column.left() + (column.width() - barWidth) / 2,
                                 height() - controlBarBottom - barHeight, barWidth, barHeight);
        controlBar_->raise();
        noteControlBarHeight(barHeight);
    }
    if (banner_) {
        // Under the header, so an error never hides the device's status while the operator reads it.
        const int top = header_ && header_->isVisible()
            ? header_->mapTo(this, QPoint(0, header_->height())).y() + bannerTop
            : bannerTop;
        const int bannerWidth = std::min(column.width(), banner_->sizeHint().width());
        banner_->setGeometry(column.left() + (column.width() - bannerWidth) / 2, top, bannerWidth,
                             banner_->heightForWidth(bannerWidth));
        banner_->raise();
    }
}

void DevicePanelHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

bool DevicePanelHost::eventFilter(QObject *watched, QEvent *event)
{
    // The bar's content changed its size (take mode, levels, a new arrangement): place it again.
    if (watched == controlBar_ && event->type() == QEvent::LayoutRequest)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void DevicePanelHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the host coming into the window connects: a show the window system sends (the window
    // restored from minimised) finds a device the operator may have stopped, and leaves it so. A
    // failed device is not redialled either: only one left disconnected connects.
    if (!event->spontaneous() && controller_.status().is<ConnectionStatus::Disconnected>())
        controller_.connect();
}

void DevicePanelHost::addPanelShortcuts()
{
    for (int digit = 0; digit <= 9; ++digit) {
        auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit)), this);
        key->setContext(Qt::WindowShortcut);
        panelShortcuts_ << key;
        connect(key, &QShortcut::activated, this, [this, digit] {
            if (digit == 0) {
                controller_.setActivePanelID(std::nullopt);
                return;
            }
            // The panel at that place now: the shortcuts follow the operator's order.
            const QList<SubPanel> &panels = controller_.panels();
            if (digit <= panels.size())
                controller_.setActivePanelID(panels[digit - 1].id);
        });
    }
}

void DevicePanelHost::updatePanelShortcuts()
{
    // Other panels keep the digits for their own keys, as a switcher's hot keys do.
    const bool routing = isRoutingPanel();
    for (QShortcut *key : panelShortcuts_)
        key->setEnabled(routing);
}

void DevicePanelHost::scheduleTabOrder()
{
    if (tabOrderDue_)
        return;
    tabOrderDue_ = true;
    // After the turn, when the replaced widgets are gone and the new ones stand in the chain.
    QTimer::singleShot(0, this, [this] {
        tabOrderDue_ = false;
        orderTabs();
    });
}

void DevicePanelHost::orderTabs()
{
    QWidget *top = window();
    if (!isRoutingPanel() || !panel_ || !content_ || top == this)
        return;
    const QWidget *scope = content_->findChild<QWidget *>(QStringLiteral("scopeBar"));
    const auto placeOf = [&](const QWidget *widget) {
        const auto within = [widget](const QWidget *root) {
            return root && (root == widget || root->isAncestorOf(widget));
        };
        if (within(panel_))
            return qobject_cast<const QAbstractScrollArea *>(widget) ? TabPlace::lists : TabPlace::panel;
        if (within(controlBar_))
            return TabPlace::controlBar;
        if (within(scope))
            return TabPlace::scopeBar;
        if (within(content_))
            return TabPlace::header;
        if (within(searchFields_) || within(panelMenuButton_) ||
            (compactMenu_ && within(compactMenu_->parentWidget())))
            return TabPlace::toolbar;
        return TabPlace::outside;
    };
    QWidget *anchor = nullptr;
    QMap<TabPlace, QList<QWidget *>> places;
    for (QWidget *widget : focusChain(top)) {
        const TabPlace place = placeOf(widget);
        if (place != TabPlace::outside)
            places[place] << widget;
        else if (places.isEmpty() && widget->focusPolicy() != Qt::NoFocus)
            anchor = widget;
    }
    if (!anchor)
        return;
    QWidget *previous = anchor;
    for (const QList<QWidget *> &widgets : std::as_const(places)) {
        for (QWidget *widget : widgets) {
            followIn(previous, widget);
            previous = widget;
        }
    }
}

void DevicePanelHost::followRename()
{
    const bool renaming = controller_.renameTarget().has_value();
    const bool shown = presenter_->identity() == renameIdentity;
    if (renaming && !shown)
        presenter_->present(renameIdentity,
                            [this](QWidget *) { return PanelDialogs::rename(controller_, this); });
    else if (!renaming && shown)
        presenter_->clear();
}

void DevicePanelHost::presentSheet(const QString &name)
{
    const auto found = ViewServices::shared().deviceSheets.constFind(name);
    if (found == ViewServices::shared().deviceSheets.cend())
        return;
    presenter_->present(QStringLiteral("sheet:") + name, [this, make = *found, name](QWidget *) {
        return tracked(make(controller_, this), name);
    });
}

void DevicePanelHost::confirmUnlockAll(const QList<int> &destinations)
{
    presenter_->present(QStringLiteral("unlockAll"), [this, destinations](QWidget *) {
        return PanelDialogs::forceUnlockAll(controller_, destinations, this);
    });
}

void DevicePanelHost::confirmUnlock(int destination)
{
    presenter_->present(QStringLiteral("unlock:%1").arg(destination), [this, destination](QWidget *) {
        return PanelDialogs::unlockConfirmation(controller_, destination, this);
    });
}

void DevicePanelHost::inspectSource(int source)
{
    presenter_->present(QStringLiteral("source:%1").arg(source), [this, source](QWidget *) {
        return tracked(new SourceDestinationsSheet(controller_, source, this),
                       QStringLiteral("SourceDestinations"));
    });
}

void DevicePanelHost::editPanel(const SubPanel &panel)
{
    const auto &editor = ViewServices::shared().panelEditor;
    if (!editor)
        return;
    const QList<SubPanel> &panels = controller_.panels();
    const bool isNew = std::none_of(panels.cbegin(), panels.cend(),
                                    [&](const SubPanel &saved) { return saved.id == panel.id; });
    presenter_->present(
        QStringLiteral("panelEditor:") + panel.id.toString(), [this, editor, panel, isNew](QWidget *) {
            return tracked(editor(controller_, panel, isNew, this),
                           isNew ? QStringLiteral("PanelEditor/New") : QStringLiteral("PanelEditor/Edit"));
        });
}

void DevicePanelHost::confirmFire(const Salvo &salvo)
{
    const auto &make = ViewServices::shared().salvoFireConfirmation;
    if (!make)
        return;
    // Made once, on first use: it stays bound to this panel and clears itself when it closes.
    if (!askFire_)
        askFire_ = make(controller_, this);
    askFire_(salvo);
}

void DevicePanelHost::confirmDeletePanel(const SubPanel &panel)
{
    presenter_->present(QStringLiteral("deletePanel:") + panel.id.toString(), [this, panel](QWidget *) {
        return PanelDialogs::deletePanel(controller_, panel, this);
    });
}

#include "moc_DevicePanelHost.cpp"
