#pragma once

#include "ui/sidebar/SidebarModel.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QUuid>

class PulseTicker;
class QVariantAnimation;

// Draws every kind of sidebar row with the design system's routines, and turns clicks on a
// row's own controls (carets, the offline count, the Devices menu, the add row, the notice,
// group and member rows) into signals. Device rows leave their clicks to the list's selection.
// It also knows what the keyboard presses on each row, and rings the control the keyboard is on.
class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Hit { none, caret, select, offline, devicesMenu, addDevice, notice };

    explicit SidebarDelegate(SidebarModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // What a point inside a row's rectangle lands on.
    Hit hitTest(const QRect &rowRect, const QModelIndex &index, const QPoint &at) const;

    // What Return or Space presses on a row: its own control, the Devices header's control the
    // keyboard is on, or for device rows the selection; none where the row has nothing to do.
    Hit keyHit(const QModelIndex &index) const;
    // The Devices header's controls as they show now, leading to trailing.
    QList<Hit> headerParts() const;
    Hit headerFocus() const;
    // Moves the keyboard one control along the header; false when there is none that way.
    bool stepHeaderFocus(int step);
    // Where the keyboard's ring goes on a row: the header control's own rectangle, else the row.
    QRectF focusRect(const QRect &rowRect, const QModelIndex &index) const;
    // Where a row's own control is drawn: a parent row's caret or one of the header's controls.
    QRectF controlRect(const QRect &rowRect, const QModelIndex &index, Hit part) const;

    // Turns the caret of a parent row over 0.15 s, or at once while motion is reduced.
    void turnCaret(const QUuid &id, bool opening);

    // The tooltip of the control under the pointer, falling back to the row's.
    QString helpAt(const QRect &rowRect, const QModelIndex &index, const QPoint &at) const;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void activated(const QModelIndex &index, SidebarDelegate::Hit hit);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    template <typename View>
    View withTurn(View view, const QUuid &id) const;
    // A device row's view with its connecting badge's pulse placed for now.
    SidebarModel::DeviceView withPulse(SidebarModel::DeviceView view, const QStyleOptionViewItem &option,
                                       bool reduceMotion) const;
    QRectF partRect(const QRectF &row, Hit part) const;
    // Whether the row already shows it is the one chosen, so the ring would only repeat it.
    bool drawsChosen(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    SidebarModel &model_;
    QHash<QUuid, QVariantAnimation *> turning_;
    // Made when a connecting badge is first drawn; it lives on the list's viewport.
    mutable QPointer<PulseTicker> pulse_;
    Hit headerFocus_ = Hit::none;
};
