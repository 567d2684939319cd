#pragma once

#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "ui/design/SystemColor.h"
#include "ui/supersource/SuperSourceMotion.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QPainter;

// The read-only drawing of one SuperSource: the enabled boxes in their colours over a black
// 16:9 screen, box 1 on top, with numbers, source names, the border and a selection mark. The
// static routine draws the same picture for library tiles and previews.
class SuperSourceStage : public QWidget {
    Q_OBJECT
public:
    enum class Detail { thumbnail, full };
    using Frame = SuperSourceBox::Frame;
    using SourceName = std::function<QString(std::optional<qint64>)>;

    struct Drawing {
        QList<SuperSourceBox> boxes;
        Detail detail = Detail::full;
        SourceName sourceName; // none: no names
        std::optional<int> selected;
        std::optional<SuperSourceBorder> border;
    };

    // Box i takes hues[i mod 4] in every view of the workspace.
    static constexpr std::array<SystemColor, 4> hues{SystemColor::blue, SystemColor::green,
                                                     SystemColor::purple, SystemColor::orange};
    static QColor hue(int index);
    static constexpr double cornerRadius = 7;

    explicit SuperSourceStage(QWidget *parent = nullptr);

    // The picture in `rect`; `frameOf` gives each box's drawn frame (animated), else its own.
    static void paint(QPainter &painter, const QRectF &rect, const Drawing &drawing,
                      const std::function<Frame(int)> &frameOf = {});
    static QString spokenDescription(const Drawing &drawing);

    // Pieces the canvas shares.
    static void paintBackdrop(QPainter &painter, const QRectF &rect);
    static void paintOutline(QPainter &painter, const QRectF &rect);
    static void paintBorder(QPainter &painter, const QRectF &box, const SuperSourceBorder &border,
                            double stageWidth);
    // The box's number (and source name) in white on a plate of the box's hue deepened just enough
    // for white words to read on it: `fill` is the box's own fill.
    static void paintLabel(QPainter &painter, const QRectF &box, const QColor &fill, const QString &number,
                           double numberSize, const std::optional<QString> &name);
    static QRectF placed(const Frame &frame, const QRectF &rect);
    // Whether a box (with its outlines) reaches into a rounded corner of the stage, where it must
    // be clipped to the rounded shape rather than the cheaper rectangle.
    static bool reachesCorner(const QRectF &box, const QRectF &rect);

    void setDrawing(const Drawing &drawing, const std::optional<SuperSourceStageAnimation> &animation);
    const Drawing &drawing() const { return drawing_; }
    std::function<void(int index)> onSelect;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Drawing drawing_;
    SuperSourceMotion *motion_;
};
