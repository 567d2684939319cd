#pragma once

#include <QStyledItemDelegate>

// Draws one activity-log entry: the kind's symbol, time, device, host and phase, the subject,
// the reason (in the fault colour for failures) and, when open, the detail. Only visible rows
// are measured and painted.
class ActivityLogDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QString symbol(int kind);
    static QString detailLabel(int kind);
    static QString phaseWords(int phase);
};
