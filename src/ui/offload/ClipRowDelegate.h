#pragma once

#include "ui/design/RowHeights.h"

#include <QColor>
#include <QStyledItemDelegate>

namespace HyperDeckTransferConfig {
struct ClipRow;
}

// Paints one clip of the open deck: tick, state mark, name, recording time and size, then the
// detail lines of a clip being copied, read back, resumed, landed under another name or failed.
class ClipRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ClipRowDelegate(QObject *parent = nullptr);

    // The offload device's colour, for ticks and the copying mark.
    void setAccent(const QColor &accent) { accent_ = accent; }
    QColor accent() const { return accent_; }
    // The detail lines a row shows, in order.
    static QStringList detailLines(const HyperDeckTransferConfig::ClipRow &row, bool checkingKnown);
    // The row's height at a width of the list; its detail lines wrap to that width (at no width
    // each is counted as one line).
    static int rowHeight(const HyperDeckTransferConfig::ClipRow &row, bool checkingKnown, int width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The detail lines' height at a width, and the rest of the row around them.
    static int detailsHeight(const HyperDeckTransferConfig::ClipRow &row, bool checkingKnown, int width);
    static int heightAround(const HyperDeckTransferConfig::ClipRow &row, bool checkingKnown, int details);

    QColor accent_;
    // Each clip's detail lines measured once per text and width, keyed by its path on the deck.
    mutable RowHeights<QString> detailHeights_;
};
