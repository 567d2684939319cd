#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

class QVariantAnimation;

class SidebarModel;

// Draws every kind of sidebar row with the design system's routines, and turns clicks on a
// row's own controls (carets, the offline count, the Devices menu, the add row, the notice,
// group and member rows) into signals. Device rows leave their clicks to the list's selection.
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

    // Turns the caret of a parent row over 0.15 s, or at once while motion is reduced.
    void turnCaret(const QUuid &id, bool opening);

    // The tooltip of the control under the pointer, falling back to the row's.
    QString helpAt(const QRect &rowRect, const QModelIndex &index, const QPoint &at) const;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void activated(const QModelIndex &index, SidebarDelegate::Hit hit, const QPoint &globalAt);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    template <typename View>
    View withTurn(View view, const QUuid &id) const;

    SidebarModel &model_;
    QHash<QUuid, QVariantAnimation *> turning_;
};
