/*
 * Shows one member of a group as a painted row with a few child controls. refresh reads the page,
 * the member's controller and the erase runner, updates the controls and gathers all that is
 * painted into one Face value; refreshAnswer replaces only the answer in it. Both end in setFace,
 * which compares the new face with the old and lays out again or repaints just the changed parts.
 * Clicks go back to the page, the store or the controller. Accept, Identify, the timecode and the
 * menu are made on first need, so their pointers can be null.
 */
#include "ui/group/GroupMemberRow.h"

#include "control/RouterController.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "registry/ConnectionStore.h"
#include "ui/deck/RollingTimecode.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/PulseTicker.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupEraseSheet.h"
#include "ui/group/GroupRowControls.h"
#include "ui/group/GroupSpinner.h"
#include "ui/group/RosterReorderDrag.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {

using Transport = HyperDeckConfig::Transport;

// Naming a widget announces the change to assistive technology; the rows re-apply the same
// names on every refresh, so only a new name is set.
void setName(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void setTip(QWidget *widget, const QString &tip)
{
    // The same guard as in setName, for tips that are applied again on every refresh.
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

bool isMoving(const std::optional<Transport> &transport)
{
    // A transport that is not known counts as standing still, just like preview and stopped.
    return transport && *transport != Transport::preview && *transport != Transport::stopped;
}

} // namespace

GroupMemberRow::GroupMemberRow(DeviceGroupView &view, const RouterConnection &member, QWidget *parent)
    : QWidget(parent)
    , view_(view)
    , member_(member)
    , pulse_(new PulseTicker(this))
{
    build();
}

void GroupMemberRow::build()
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Only deck groups get these two buttons. In other groups both pointers stay null, which is
    // why later code tests record_ before using either.
    if (view_.isDeckGroup()) {
        record_ = new RowControlButton(QStringLiteral("record.circle.fill"), {30, 24}, 14, true, this);
        stop_ = new RowControlButton(QStringLiteral("stop.fill"), {30, 24}, 13, true, this);
        stop_->setToolTip(QStringLiteral("Stop this recorder only"));
        connect(record_, &QAbstractButton::clicked, this, [this] {
            RouterController *controller = view_.controllerOf(member_);
            // The transport is read again at the click, because the button's enabled state is only
            // as recent as the last refresh.
            if (controller && view_.deckTransport(member_) != Transport::record)
                controller->setDeviceSetting(QStringLiteral("command"), QStringLiteral("record"));
        });
        connect(stop_, &QAbstractButton::clicked, this, [this] {
            if (RouterController *controller = view_.controllerOf(member_))
                controller->setDeviceSetting(QStringLiteral("command"), QStringLiteral("stop"));
        });
    }
    // The arrows are one element for assistive technology, named for the member they move.
    handle_ = new QWidget(this);
    up_ = new RowControlButton(QStringLiteral("chevron.up"), {22, 12}, 9, false, handle_);
    down_ = new RowControlButton(QStringLiteral("chevron.down"), {22, 12}, 9, false, handle_);
    down_->move(0, up_->height());
    handle_->setFixedSize(up_->width(), up_->height() + down_->height());
    // Painted by the button itself, which also leaves out the menu arrow without a style sheet.
    menu_ = new RowMenuButton(QStringLiteral("ellipsis"), {22, 22}, 16, this);
    // The filter sees a press before the button does, which leaves time to make the menu.
    menu_->installEventFilter(this);
    open_ = new RowControlButton(QStringLiteral("chevron.right"), {22, 24}, 11, false, this);
    drag_ = new RosterReorderDrag(this);
    // These handlers keep the id the row was built with, while refresh replaces member_. A row
    // therefore has to stay with one member id for its whole life.
    const QUuid id = member_.id;
    connect(up_, &QAbstractButton::clicked, this, [this, id] { view_.moveBy(id, -1); });
    connect(down_, &QAbstractButton::clicked, this, [this, id] { view_.moveBy(id, 1); });
    connect(open_, &QAbstractButton::clicked, this, [this, id] { view_.open(id); });
}

QAbstractButton *GroupMemberRow::recordButton() const
{
    return record_;
}

