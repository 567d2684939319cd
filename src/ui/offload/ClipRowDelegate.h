#pragma once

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
    QColor accent_;
};
