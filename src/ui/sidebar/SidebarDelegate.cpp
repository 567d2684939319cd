/*
 * Sizes and paints the sidebar's rows and turns mouse presses, key focus and tooltips into the
 * part of the row they concern. Each task looks up the row's kind in the model and takes its
 * geometry from SidebarPaint, so that what is drawn and what reacts stay together. headerParts()
 * decides which controls the Devices header has for clicks, keys and assistive technology alike. A
 * left press that hits a part is sent out later through the activated signal, and caret turns and
 * the connecting pulse are laid over the model's view just before painting.
 */
#include "ui/sidebar/SidebarDelegate.h"

#include "registry/ConnectionStore.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/PulseTicker.h"
#include "ui/design/ViewServices.h"
#include "ui/sidebar/SidebarPaint.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>

namespace {

using Kind = SidebarModel::Kind;

// Whether anything is left for "Delete All Devices…": every entry but the capture cards.
bool hasDevicesMenu(const SidebarModel &model)
{
    const QList<RouterConnection> &all = model.store().connections();
    return std::any_of(all.cbegin(), all.cend(),
                       [](const RouterConnection &r) { return r.vendor != RouterVendor::blackmagicCapture; });
}

// Whether the pointer is over `area` of the view that draws the row.
bool pointerIn(const QStyleOptionViewItem &option, const QRectF &area)
{
    // State_MouseOver speaks for the whole row, so the cursor is looked up again to narrow it to
    // one area. Row rectangles are in viewport coordinates, hence the mapping through the
    // viewport.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view || !(option.state & QStyle::State_MouseOver))
        return false;
    return area.contains(view->viewport()->mapFromGlobal(QCursor::pos()));
}

} // namespace

template <typename View>
View SidebarDelegate::withTurn(View view, const QUuid &id) const
{
    // With no animation running for the id, value() gives null and the view keeps the caretTurn it
    // came with.
    if (const QVariantAnimation *turn = turning_.value(id))
        view.caretTurn = turn->currentValue().toDouble();
    return view;
}

SidebarModel::DeviceView SidebarDelegate::withPulse(SidebarModel::DeviceView view,
                                                    const QStyleOptionViewItem &option,
                                                    bool reduceMotion) const
{
    const auto *list = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!list || reduceMotion || !view.status.is<ConnectionStatus::Connecting>())
        return view;
    // Made on the first paint of a connecting row, so a list that never shows one has no ticker.
    // With reduced motion the function has already returned, and the phase stays as the model gave
    // it.
    if (!pulse_)
        pulse_ = new PulseTicker(list->viewport());
    view.pulsePhase = pulse_->phase(option.rect);
    return view;
}

// Animates the caret of one row between 0 (closed) and 1 (open) over 150 ms. The value is only
// held in turning_; each change repaints the viewport, and paint() picks it up through withTurn().
void SidebarDelegate::turnCaret(const QUuid &id, bool opening)
{
    // Ends a turn still running for this row, so there is at most one per id. It comes before the
    // reduced-motion check so that a turn begun earlier does not run on once that setting is
    // switched on.
    delete turning_.take(id);
    if (AccessibilitySettings::shared().reduceMotion())
        return;
    auto *turn = new QVariantAnimation(this);
    turn->setStartValue(opening ? 0.0 : 1.0);
    turn->setEndValue(opening ? 1.0 : 0.0);
    turn->setDuration(150);
    turn->setEasingCurve(QEasingCurve::InOutQuad);
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    connect(turn, &QVariantAnimation::valueChanged, this, [view] {
        if (view)
            view->viewport()->update();
    });
    connect(turn, &QVariantAnimation::finished, this, [this, id, turn] {
        // Removes the entry only if it is still this turn's, so a newer turn for the same row
        // stays registered.
        if (turning_.value(id) == turn)
            turning_.remove(id);
        // The animation is still emitting finished here, so it must not be deleted directly.
        turn->deleteLater();
    });
    turning_.insert(id, turn);
    turn->start();
}

