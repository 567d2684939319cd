/*
 * Builds the group page, follows the stores, controllers and runners behind it, and redraws its
 * cards in batched passes. Signals mark what has gone stale and start one zero-delay timer;
 * refreshNow then works out the members, controls and free order once, keeps them for the cards to
 * read through the getters, and drops them again. The group is looked up in the store by ID, and
 * the last command's report stays in the shared runner, so the view reads both live.
 */
#include "ui/group/DeviceGroupView.h"

#include "control/RouterController.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/DeviceGroupStore.h"
#include "groups/RackOrder.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "registry/ConnectionStore.h"
#include "ui/deck/DeckSealWatch.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/TypeScale.h"
#include "ui/group/GroupActionCard.h"
#include "ui/group/GroupHeader.h"
#include "ui/group/GroupMembersCard.h"
#include "ui/group/GroupReportCard.h"
#include "ui/sidebar/SidebarInk.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

QString DeviceGroupView::EraseTarget::identity() const
{
    switch (kind) {
    case Kind::retry:
        return QStringLiteral("retry");
    case Kind::member:
        // value(0) yields a null ID for an empty list where indexing would be out of bounds.
        return ids.value(0).toString(QUuid::WithoutBraces).toUpper();
    case Kind::all:
        break;
    }
    return QStringLiteral("all");
}

std::optional<QList<QUuid>> DeviceGroupView::EraseTarget::scope() const
{
    // No scope stands for the whole group, as in scopedMembers; a retry or a single member returns
    // its own IDs.
    if (kind == Kind::all)
        return std::nullopt;
    return ids;
}

