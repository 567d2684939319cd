#include "ui/compact/PhonePortRowDelegate.h"

#include "ui/compact/PhonePortRowModel.h"
#include "ui/design/DesignEnv.h"

#include <QAbstractItemView>
#include <QPainter>

#include <cmath>

namespace {
const PhonePortRowModel *modelOf(const QModelIndex &index)
{
    return qobject_cast<const PhonePortRowModel *>(index.model());
}
} // namespace

void PhonePortRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const auto *model = modelOf(index);
    if (!model)
        return;
    const QRectF rect =
        QRectF(option.rect).adjusted(sideInset, rowSpacing / 2.0, -sideInset, -rowSpacing / 2.0);
    model->rowAt(index.row()).paint(*painter, rect, DesignEnv::current(), index.row() == pressedRow_);
    if (option.state & QStyle::State_HasFocus) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(DesignEnv::current().color(SystemColor::accent, 0.6), 2));
        painter->drawRoundedRect(rect.adjusted(-1, -1, 1, 1), 11, 11);
        painter->restore();
    }
}

QSize PhonePortRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = modelOf(index);
    if (!model)
        return {};
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    const double height = model->rowAt(index.row()).heightFor(width - 2 * sideInset);
    return {width, int(std::ceil(height)) + rowSpacing};
}
