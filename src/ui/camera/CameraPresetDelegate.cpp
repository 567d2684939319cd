#include "ui/camera/CameraPresetDelegate.h"

#include "ui/camera/CameraPresetModel.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

QRect CameraPresetDelegate::menuRect(const QRect &row)
{
    return {row.right() - 30, row.top() + (row.height() - 24) / 2, 24, 24};
}

QSize CameraPresetDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return cell_;
}

void CameraPresetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const DesignEnv env = DesignEnv::current();
    const bool active = index.data(CameraPresetModel::activeRole).toBool();
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter->setOpacity(0.45);
    // The cell holds the gap to the next column and row.
    const QRect row = option.rect.adjusted(0, 0, -gap, -gap);
    const QRectF box = QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter->fillPath(shape, env.color(SystemColor::quaternaryLabel, 0.35 * 0.6));
    painter->setPen(
        QPen(active ? env.color(SystemColor::accent, 0.6) : env.color(SystemColor::separator, 0.7), 1));
    painter->drawPath(shape);
    if (FocusRing::shows(option))
        FocusRing::paint(*painter, box, 8, env);
    const QRectF badge(box.left() + 8, box.center().y() - 12, 24, 24);
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? env.color(SystemColor::accent)
                             : env.color(SystemColor::quaternaryLabel, 0.35));
    painter->drawEllipse(badge);
    QFont digits = Font::vtNumeric();
    digits.setPixelSize(Font::scaled(11).pixelSize());
    digits.setWeight(QFont::Bold);
    painter->setFont(digits);
    painter->setPen(active ? QColor(Qt::white) : env.color(SystemColor::tertiaryLabel));
    painter->drawText(badge, Qt::AlignCenter, QString::number(index.data(CameraPresetModel::idRole).toInt()));
    const QRect menu = menuRect(row);
    SymbolIcon::paint(*painter, QRectF(menu).adjusted(4, 4, -4, -4), QStringLiteral("ellipsis"),
                      env.color(SystemColor::tertiaryLabel));
    painter->setFont(Font::vtBodyEmphasis());
    painter->setPen(env.color(SystemColor::label));
    const QRectF name(badge.right() + 8, box.top(), menu.left() - 8 - (badge.right() + 8), box.height());
    painter->drawText(
        name, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, int(name.width())));
    painter->restore();
}

#include "moc_CameraPresetDelegate.cpp"