QAbstractButton *GroupMemberRow::stopButton() const
{
    return stop_;
}

QAbstractButton *GroupMemberRow::upButton() const
{
    return up_;
}

QAbstractButton *GroupMemberRow::downButton() const
{
    return down_;
}

QToolButton *GroupMemberRow::menuButton() const
{
    return menu_;
}

QAbstractButton *GroupMemberRow::openButton() const
{
    return open_;
}

QAbstractButton *GroupMemberRow::identifyButton() const
{
    return identify_;
}

void GroupMemberRow::setStacked(bool stacked)
{
    if (stacked == stacked_)
        return;
    stacked_ = stacked;
    relayout();
}

QWidget *GroupMemberRow::chainTabOrder(QWidget *previous)
{
    // Chains the row and then its existing controls behind the previous widget, and returns the
    // last one so that the caller can continue with the next row. The list below sets the tab
    // order; controls not made yet are skipped.
    QWidget *last = this;
    if (previous)
        QWidget::setTabOrder(previous, this);
    const QList<QWidget *> controls{accept_, identify_, record_, stop_, up_, down_, menu_, open_};
    for (QWidget *control : controls) {
        if (!control)
            continue;
        QWidget::setTabOrder(last, control);
        last = control;
    }
    return last;
}

void GroupMemberRow::refresh(const RouterConnection &member, std::optional<int> ordinal, bool wideOrdinals,
                             bool first)
{
    // Stored first, since everything below reads the name, id and host from member_.
    member_ = member;
    const bool separatorMoved = first != first_;
    first_ = first;
    RouterController *controller = view_.controllerOf(member_);
    // Without a controller there is no state to read, so the row keeps its last face and controls.
    if (!controller)
        return;
    const bool online = controller->isConnected();
    const std::optional<Transport> transport = view_.deckTransport(member_);
    setName(this, member_.name);
    // The timecode is made when a deck is first seen online. When the deck goes offline it is
    // hidden, not deleted, and the face marks the gap with offlineTimecode.
    if (view_.isDeckGroup() && online)
        ensureTimecode(*controller);
    if (timecode_) {
        timecode_->setVisible(online);
        if (online)
            timecode_->setTransport(transport.value_or(Transport::stopped));
    }
    const bool controlsMoved = refreshControls(*controller, online, transport);
    if (!setFace(faceNow(*controller, ordinal, wideOrdinals)) && (controlsMoved || separatorMoved))
        relayout();
}

GroupMemberRow::Face GroupMemberRow::faceNow(RouterController &controller, std::optional<int> ordinal,
                                             bool wideOrdinals) const
{
    const bool online = controller.isConnected();
    const std::optional<Transport> transport = view_.deckTransport(member_);
    Face face;
    const DesignEnv env = DesignEnv::current();
    // Scheme, contrast and text size belong to the face so that a change of appearance alone makes
    // it differ and the row is drawn again.
    face.scheme = env.scheme;
    face.increasedContrast = env.increasedContrast;
    face.textSize = TypeScale::shared().pixelSize(TextStyle::body);
    face.ordinal = ordinal ? QString::number(*ordinal) : QString();
    face.wideOrdinals = wideOrdinals;
    face.status = controller.status();
    face.simulated = member_.vendor == RouterVendor::simulator;
    face.moving = online && isMoving(transport) ? transport : std::nullopt;
    face.name = member_.name;
    face.online = online;
    // While an erase is active its text replaces the usual status word. Waiting and preflight are
    // drawn in quiet label colours, every other active state in the warning colour. A finished
    // entry falls through to the normal status.
    const std::optional<EraseEntry> erasing = HyperDeckEraseRunner::shared().entry(member_.id);
    if (erasing && erasing->state.isActive()) {
        face.statusText = erasing->state.text;
        face.statusInk = erasing->state.kind == EraseState::Kind::waiting ? SystemColor::tertiaryLabel
            : erasing->state.kind == EraseState::Kind::preflight          ? SystemColor::secondaryLabel
                                                                          : VTColor::warning;
    } else {
        face.statusText = DeviceGroupView::statusWord(controller, transport);
        // Recording gets the fault colour only while online; an offline deck keeps the secondary
        // colour whatever its transport says.
        face.statusInk =
            online && transport == Transport::record ? VTColor::fault : SystemColor::secondaryLabel;
    }
    // The identity is judged only while a unit is connected; offline, no mismatch is shown.
    face.identity = online ? view_.store().identityState(member_).mismatchSentence() : std::nullopt;
    face.decks = view_.isDeckGroup();
    if (face.decks) {
        face.offlineTimecode = !online;
        // A deck that is offline or gives no remaining time shows a dash.
        face.remaining = (online ? DeviceGroupView::remainingTime(controller) : std::nullopt)
                             .value_or(QStringLiteral("—"));
        if (DeviceGroupView::isHyperDeck(controller))
            if (const auto seal = GroupEraseSheet::sealFace(view_, member_)) {
                face.seal = seal->text;
                face.sealSymbol = seal->symbol;
                face.sealTint = seal->tint;
                face.sealHelp = seal->help;
            }
    }
    face.answer = view_.memberAnswer(member_);
    face.answerDetail = face.answer ? face.answer->detail(view_.doneWord()) : QString();
    return face;
}

