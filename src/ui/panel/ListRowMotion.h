#pragma once

#include "ui/design/RowMotion.h"
#include "ui/panel/SelectableRow.h"

// The moving parts of a list pane's rows, keyed by port: a row that becomes current or staged
// (or stops being so) springs from its old look to the new one, the two cross-fading, and the
// hover ground eases in and out over 0.12 s. Under reduce motion every change shows at once.
class ListRowMotion : public RowMotionOf<SelectableRow> {
    Q_OBJECT
public:
    static constexpr double springResponse = 0.5;
    static constexpr double springDamping = 0.85;
    static constexpr int hoverMs = 120;

    explicit ListRowMotion(QObject *parent = nullptr);

    // The look a row was last drawn with; a later change of its marks springs from it.
    void remember(int key, const SelectableRow &row);
    // Compares the rows in sight with their last drawn look, starts the spring of each whose
    // marks changed, and forgets rows out of sight (they come back without a spring).
    void compare(const QHash<int, SelectableRow> &shown);
    // The row under the pointer, or −1: the old one's ground fades out, the new one's in.
    void setHovered(int key) { setMarked(key); }

    // How to draw a row now: its old look (none once settled) under the new one at `progress`,
    // and the hover ground at `hover` (0 to 1).
    struct Look {
        const SelectableRow *before = nullptr;
        double progress = 1;
        double hover = 0;
    };
    Look look(int key) const;

private:
    QHash<int, SelectableRow> drawn_;
};