DeviceGroupView::DeviceGroupView(ConnectionStore &store, const DeviceGroup &group, QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , group_(group)
{
    setAccessibleName(QStringLiteral("Device group"));
    confirmSheet_ = new SheetPresenter(this);
    eraseSheet_ = new SheetPresenter(this);
    // When a sheet reports that it was cleared, the state behind it goes too, so the view does not
    // hold a question that is no longer open.
    connect(confirmSheet_, &SheetPresenter::cleared, this, [this] { confirming_.reset(); });
    connect(eraseSheet_, &SheetPresenter::cleared, this, [this] { eraseTarget_.reset(); });
    build();
    // The member rows' seal chips read the offload's transfer devices, which speak for themselves.
    sealWatch_ = new DeckSealWatch(store_, this);
    connect(sealWatch_, &DeckSealWatch::changed, this, qOverload<>(&DeviceGroupView::scheduleRefresh));
    connect(&GroupFanOutRunner::shared(), &GroupFanOutRunner::changed, this, [this](const QUuid &id) {
        // The runner is shared by all groups, so reports of other groups are ignored here.
        if (id == group_.id)
            scheduleReportRefresh();
    });
    connect(&HyperDeckEraseRunner::shared(), &HyperDeckEraseRunner::changed, this,
            qOverload<>(&DeviceGroupView::scheduleRefresh));
    // Members may have appeared or received another controller, so watching is renewed along with
    // the redraw.
    connect(&store_, &ConnectionStore::connectionsChanged, this, [this] {
        watchControllers();
        scheduleRefresh();
    });
    connect(&store_, &ConnectionStore::observedHardwareChanged, this,
            qOverload<>(&DeviceGroupView::scheduleRefresh));
    // An edited member gets a fresh controller, watched when the store announces the edit.
    connect(&store_, &ConnectionStore::controllerRetiring, this,
            [this](const QUuid &id) { watched_.remove(id); });
    connect(&store_.groups(), &DeviceGroupStore::changed, this, [this] {
        watchControllers();
        scheduleRefresh();
    });
    connect(&TypeScale::shared(), &TypeScale::changed, this, qOverload<>(&DeviceGroupView::scheduleRefresh));
    followAppearance(this, [this] { scheduleRefresh(); });
    watchControllers();
    // Draws at once instead of through the timer, so the cards are filled by the time the
    // constructor returns.
    refreshNow();
}

DeviceGroupView::~DeviceGroupView()
{
    // The name field may lose focus while the children go: that is no rename.
    renaming_ = false;
}

// Has to run before the first refresh, which uses the header and the cards without checking them
// for null.
void DeviceGroupView::build()
{
    routerBackdrop(this);
    auto *content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    header_ = new GroupHeader(*this);
    column_->addWidget(header_);
    column_->addWidget(StoreSaveNotice::following(store_.groups(), content));
    actionCard_ = new GroupActionCard(*this);
    column_->addWidget(
        new RouterCard(new CardLabel(QStringLiteral("Group Actions"), QStringLiteral("square.stack.3d.up")),
                       actionCard_, 12));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    membersCard_ = new GroupMembersCard(*this);
    // The members card takes the spare width; the report card, with stretch 0, keeps to what it
    // asks for.
    row->addWidget(membersCard_, 1);
    reportCard_ = new GroupReportCard(*this);
    row->addWidget(reportCard_, 0);
    column_->addLayout(row, 1);
    // The same column at every width and in the compact layout: only the rows restack.
    auto *page = new VTPanelColumn(content, 10, 16, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
}

void DeviceGroupView::watchControllers()
{
    QStringList hosts;
    for (const RouterConnection &member : members())
        hosts << member.host;
    // Hosts are passed on at each call, even if no controller is new, because membership or a host
    // may have changed.
    sealWatch_->setHosts(hosts);
    for (const RouterConnection &member : members()) {
        // Connecting twice would run the handler twice for one change. A retiring controller's ID
        // is taken out of the set, which lets its successor be connected here.
        if (watched_.contains(member.id))
            continue;
        RouterController *controller = controllerOf(member);
        // A member without a controller is not marked as watched, so the next call tries again.
        if (!controller)
            continue;
        watched_.insert(member.id);
        const QUuid id = member.id;
        connect(controller, &RouterController::changed, this, [this, id] { scheduleRefresh(id); });
    }
}

DeviceGroup DeviceGroupView::currentGroup() const
{
    // Falls back to the copy given at construction when the store no longer holds the group, so
    // callers still get a name and members.
    return store_.groups().group(group_.id).value_or(group_);
}

std::optional<DeviceKind> DeviceGroupView::kind() const
{
    return DeviceKinds::fromRaw(currentGroup().kindRaw);
}

bool DeviceGroupView::isDeckGroup() const
{
    // An unreadable kind is an empty optional, which compares unequal to deck.
    return kind() == DeviceKind::deck;
}

QList<RouterConnection> DeviceGroupView::members() const
{
    if (passMembers_)
        return *passMembers_;
    const QList<RouterConnection> &all = store_.connections();
    // Maps IDs to positions in the connection list, so the list is walked once and not once per
    // member.
    QHash<QUuid, qsizetype> at;
    at.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        at.insert(all.at(i).id, i);
    QList<RouterConnection> found;
    // IDs without a connection in the store are skipped, so the result can be shorter than
    // memberIDs.
    for (const QUuid &id : currentGroup().memberIDs)
        if (const auto it = at.constFind(id); it != at.cend())
            found.append(all.at(*it));
    return RackOrder::shown(found);
}

QList<GroupControl> DeviceGroupView::controls() const
{
    if (passControls_)
        return *passControls_;
    return GroupAction::controls(kind());
}

QString DeviceGroupView::noun() const
{
    const auto known = kind();
    return known ? DeviceKinds::groupNoun(*known) : QStringLiteral("Device");
}

QString DeviceGroupView::countNoun() const
{
    const auto known = kind();
    return known ? DeviceKinds::countNoun(*known) : QStringLiteral("device");
}

QString DeviceGroupView::membersTitle() const
{
    const QString single = noun();
    // "Deck" becomes "Decks", while a noun already ending in s stays as it is.
    return single.endsWith(QLatin1Char('s')) ? single : single + QLatin1Char('s');
}

QColor DeviceGroupView::accent() const
{
    const QList<RouterConnection> all = members();
    if (all.isEmpty())
        return SystemColors::current(SystemColor::accent);
    return SidebarInk::accent(all.first(), DesignEnv::current().scheme);
}

RouterController *DeviceGroupView::controllerOf(const RouterConnection &member) const
{
    return store_.controller(member);
}

bool DeviceGroupView::isOnline(const RouterConnection &member) const
{
    const RouterController *controller = controllerOf(member);
    return controller && controller->isConnected();
}

bool DeviceGroupView::isHyperDeck(const RouterController &controller)
{
    if (controller.deviceKind() != DeviceKind::deck)
        return false;
    const RouterConnection &entry = controller.connection();
    // A simulator is judged by the vendor it simulates. If it names none it stays a simulator and,
    // being a deck, passes the test below.
    const RouterVendor vendor = entry.vendor == RouterVendor::simulator
        ? entry.simulates.value_or(RouterVendor::simulator)
        : entry.vendor;
    return vendor != RouterVendor::ajaKiPro;
}

std::optional<GroupAction> DeviceGroupView::lastAction() const
{
    return GroupFanOutRunner::shared().report(group_.id).action;
}

std::optional<QDateTime> DeviceGroupView::lastActionAt() const
{
    return GroupFanOutRunner::shared().report(group_.id).at;
}

std::optional<QString> DeviceGroupView::exception() const
{
    return GroupFanOutRunner::shared().report(group_.id).exception;
}

QList<MemberOutcome> DeviceGroupView::outcomes() const
{
    return GroupFanOutRunner::shared().report(group_.id).outcomes;
}

void DeviceGroupView::setException(const std::optional<QString> &exception)
{
    // Replaces the exception text and leaves the report's action, time and outcomes alone.
    GroupFanOutRunner::shared().update(
        group_.id, [&](GroupFanOutRunner::Report &report) { report.exception = exception; });
}

void DeviceGroupView::setConfirming(const std::optional<PendingCommand> &pending)
{
    // Stored before presenting, because presentConfirmation reads the member; an empty value
    // closes the sheet.
    confirming_ = pending;
    presentConfirmation();
}

void DeviceGroupView::setEraseTarget(const std::optional<EraseTarget> &target)
{
    eraseTarget_ = target;
    presentEraseSheet();
}

void DeviceGroupView::setShownRun(const std::optional<QUuid> &run)
{
    shownRun_ = run;
    scheduleRefresh();
}

void DeviceGroupView::setRosterWidth(double width)
{
    // qFuzzyCompare does not work when one value is 0, which a width can be, so both sides are
    // raised by 1.
    if (qFuzzyCompare(width + 1, rosterWidth_ + 1))
        return;
    const bool large = TypeScale::shared().isAccessibilitySize();
    // In a deck group at normal text size, going from 600 to 580 crosses the limit of 590 and
    // restacks; going from 600 to 700 does not.
    const bool restacks = stacks(width, large) != stacks(rosterWidth_, large);
    rosterWidth_ = width;
    // Only the rows' stacking reads the width: a resize that keeps it redraws nothing.
    if (restacks)
        scheduleRefresh();
}

void DeviceGroupView::scheduleRefresh()
{
    // Set before the early return, so a request arriving while the timer is waiting still widens
    // the coming pass to everything.
    pendingAll_ = true;
    if (scheduled_)
        return;
    scheduled_ = true;
    // The timer fires once control is back in the event loop, so a burst of signals ends in one
    // pass.
    QTimer::singleShot(0, this, &DeviceGroupView::refreshNow);
}

void DeviceGroupView::scheduleRefresh(const QUuid &member)
{
    // Being a set, it holds a member once however many changes its controller reports before the
    // pass.
    pendingRows_.insert(member);
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &DeviceGroupView::refreshNow);
}

void DeviceGroupView::scheduleReportRefresh()
{
    pendingReport_ = true;
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &DeviceGroupView::refreshNow);
}