// The model is kept by reference and must outlive the delegate. The parent should be the item
// view: turnCaret() looks there for the viewport to repaint.
SidebarDelegate::SidebarDelegate(SidebarModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{ }

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    double height = 0;
    switch (model_.row(index.row()).kind) {
    case Kind::notice:
    case Kind::noticeSpace:
        height = SidebarPaint::noticeHeight();
        break;
    case Kind::devicesHeader:
    case Kind::groupsHeader:
        height = SidebarPaint::headerHeight();
        break;
    case Kind::device:
        height = SidebarPaint::deviceHeight();
        break;
    case Kind::cameraHead:
        height = SidebarPaint::headHeight();
        break;
    case Kind::addRow:
        height = SidebarPaint::addRowHeight();
        break;
    case Kind::group:
        height = SidebarPaint::groupHeight();
        break;
    case Kind::member:
        height = SidebarPaint::memberHeight(model_.memberView(index.row()).facts.addressMode);
        break;
    }
    // Rounds up so that a fractional height is not cut off: 43.2 becomes 44. The width is at least
    // 200, also when the option carries an empty rectangle.
    return {std::max(option.rect.width(), 200), int(std::ceil(height))};
}

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QRectF row = option.rect;
    const DesignEnv env = DesignEnv::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int at = index.row();
    const bool hovered = option.state & QStyle::State_MouseOver;
    switch (model_.row(at).kind) {
    case Kind::notice:
        SidebarPaint::notice(*painter, row, model_.store().unconfirmedRack().size(), env);
        break;
    // Takes up as much height as a notice but is left blank.
    case Kind::noticeSpace:
        break;
    case Kind::devicesHeader:
        SidebarPaint::devicesHeader(*painter, row, model_.counts(), hasDevicesMenu(model_),
                                    bool(ViewServices::shared().offlineDevicesSheet), env);
        break;
    case Kind::groupsHeader:
        SidebarPaint::groupsHeader(*painter, row, env);
        break;
    case Kind::addRow:
        SidebarPaint::addRow(*painter, row, env);
        break;
    case Kind::device:
        // The caret area for hover must match the one in hitTest() and controlRect(): 4 for
        // devices and 6 for groups, in all three places.
        SidebarPaint::device(
            *painter, row,
            withPulse(withTurn(model_.deviceView(at), model_.row(at).id), option, env.reduceMotion),
            option.state & QStyle::State_Selected, pointerIn(option, SidebarPaint::caretRect(row, 4)), env);
        break;
    case Kind::group:
        SidebarPaint::group(*painter, row, withTurn(model_.groupView(at), model_.row(at).id),
                            pointerIn(option, SidebarPaint::caretRect(row, 6)), env);
        break;
    case Kind::member:
    case Kind::cameraHead: {
        const SidebarModel::Row &r = model_.row(at);
        // The guide line ends at the last row under a parent: either the list stops here or the
        // next row has another parent. If rows 3 and 4 share a parent and row 5 does not, row 4 is
        // the last.
        const bool last = at + 1 >= model_.rowCount() || model_.row(at + 1).parent != r.parent;
        if (r.kind == Kind::member) {
            SidebarPaint::guide(*painter, row, false, last, env);
            SidebarPaint::member(*painter, row, model_.memberView(at), hovered, env);
        } else {
            const SidebarModel::HeadView view = model_.headView(at);
            SidebarPaint::guide(*painter, row, view.onAccent, last, env);
            SidebarPaint::head(*painter, row, view, env);
        }
        break;
    }
    }
    // Drawn after the row's content so that nothing covers the ring.
    if (FocusRing::shows(option)) {
        const double radius = model_.row(at).kind == Kind::devicesHeader ? 5 : 7;
        if (drawsChosen(option, index))
            FocusRing::paintOnChosen(*painter, focusRect(option.rect, index), radius, env);
        else
            FocusRing::paint(*painter, focusRect(option.rect, index), radius, env);
    }
    painter->restore();
}

// Says whether the row has a chosen fill, which decides the style of its focus ring. Devices take
// this from the view's own selection, groups and members from the model.
bool SidebarDelegate::drawsChosen(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    switch (model_.row(index.row()).kind) {
    case Kind::device:
        return option.state & QStyle::State_Selected;
    case Kind::group:
        return model_.groupView(index.row()).selected;
    case Kind::member:
        return model_.memberView(index.row()).selected;
    default:
        return false;
    }
}

