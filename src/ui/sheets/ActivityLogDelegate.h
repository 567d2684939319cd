#pragma once

#include "ui/design/RowHeights.h"

#include <QStyledItemDelegate>
#include <QUuid>

struct ActivityLogEntry;

// Draws one activity-log entry: the kind's symbol, time, device, host and phase, the subject,
// the reason (in the fault colour for failures) and, when open, the detail. Only visible rows
// are measured and painted; the reason and detail of the row under the pointer or the keyboard
// are selectable texts laid over it.
class ActivityLogDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The row's selectable texts, opened by the list over the row the pointer or keyboard is on.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // One text of a row's header line and the box it is drawn in.
    struct HeaderPart {
        QRect box;
        QString text;
    };
    // The header line in a row's padded area: the time keeps its width and the phase's words
    // keep theirs at the trailing end; the device and the host share what is left before them and
    // are cut to it, so neither runs under the phase.
    struct HeaderLine {
        HeaderPart time;
        HeaderPart device;
        HeaderPart host;
        HeaderPart phase;
    };
    static HeaderLine headerLine(const QRect &area, const ActivityLogEntry &entry);

    static QString symbol(int kind);
    static QString detailLabel(int kind);
    static QString phaseWords(int phase);
    static QColor symbolColour(int kind);
    static QColor reasonColour(int kind, const QPalette &palette);

private:
    // Each entry's reason measured once per width, keyed by the entry.
    mutable RowHeights<QUuid> reasonHeights_;
};