void DeviceGroupView::refreshNow()
{
    // Reset first, so a change signalled during the pass schedules another one and is not lost.
    scheduled_ = false;
    // The short pass applies only when the report alone is stale; any pending row or full request
    // takes the longer path, which covers the report card only when everything is redrawn.
    if (pendingReport_ && !pendingAll_ && pendingRows_.isEmpty()) {
        // A report change touches neither the plans nor the rows' own state.
        pendingReport_ = false;
        passMembers_ = members();
        reportCard_->refresh();
        membersCard_->refreshAnswers();
        refreshBanners();
        passMembers_.reset();
        Q_EMIT refreshed();
        return;
    }
    pendingReport_ = false;
    // A direct call with nothing pending, as from the constructor, counts as a full refresh.
    const bool all = pendingAll_ || pendingRows_.isEmpty();
    // Copied before the set is cleared, so requests made during the pass gather for the next one.
    const QSet<QUuid> rows = pendingRows_;
    pendingAll_ = false;
    pendingRows_.clear();
    // The getters return a cached value if there is one, so old values must go before new ones are
    // computed.
    passMembers_.reset();
    passControls_.reset();
    // The order follows the dependencies: placedIDs reads members(), and freeIDs reads
    // placedIDs().
    passMembers_ = members();
    passControls_ = controls();
    passPlaced_ = placedIDs();
    passFree_ = freeIDs();
    header_->refresh();
    // The check stands on the left of the || so that it runs in a full pass too and records the
    // current inputs. Otherwise the next row pass would report a change that is already drawn.
    if (planInputsChanged(all ? QSet<QUuid>() : rows) || all)
        actionCard_->refresh();
    if (all) {
        refreshBanners();
        reportCard_->refresh();
        membersCard_->refresh();
    } else {
        membersCard_->refreshRows(rows);
        refreshBanners();
    }
    // Which members are eligible may have changed, so an open question gets its counts and
    // exclusions renewed.
    if (confirmSheet_->isPresented())
        presentConfirmation();
    updateTitle();
    // Dropped before the signal goes out, so whoever listens to it reads live values through the
    // getters.
    passMembers_.reset();
    passControls_.reset();
    passPlaced_.reset();
    passFree_.reset();
    Q_EMIT refreshed();
}

