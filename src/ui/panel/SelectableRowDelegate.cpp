/*
 * Paints and sizes the list's rows and turns mouse releases into model calls, with painting,
 * sizing and hit testing all using the same height calculation and its cache of measured titles.
 * The motion object supplies the hover and cross-fade state at paint time. doubleClick and
 * editorEvent share one flag: the first sets it and the second uses it up, so the release after a
 * double click does not count as a click.
 */
#include "ui/panel/SelectableRowDelegate.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/panel/ListRowMotion.h"
#include "ui/panel/PortListModel.h"
#include "ui/panel/PortListView.h"
#include "ui/panel/SelectableRow.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double listRowSpacing = 6;

} // namespace

SelectableRowDelegate::SelectableRowDelegate(PortListModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , model_(model)
    , motion_(new ListRowMotion(this))
{ }

bool SelectableRowDelegate::doubleClick(const QRect &item, const QPointF &at, int row)
{
    if (!rowRect(item, rowHeight(row, item.width())).contains(at))
        return false;
    // The release that ends a double click is not a third click.
    swallowRelease_ = true;
    model_.doubleClick(row);
    return true;
}

double SelectableRowDelegate::rowHeight(int row, double width) const
{
    // The cache key is the port's index, not the list position. paint has to use the same key to
    // share the measured title.
    return model_.row(row).height(width, titleHeights_, model_.ports().at(row).index);
}

QRectF SelectableRowDelegate::rowRect(const QRect &item)
{
    return rowRect(item, SelectableRow::height());
}

QRectF SelectableRowDelegate::rowRect(const QRect &item, double rowHeight)
{
    return {double(item.left()), double(item.top()), double(item.width()), rowHeight};
}

void SelectableRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const int key = model_.ports().at(index.row()).index;
    const DesignEnv env = DesignEnv::current();
    const SelectableRow shown = model_.row(index.row());
    const QRectF row = rowRect(option.rect, shown.height(option.rect.width(), titleHeights_, key));
    motion_->remember(key, shown);
    const ListRowMotion::Look look = motion_->look(key);
    if (look.before) {
        // The old look cross-fades into the new one as the spring moves.
        const double opacity = painter->opacity();
        painter->save();
        // At progress 0.25 on an opaque painter the old look is drawn at 0.75 and the new one at
        // 0.25. Multiplying by the painter's own opacity keeps a fade already set on it.
        painter->setOpacity(opacity * (1 - look.progress));
        look.before->paint(*painter, row, look.hover, env);
        painter->setOpacity(opacity * look.progress);
        shown.paint(*painter, row, look.hover, env);
        painter->restore();
    } else {
        shown.paint(*painter, row, look.hover, env);
    }
    const auto *list = qobject_cast<const PortListView *>(option.widget);
    if (option.state.testFlag(QStyle::State_HasFocus) && list && list->showsKeyboardRow()) {
        // Inside the pending border, so a staged row shows both.
        constexpr double inset = 3;
        // The radius shrinks with the inset, 11 - 3 = 8, so the ring's corners run parallel to the
        // row's.
        FocusRing::paint(*painter, row.adjusted(inset, inset, -inset, -inset),
                         SelectableRow::cornerRadius - inset, env);
    }
}

QSize SelectableRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The list asks before it has placed the row: the row is as wide as the list's viewport.
    const auto *list = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = list ? list->viewport()->width() : option.rect.width();
    // The gap is part of the item's height, and rounding up keeps the row from being clipped: 50.4
    // + 6 gives 57.
    const double height = rowHeight(index.row(), width) + listRowSpacing;
    return QSize(option.rect.width(), int(std::ceil(height)));
}

bool SelectableRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const SelectableRow shown = model_.row(index.row());
    const QRectF row = rowRect(option.rect, rowHeight(index.row(), option.rect.width()));
    if (!row.contains(mouse->position()))
        return true; // the gap between rows does nothing
    // Reading the flag also clears it, so later releases click again.
    if (std::exchange(swallowRelease_, false))
        return true;
    // united gives the rectangle around chip and badge, so on a row with a badge the whole chip
    // acts as the badge.
    if (shown.hasBadge &&
        SelectableRow::chipRect(row).united(SelectableRow::badgeRect(row)).contains(mouse->position()))
        model_.badgeClick(index.row());
    else
        model_.click(index.row());
    return true;
}

#include "moc_SelectableRowDelegate.cpp"
