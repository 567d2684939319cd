#include "ui/design/SubviewLayout.h"

#include <QWidget>

#include <cmath>

SubviewLayout::SubviewLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

SubviewLayout::~SubviewLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int SubviewLayout::toPixels(double length)
{
    if (!std::isfinite(length))
        return length > 0 ? QWIDGETSIZE_MAX : 0;
    return static_cast<int>(std::clamp(std::ceil(length - 1e-9), 0.0, double(QWIDGETSIZE_MAX)));
}

SubviewLayout::Visible SubviewLayout::visible() const
{
    Visible visible;
    visible.items.reserve(size_t(items_.size()));
    for (QLayoutItem *item : items_)
        if (!item->isEmpty())
            visible.items.emplace_back(item);
    visible.pointers.reserve(visible.items.size());
    for (ItemSubview &item : visible.items)
        visible.pointers.push_back(&item);
    return visible;
}

void SubviewLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
    invalidate();
}

int SubviewLayout::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem *SubviewLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *SubviewLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem *item = items_.takeAt(index);
    invalidate();
    return item;
}

QSize SubviewLayout::sizeHint() const
{
    const Visible children = visible();
    const QSizeF size = sizeThatFits({}, children.pointers);
    return {toPixels(size.width()), toPixels(size.height())};
}

bool SubviewLayout::hasHeightForWidth() const
{
    return true;
}

int SubviewLayout::heightForWidth(int width) const
{
    const Visible children = visible();
    return toPixels(sizeThatFits({double(width), std::nullopt}, children.pointers).height());
}

void SubviewLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const Visible children = visible();
    placeSubviews(QRectF(rect), children.pointers);
}

#include "moc_SubviewLayout.cpp"
