#pragma once

#include <QStyledItemDelegate>

struct MappingRowLook;

// Paints one mapping row of the link editor as its controls look: the button number or switcher
// input, an arrow, the value field or menu, the past-the-last-button note, the source's name and
// the revert arrow of an adjusted row. Nothing is a widget until the row is edited.
class MappingRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int spacing = 8;
    static constexpr int gap = 4;
    static constexpr int revertSide = 24;

    struct Geometry {
        QRect number;
        QRect arrow;
        QRect from;
        QRect to;
        QRect note;
        QRect strayAgain; // the third line of a stacked stray row with a menu
        QRect revert;
    };

    explicit MappingRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the parts of a row drawn in `rect` sit; the row editor lays its controls out alike.
    static Geometry layout(const QRect &rect, const MappingRowLook &look);
    static int lineHeight();
    static int rowHeight(const MappingRowLook &look);
    static int numberColumnWidth();
    static int numberFieldWidth();
    static int menuWidth(bool buttonRow);
};
