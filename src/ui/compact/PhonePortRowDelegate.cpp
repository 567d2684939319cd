/*
 * Gives the list view the size and the picture of each row, taking the row from the model and its
 * dimming and cross-fade from the motion object. Sizing measures the row without the side insets
 * and adds the spacing; painting cuts the same insets and spacing from the cell, so the drawn row
 * gets the height measured for it.
 */
#include "ui/compact/PhonePortRowDelegate.h"

#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneRowMotion.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"

#include <QAbstractItemView>
#include <QPainter>

#include <cmath>

namespace {
const PhonePortRowModel *modelOf(const QModelIndex &index)
{
    // Null for an invalid index or another model type; paint then draws nothing and sizeHint gives
    // an invalid size.
    return qobject_cast<const PhonePortRowModel *>(index.model());
}
} // namespace

PhonePortRowDelegate::PhonePortRowDelegate(const PhoneRowMotion &motion, QObject *parent)
    : QStyledItemDelegate(parent)
    , motion_(motion)
{ }

void PhonePortRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const auto *model = modelOf(index);
    if (!model)
        return;
    const QRectF rect =
        QRectF(option.rect).adjusted(sideInset, rowSpacing / 2.0, -sideInset, -rowSpacing / 2.0);
    const DesignEnv env = DesignEnv::current();
    const PhoneRowMotion::Look look = motion_.look(model->keyAt(index.row()));
    const int step = motion_.spinnerStep();
    if (look.before) {
        // The old look keeps to the row's new bounds (a refusal line it loses fades inside them).
        painter->save();
        painter->setClipRect(option.rect);
        look.before->paint(*painter, rect, env, look.opacity * (1 - look.progress), step);
        painter->restore();
        // With opacity 1 and progress 0.25 the old look is drawn at 0.75 and the new one over it
        // at 0.25.
        model->rowAt(index.row()).paint(*painter, rect, env, look.opacity * look.progress, step);
    } else {
        model->rowAt(index.row()).paint(*painter, rect, env, look.opacity, step);
    }
    if (FocusRing::shows(option))
        FocusRing::paint(*painter, QRectF(rect).adjusted(-2, -2, 2, 2), 12, env);
}

QSize PhonePortRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = modelOf(index);
    if (!model)
        return {};
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    const double height = model->rowAt(index.row()).heightFor(width - 2 * sideInset, nameHeights_);
    // Rounded up so that no fraction is cut off: a height of 57.2 takes 58, and 8 of spacing make
    // 66.
    return {width, int(std::ceil(height)) + rowSpacing};
}

#include "moc_PhonePortRowDelegate.cpp"