QList<SidebarDelegate::Hit> SidebarDelegate::headerParts() const
{
    QList<Hit> parts;
    const SidebarModel::Counts counts = model_.counts();
    // Needs both a device that is not online and a sheet to show it in. With 5 of 5 online the
    // difference is 0 and the part is left out.
    if (counts.total - counts.online >= 1 && ViewServices::shared().offlineDevicesSheet)
        parts.append(Hit::offline);
    if (hasDevicesMenu(model_))
        parts.append(Hit::devicesMenu);
    return parts;
}

SidebarDelegate::Hit SidebarDelegate::headerFocus() const
{
    const QList<Hit> parts = headerParts();
    // The remembered part can vanish, for example when the last offline device comes back. The
    // first remaining part then stands in, while headerFocus_ is left alone, so the old choice
    // returns if its part does.
    if (parts.contains(headerFocus_))
        return headerFocus_;
    return parts.isEmpty() ? Hit::none : parts.first();
}

bool SidebarDelegate::stepHeaderFocus(int step)
{
    const QList<Hit> parts = headerParts();
    // Steps from the part that is effectively focused. With offline and devicesMenu present and
    // offline focused, a step of 1 goes to index 1; another gives 2, which is past the end, so the
    // answer is false and the focus stays. Without parts, indexOf() gives -1 and steps of 1 or -1
    // fail as well.
    const qsizetype next = parts.indexOf(headerFocus()) + step;
    if (next < 0 || next >= parts.size())
        return false;
    headerFocus_ = parts.at(next);
    return true;
}

// Names the part a key press on the row stands for. Unlike hitTest() it answers select for a
// device, since a key has no position and no view handling of a click to rely on.
SidebarDelegate::Hit SidebarDelegate::keyHit(const QModelIndex &index) const
{
    switch (model_.row(index.row()).kind) {
    case Kind::device:
    case Kind::group:
    case Kind::member:
        return Hit::select;
    case Kind::addRow:
        return Hit::addDevice;
    case Kind::notice:
        return Hit::notice;
    case Kind::devicesHeader:
        return headerFocus();
    default:
        return Hit::none;
    }
}

QRectF SidebarDelegate::partRect(const QRectF &row, Hit part) const
{
    // The menu's area is 3 wider on every side than its painted rectangle, for clicks and ring
    // alike. Every other part falls through to the offline count, so callers pass only these two.
    if (part == Hit::devicesMenu)
        return SidebarPaint::menuRect(row).adjusted(-3, -3, 3, 3);
    return SidebarPaint::offlineRect(row, model_.counts(), hasDevicesMenu(model_));
}

QRectF SidebarDelegate::controlRect(const QRect &rowRect, const QModelIndex &index, Hit part) const
{
    if (part == Hit::caret)
        return SidebarPaint::caretRect(rowRect, model_.row(index.row()).kind == Kind::group ? 6 : 4);
    return partRect(rowRect, part);
}

QRectF SidebarDelegate::focusRect(const QRect &rowRect, const QModelIndex &index) const
{
    const QRectF row = rowRect;
    // A member's ring follows its own nested area, where its chosen fill is.
    if (model_.row(index.row()).kind == Kind::member)
        return SidebarPaint::memberArea(row);
    if (model_.row(index.row()).kind != Kind::devicesHeader)
        return row.adjusted(4, 1, -4, -1);
    const Hit part = headerFocus();
    // A header without any control still shows the keyboard's place, with a ring around the whole
    // row.
    if (part == Hit::none)
        return row.adjusted(4, 1, -4, -1);
    const QRectF area = partRect(row, part);
    if (part == Hit::devicesMenu)
        return area;
    // The ring around the offline count is always 20 high and centred on the row, with 5 to spare
    // at each side: a text 60 wide gets a ring 70 wide.
    return QRectF(area.left() - 5, row.center().y() - 10, area.width() + 10, 20);
}