void GroupMemberRow::refreshAnswer(const std::optional<MemberOutcome::State> &answer, const QString &doneWord)
{
    // Starts from the current face and changes only the answer, so a new answer does not make the
    // row read its controller, seal or erase state again.
    Face face = face_;
    face.answer = answer;
    face.answerDetail = answer ? answer->detail(doneWord) : QString();
    setFace(std::move(face));
}

bool GroupMemberRow::setFace(Face face)
{
    if (face == face_)
        return false;
    // face_ takes the new value before the helpers below run, because they read it; the old value
    // is kept to work out what changed.
    const Face before = std::exchange(face_, std::move(face));
    if (face_.identity && !accept_)
        buildIdentityLine();
    // Once made, the Accept control stays and is only shown or hidden as the mismatch comes and
    // goes.
    if (accept_) {
        accept_->setVisible(face_.identity.has_value());
        setName(accept_, QStringLiteral("Accept the answering unit as ") + member_.name);
    }
    describe();
    ++repaints_;
    // A change that moves parts needs a full layout; otherwise only the area that differs is
    // repainted.
    if (movesParts(before))
        relayout();
    else
        update(changedParts(before));
    // The spinner is told on every new face while the answer is in flight, and once more when that
    // ends, so that it lets go of the row. The place is read after the relayout above, and a row
    // that is not visible passes an empty rectangle.
    const bool spinning = face_.answer && DeviceGroupView::isInFlight(*face_.answer);
    if (spinning || (before.answer && DeviceGroupView::isInFlight(*before.answer)))
        GroupSpinner::shared().follow(this, spinning, isVisible() ? places_.answer : QRect());
    return true;
}