// Answers whether any of `members` (all of them when empty) changed what the plans read since
// the last look; every group that is not of decks counts as changed, its plans reading more.
bool DeviceGroupView::planInputsChanged(const QSet<QUuid> &ids)
{
    bool changed = !isDeckGroup();
    // The loop does not stop at the first difference, because the remembered inputs of the
    // remaining members must be brought up to date as well.
    for (const RouterConnection &member : members()) {
        if (!ids.isEmpty() && !ids.contains(member.id))
            continue;
        // Without a controller the default values stand, so gaining or losing one can show up as a
        // difference.
        PlanInputs inputs;
        if (const RouterController *controller = controllerOf(member)) {
            const QMap<QString, QString> &raw = controller->deviceConfig().raw;
            inputs.status = int(controller->status().value.index());
            inputs.transport = raw.value(QStringLiteral("transport.status"));
            inputs.remote = raw.value(QStringLiteral("remote.enabled"));
            inputs.uniqueID = raw.value(QStringLiteral("device.unique id"));
        }
        auto known = planInputs_.find(member.id);
        // A member seen for the first time counts as a change.
        if (known == planInputs_.end()) {
            planInputs_.insert(member.id, inputs);
            changed = true;
        } else if (*known != inputs) {
            *known = inputs;
            changed = true;
        }
    }
    return changed;
}

void DeviceGroupView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // updateTitle does nothing while the view is hidden, so the title is set again on showing.
    updateTitle();
}

void DeviceGroupView::updateTitle()
{
    // Leaves the title alone when the view is itself the top-level window.
    if (!isVisible() || !window() || window() == this)
        return;
    window()->setWindowTitle(currentGroup().name + QStringLiteral(" — ") + subtitle());
}

#include "moc_DeviceGroupView.cpp"