// Maps a point to the part of the row under it; the point and the row's rectangle are both in
// viewport coordinates. A part that is not offered at the moment is never reported.
SidebarDelegate::Hit SidebarDelegate::hitTest(const QRect &rowRect, const QModelIndex &index,
                                              const QPoint &at) const
{
    const QRectF row = rowRect;
    switch (model_.row(index.row()).kind) {
    case Kind::device:
        if (model_.deviceView(index.row()).hasChildren && SidebarPaint::caretRect(row, 4).contains(at))
            return Hit::caret;
        // A press on a device's body is no hit, so editorEvent() leaves it to the view.
        return Hit::none;
    case Kind::group:
        if (model_.groupView(index.row()).hasChildren && SidebarPaint::caretRect(row, 6).contains(at))
            return Hit::caret;
        return Hit::select;
    case Kind::member:
        return Hit::select;
    case Kind::addRow:
        return Hit::addDevice;
    case Kind::notice:
        return Hit::notice;
    case Kind::devicesHeader:
        // Where areas overlap, the earlier part wins.
        for (const Hit part : headerParts()) {
            if (partRect(row, part).contains(at))
                return part;
        }
        return Hit::none;
    default:
        return Hit::none;
    }
}

QString SidebarDelegate::helpAt(const QRect &rowRect, const QModelIndex &index, const QPoint &at) const
{
    const int row = index.row();
    switch (model_.row(row).kind) {
    case Kind::devicesHeader:
        // Asking hitTest() ties each tip to the very area that reacts to a click.
        switch (hitTest(rowRect, index, at)) {
        case Hit::devicesMenu:
            return QStringLiteral("Everything in this list, in one step — and one Undo");
        case Hit::offline:
            return QStringLiteral("Show which devices are offline");
        default:
            return {};
        }
    case Kind::device: {
        // A warning or unconfirmed note under the name can be read in full from its own tip.
        const SidebarModel::DeviceView view = model_.deviceView(row);
        if (!view.lineThree.monospaced && at.y() > rowRect.center().y())
            return view.lineThree.text;
        return view.help;
    }
    case Kind::member: {
        const SidebarModel::MemberView view = model_.memberView(row);
        // The condition is the whole "or": the right half of the row gives the slot's tip, and in
        // address mode the left half does too.
        return at.x() > rowRect.center().x() || view.facts.addressMode ? view.facts.slotTooltip
                                                                       : view.facts.help;
    }
    case Kind::group:
        if (const std::optional<QString> clock = model_.clockText(model_.row(row).id)) {
            // Only the upper right quarter of the row explains the timecode, and only while the
            // group has a clock text; elsewhere the row's ordinary tip applies.
            if (at.y() < rowRect.center().y() && at.x() > rowRect.center().x())
                return QStringLiteral(
                    "Every connected deck in this group reads this timecode, within a second of "
                    "each other");
        }
        return index.data(Qt::ToolTipRole).toString();
    default:
        return index.data(Qt::ToolTipRole).toString();
    }
}

bool SidebarDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = helpAt(option.rect, index, event->pos());
    // Moving to a spot without help takes down a tip that is still showing. Passing the row's
    // rectangle to showText() makes the tip go away when the pointer leaves the row.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

bool SidebarDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Hit hit = hitTest(option.rect, index, mouse->position().toPoint());
    // Returning false hands the event back to the view, so its own handling goes on.
    if (hit == Hit::none)
        return false;
    // Acts on the press, so that a click in an inactive window counts at once; the release is
    // swallowed with it.
    // What the click starts may rebuild the rows, so it runs once the view is done with the event.
    if (event->type() == QEvent::MouseButtonPress) {
        // By the time the queued call runs, rows may have moved or gone. The persistent index
        // follows the pressed row, and an invalid one drops the action instead of hitting whatever
        // row took its place.
        const QPersistentModelIndex target(index);
        QMetaObject::invokeMethod(
            this,
            [this, target, hit] {
                if (target.isValid())
                    Q_EMIT activated(target, hit);
            },
            Qt::QueuedConnection);
    }
    return true;
}

#include "moc_SidebarDelegate.cpp"