// What the row paints, for assistive technology: the controls carry their own names.
void GroupMemberRow::describe()
{
    QStringList parts;
    if (face_.simulated)
        parts.append(QStringLiteral("demo device"));
    parts.append(face_.statusText);
    if (face_.identity)
        parts.append(*face_.identity);
    if (face_.decks && !face_.remaining.isEmpty())
        parts.append(face_.remaining + QStringLiteral(" recording time left"));
    if (face_.seal)
        parts.append(QStringLiteral("Offload: ") + *face_.seal);
    if (face_.answer)
        parts.append(face_.answerDetail);
    const QString description = parts.join(QStringLiteral(". "));
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

// Few members ever answer as another unit, so their Accept control is made on first need.
void GroupMemberRow::buildIdentityLine()
{
    accept_ = new QToolButton(this);
    accept_->setText(QStringLiteral("Accept"));
    accept_->setAutoRaise(true);
    accept_->setFont(Font::vtFootnote());
    accept_->setToolTip(
        QStringLiteral("Make the unit answering now the one this entry is confirmed against"));
    const QUuid id = member_.id;
    connect(accept_, &QToolButton::clicked, this,
            [this, id] { view_.store().confirmIdentities({id}, QStringLiteral("Accept Answering Unit")); });
    // Qt puts a new widget at the end of the window's tab chain, so it is moved to directly behind
    // its row.
    QWidget::setTabOrder(this, accept_);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    accept_->show();
}

void GroupMemberRow::ensureTimecode(RouterController &controller)
{
    // The timecode is bound to the controller it was built with, so a different controller needs a
    // new widget. refresh makes it visible afterwards.
    if (timecode_ && timecodeSource_ == &controller)
        return;
    if (timecode_)
        timecode_->deleteLater();
    timecodeSource_ = &controller;
    timecode_ = new RollingTimecode(controller, RollingTimecode::Face::row, 13, this);
    timecode_->setFocusPolicy(Qt::NoFocus);
}

void GroupMemberRow::ensureIdentify(RouterController &controller)
{
    if (identify_)
        return;
    identify_ = new RowControlButton(QStringLiteral("light.beacon.max"), {30, 24}, 14, true, this);
    const QPointer<RouterController> target(&controller);
    connect(identify_, &QAbstractButton::clicked, this, [target] {
        if (target)
            target->identify(!target->isIdentifying());
    });
    // Right after the row itself, or after its Accept control.
    QWidget::setTabOrder(accept_ ? static_cast<QWidget *>(accept_) : this, identify_);
    if (record_)
        QWidget::setTabOrder(identify_, record_);
    identify_->show();
}

bool GroupMemberRow::refreshControls(RouterController &controller, bool online,
                                     const std::optional<Transport> &transport)
{
    const ThemedColor quiet = SystemColor::tertiaryLabel;
    // Worked out before ensureIdentify, which sets identify_. The result is returned so that
    // refresh knows a new button needs a place in the layout.
    const bool identifyCame = !identify_ && view_.isDeckGroup() && DeviceGroupView::isHyperDeck(controller);
    if (identifyCame)
        ensureIdentify(controller);
    if (identify_) {
        const bool identifying = controller.isIdentifying();
        identify_->setSymbol(identifying ? QStringLiteral("light.beacon.max.fill")
                                         : QStringLiteral("light.beacon.max"));
        identify_->setInk(SystemColor::label);
        identify_->setEnabled(online);
        setTip(identify_,
               identifying ? QStringLiteral("Stop flashing this deck’s display")
                           : QStringLiteral("Flash this deck’s display to find it in the rack — "
                                            "stops on its own after 30 seconds"));
        // Both branches are wrapped in QString because, with Qt's string builder switched on, the
        // two concatenations would have different types and the conditional could not combine
        // them.
        setName(identify_,
                identifying ? QString(QStringLiteral("Stop flashing ") + member_.name)
                            : QString(QStringLiteral("Identify ") + member_.name +
                                      QStringLiteral(" by flashing its display")));
    }
    if (record_) {
        const bool recording = transport == Transport::record;
        record_->setInk(ThemedColor::ink(VTColor::fault));
        // Record is off while already recording, but Stop below stays on for every online deck,
        // whatever its transport.
        record_->setEnabled(online && !recording);
        setTip(record_,
               recording ? QStringLiteral("This recorder is already recording")
                         : QStringLiteral("Start recording on this recorder only"));
        setName(record_,
                recording ? QString(member_.name + QStringLiteral(" is already recording"))
                          : QString(QStringLiteral("Record ") + member_.name));
        stop_->setEnabled(online);
        setName(stop_, QStringLiteral("Stop ") + member_.name);
    }
    up_->setInk(quiet);
    down_->setInk(quiet);
    open_->setInk(quiet);
    menu_->setInk(quiet);
    setName(menu_, QStringLiteral("More actions for ") + member_.name);
    setTip(open_, QStringLiteral("Open ") + member_.name);
    setName(open_, QStringLiteral("Open ") + member_.name);
    // refreshReorder stands first because || would skip it whenever identifyCame is true, and the
    // arrows and the drag would keep old values.
    return refreshReorder() || identifyCame;
}

bool GroupMemberRow::refreshReorder()
{
    const QList<QUuid> free = view_.freeIDs();
    const QSet<QUuid> placed = view_.placedIDs();
    // Only members without a fixed place can be reordered, and with fewer than two of them there
    // is nothing to swap.
    const bool shown = free.size() >= 2;
    // True when the arrows are hidden but wanted, or shown but not wanted, so an unchanged state
    // reports no move.
    const bool moved = up_->isHidden() == shown;
    if (moved) {
        up_->setVisible(shown);
        down_->setVisible(shown);
        handle_->setVisible(shown);
    }
    // The index is -1 for a member outside the free list, which disables both arrows. With three
    // free members, index 0 can only go down and index 2 only up, since 2 < 3 - 1 is false.
    const qsizetype at = free.indexOf(member_.id);
    up_->setEnabled(at > 0);
    down_->setEnabled(at >= 0 && at < free.size() - 1);
    const QString rack = at < 0 ? QStringLiteral("Listed by its Deck ID — change the Deck ID to move it")
        : !placed.isEmpty()     ? QStringLiteral("Rack order, among the decks that have no Deck ID")
                            : QStringLiteral("Rack order — the list order is the order commands fan out in");
    setTip(up_, rack);
    setTip(down_, rack);
    setName(up_, QStringLiteral("Move ") + member_.name + QStringLiteral(" up"));
    setName(down_, QStringLiteral("Move ") + member_.name + QStringLiteral(" down"));
    setName(handle_, QStringLiteral("Reorder ") + member_.name);

    // No payload is set for a member that has a fixed place or has no other free member to change
    // places with.
    const std::optional<QString> payload = free.size() < 2 || placed.contains(member_.id)
        ? std::nullopt
        : std::optional(member_.id.toString(QUuid::WithoutBraces).toUpper());
    const QUuid id = member_.id;
    drag_->set(payload, [this, id](const QUuid &dropped) {
        // The position is looked up at the moment of the drop, as the order may have changed since
        // the last refresh. If this row has left the free list, the drop is refused.
        const qsizetype target = view_.freeIDs().indexOf(id);
        return target >= 0 && view_.moveFree(dropped, int(target));
    });
    return moved;
}

// Most rows never open their menu: it is made when the button is first pressed.
void GroupMemberRow::ensureMenu()
{
    if (menu_->menu())
        return;
    menu_->setMenu(new QMenu(menu_));
    // The menu is filled again each time it opens, so its items match the member's state at that
    // moment.
    connect(menu_->menu(), &QMenu::aboutToShow, this, &GroupMemberRow::fillMenu);
}

bool GroupMemberRow::eventFilter(QObject *watched, QEvent *event)
{
    // This runs before the button handles the press, so the menu exists when the button looks for
    // it. The event is not consumed.
    if (watched == menu_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        ensureMenu();
    return QWidget::eventFilter(watched, event);
}

void GroupMemberRow::fillMenu()
{
    QMenu *menu = menu_->menu();
    // Clearing deletes the actions the menu owns, and their connections go with them.
    menu->clear();
    for (const DeviceGroupView::MenuItem &item : view_.memberMenuItems(member_)) {
        switch (item.kind) {
        case DeviceGroupView::MenuItem::Kind::divider:
            menu->addSeparator();
            break;
        case DeviceGroupView::MenuItem::Kind::line:
            // A line is plain information, so it is added as a disabled action.
            menu->addAction(vtLiteralMnemonics(item.title))->setEnabled(false);
            break;
        case DeviceGroupView::MenuItem::Kind::item: {
            QAction *action = item.symbol.isEmpty()
                ? menu->addAction(vtLiteralMnemonics(item.title))
                : menu->addAction(SymbolIcon::icon(item.symbol, VTColor::fault),
                                  vtLiteralMnemonics(item.title));
            action->setEnabled(item.enabled);
            if (item.destructive)
                vtDestructiveAction(action);
            // Copied because the item belongs to a list that is gone once the loop ends, while the
            // action can fire later. An item without a function does nothing.
            const auto run = item.run;
            connect(action, &QAction::triggered, this, [run] {
                if (run)
                    run();
            });
            break;
        }
        }
    }
}

void GroupMemberRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release has to fall inside the row, so pressing and then dragging away cancels the
    // opening.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        view_.open(member_.id);
    QWidget::mouseReleaseEvent(event);
}

void GroupMemberRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        view_.open(member_.id);
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        // This key reaches the row and not the button's event filter, so the menu has to be made
        // here; without one, showMenu would do nothing.
        ensureMenu();
        menu_->showMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_GroupMemberRow.cpp"
