#pragma once

#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "drivers/switcher/supersource/SuperSourceSnap.h"
#include "ui/supersource/SuperSourceMotion.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

// The interactive stage: the boxes drawn as on the read-only stage, selected with clicks, moved
// by dragging with snapping to the frame and to the other boxes, and the edited box resized by
// its corner handle. It owns no box data: every change goes out through a callback, and the box
// under the pointer is drawn from the canvas's own drag state until the gesture ends. Drags are
// measured from where they began, so the reported value never drifts however often the owner
// hands in new boxes.
class SuperSourceCanvas : public QWidget {
    Q_OBJECT
public:
    using Frame = SuperSourceBox::Frame;
    static constexpr double moveThreshold = 3;
    static constexpr double resizeThreshold = 1;

    struct Input {
        QList<SuperSourceBox> boxes;
        std::function<QString(std::optional<qint64>)> sourceName;
        std::optional<SuperSourceBorder> border;
        QSet<int> selection;
        std::optional<int> editing;
        bool showsGrid = true;
        bool showsSafeArea = true;
        bool snapping = true;
        bool editable = true;
        std::optional<SuperSourceStageAnimation> animation;
    };

    explicit SuperSourceCanvas(QWidget *parent = nullptr);

    void setInput(const Input &input);
    const Input &input() const { return input_; }
    const QList<SuperSourceSnap::Guide> &guides() const { return guides_; }
    // The box as drawn now: the owner's box with the position or size under the pointer.
    SuperSourceBox shown(int index) const;
    // Where box i is drawn, in widget coordinates; empty for a box that is off or absent.
    QRectF boxRect(int index) const;
    // The box whose resize handle is drawn (the edited box while the canvas is editable), and where.
    std::optional<int> handleBox() const;
    QRectF handleRect(int index) const;

    std::function<void(int index, qint64 x, qint64 y)> onMove;
    std::function<void(int index, qint64 size)> onResize;
    std::function<void(int index, bool additive)> onSelect;
    std::function<void(int index)> onDragSelect;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {480, 270}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Press {
        QPointF at;
        int index = -1;
        bool handle = false;
        bool additive = false;
        bool moved = false;
    };
    void applySnap(int index, qint64 &x, qint64 &y);
    int boxAt(const QPointF &point) const;
    bool isSelected(int index) const;
    void drawBox(QPainter &painter, int index) const;
    void drawChrome(QPainter &painter) const;
    void moveTo(const QPointF &total);
    void resizeTo(const QPointF &total);
    void endGesture(bool report);
    void refreshMotion();

    Input input_;
    SuperSourceMotion *motion_;
    std::optional<Press> press_;
    QHash<int, std::pair<qint64, qint64>> dragOrigin_;
    QHash<int, qint64> sizeOrigin_;
    QHash<int, std::pair<qint64, qint64>> live_;
    QHash<int, qint64> liveSize_;
    QList<SuperSourceSnap::Guide> guides_;
};
