#pragma once

#include "ui/panel/SelectableRow.h"

#include <QAbstractAnimation>
#include <QHash>
#include <QList>

// The moving parts of a list pane's rows, keyed by port: a row that becomes current or staged
// (or stops being so) springs from its old look to the new one, the two cross-fading, and the
// hover ground eases in and out over 0.12 s. Under reduce motion every change shows at once. One
// animation drives every row, so a burst of changes costs no more than the rows on screen.
class ListRowMotion : public QAbstractAnimation {
    Q_OBJECT
public:
    static constexpr double springResponse = 0.5;
    static constexpr double springDamping = 0.85;
    static constexpr int hoverMs = 120;

    explicit ListRowMotion(QObject *parent = nullptr);

    int duration() const override { return -1; }

    // The look a row was last drawn with; a later change of its marks springs from it.
    void remember(int key, const SelectableRow &row);
    // Compares the rows in sight with their last drawn look, starts the spring of each whose
    // marks changed, and forgets rows out of sight (they come back without a spring).
    void compare(const QHash<int, SelectableRow> &shown);
    // The row under the pointer, or −1: the old one's ground fades out, the new one's in.
    void setHovered(int key);
    int hovered() const { return hovered_; }

    // How to draw a row now: its old look (none once settled) under the new one at `progress`,
    // and the hover ground at `hover` (0 to 1).
    struct Look {
        const SelectableRow *before = nullptr;
        double progress = 1;
        double hover = 0;
    };
    Look look(int key) const;
    bool isSettling(int key) const { return springs_.contains(key); }

Q_SIGNALS:
    // Rows whose drawing moved on this frame (their last frame included).
    void frame(const QList<int> &keys);

protected:
    void updateCurrentTime(int ms) override;

private:
    struct Spring {
        SelectableRow before;
        int start;
    };
    struct Fade {
        double from;
        double to;
        int start;
    };

    int now() const;
    void run();
    double hoverAmount(int key) const;

    QHash<int, SelectableRow> drawn_;
    QHash<int, Spring> springs_;
    QHash<int, Fade> fades_;
    int hovered_ = -1;
};
