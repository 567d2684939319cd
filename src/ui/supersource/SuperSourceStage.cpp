/*
 * Draws boxes given in fractions of the screen into any rectangle, either through the static
 * paint() or as a widget. In the widget, setDrawing() keeps the drawing and hands the boxes'
 * frames to the motion object as targets; each advance of the motion asks for a repaint, and
 * paintEvent() takes the frames from the motion rather than from the boxes. Mouse presses are
 * tested against those same moving frames, so a click lands on what is seen. A box's index in the
 * list gives its hue, its number and its place in the stack, so the list must keep disabled boxes
 * too.
 */
#include "ui/supersource/SuperSourceStage.h"

#include "ui/design/Contrast.h"
#include "ui/design/Font.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QPainterPath roundedStage(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, SuperSourceStage::cornerRadius, SuperSourceStage::cornerRadius);
    return path;
}

// A label font and its metrics, made once per size: labels are drawn on every animation frame.
struct LabelFont {
    QFont font;
    QFontMetricsF metrics;
};

// `pixelSize` is given for the default text size; the label grows with the text.
const LabelFont &labelFont(double pixelSize, QFont::Weight weight)
{
    static QHash<std::pair<int, int>, LabelFont> made;
    const double grown = TypeScale::shared().scaled(pixelSize);
    // Sizes are told apart by quarter pixels: 15.3 gives int(61.2) = 61, as does everything from
    // 15.25 up to 15.5, and these share the font made first. The scaled size is in the key, so a
    // change of text size finds or makes another entry.
    const std::pair<int, int> key{int(grown * 4), int(weight)};
    auto found = made.find(key);
    if (found == made.end()) {
        const QFont font = Font::system(grown, weight);
        found = made.insert(key, LabelFont{font, QFontMetricsF(font)});
    }
    return *found;
}

} // namespace

QColor SuperSourceStage::hue(int index)
{
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 gives 3, and 5 gives 1.
    return SystemColors::current(hues[size_t(((index % 4) + 4) % 4)]);
}

SuperSourceStage::SuperSourceStage(QWidget *parent)
    : QWidget(parent)
    , motion_(new SuperSourceMotion(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(spokenDescription(drawing_));
    // update() has several overloads; qOverload<> picks the one without arguments.
    connect(motion_, &SuperSourceMotion::advanced, this, qOverload<>(&QWidget::update));
}

// Turns fractions of the stage into painter coordinates. A frame at 0.25, 0.25 with size 0.5 by
// 0.5 in a 320 by 180 rectangle at the origin becomes 80, 45 with size 160 by 90.
QRectF SuperSourceStage::placed(const Frame &frame, const QRectF &rect)
{
    return {rect.x() + frame.x * rect.width(), rect.y() + frame.y * rect.height(), frame.width * rect.width(),
            frame.height * rect.height()};
}

// Tests the box, grown by 3 on each side, against a square of the corner radius in each corner.
// With a stage at the origin, a box at 9, 9 grows to start at 6, 6 and overlaps the 7 by 7 square;
// one at 10, 10 starts at 7, 7 and only meets its edge, which does not count.
bool SuperSourceStage::reachesCorner(const QRectF &box, const QRectF &rect)
{
    // Room for outlines drawn just outside the box.
    const QRectF reach = box.adjusted(-3, -3, 3, 3);
    const double r = cornerRadius;
    for (const QRectF &corner :
         {QRectF(rect.left(), rect.top(), r, r), QRectF(rect.right() - r, rect.top(), r, r),
          QRectF(rect.left(), rect.bottom() - r, r, r), QRectF(rect.right() - r, rect.bottom() - r, r, r)}) {
        if (reach.intersects(corner))
            return true;
    }
    return false;
}

void SuperSourceStage::paintBackdrop(QPainter &painter, const QRectF &rect)
{
    painter.fillPath(roundedStage(rect), Qt::black);
}

void SuperSourceStage::paintOutline(QPainter &painter, const QRectF &rect)
{
    // paint() still has its clip on the boxes set at this point; it would cut into the soft edge
    // of the outline.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    // A pen 1 wide is centred on its path, so half a pixel inwards keeps the whole line inside the
    // rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void SuperSourceStage::paintBorder(QPainter &painter, const QRectF &box, const SuperSourceBorder &border,
                                   double stageWidth)
{
    if (!border.enabled)
        return;
    // Hue is held in tenths of a degree, saturation and luma in thousandths: a hue of 1200 is 120
    // degrees, or 0.333 of the circle. The clamps keep values beyond the scale within the 0 to 1
    // that fromHsvF accepts.
    const QColor colour = QColor::fromHsvF(float(std::clamp(double(border.hue) / 10 / 360, 0.0, 1.0)),
                                           float(std::clamp(double(border.saturation) / 1000, 0.0, 1.0)),
                                           float(std::clamp(double(border.luma) / 1000, 0.0, 1.0)));
    // Border widths are counted in units of which 3200 span the stage, so the border keeps its
    // proportion at any size: a width of 100 is 10 pixels on a stage 320 wide. A width above zero
    // is drawn at least 1 pixel wide, so that it does not vanish on small stages.
    const double scale = stageWidth / 3200;
    painter.setBrush(Qt::NoBrush);
    if (border.outerWidth > 0) {
        const double lo = std::max(double(border.outerWidth) * scale, 1.0);
        painter.setPen(QPen(colour, lo));
        // The pen is centred on the path, so moving the path out by half the pen puts the whole
        // stroke outside the box. The inner stroke below is moved in by half for the same reason,
        // and the two meet at the box's edge.
        painter.drawRect(box.adjusted(-lo / 2, -lo / 2, lo / 2, lo / 2));
    }
    if (border.innerWidth > 0) {
        const double li = std::max(double(border.innerWidth) * scale, 1.0);
        painter.setPen(QPen(colour, li));
        painter.drawRect(box.adjusted(li / 2, li / 2, -li / 2, -li / 2));
    }
}

void SuperSourceStage::paintLabel(QPainter &painter, const QRectF &box, const QColor &fill,
                                  const QString &number, double numberSize,
                                  const std::optional<QString> &name)
{
    const LabelFont &numberLabel = labelFont(numberSize, QFont::Bold);
    const LabelFont &nameLabel = labelFont(9, QFont::Normal);
    const QFont &numberFont = numberLabel.font;
    const QFont &nameFont = nameLabel.font;
    const QFontMetricsF &numberMetrics = numberLabel.metrics;
    const QFontMetricsF &nameMetrics = nameLabel.metrics;
    // Number and name are centred as one block, with 1 pixel between them when there is a name.
    const double height = numberMetrics.height() + (name ? 1 + nameMetrics.height() : 0);
    double top = box.center().y() - height / 2;
    // Thin small type draws few pixels in its full white: the plate leaves room for that.
    const QColor plate = Contrast::fillUnder(Qt::white, Qt::transparent, fill, Contrast::text * 1.4);
    // Draws one centred line and moves `top` past it, so the calls must come in reading order. The
    // plate is 6 wider than the text but never wider than the line: in a box 60 wide the line is
    // 56, and a text of 20 gets a plate of 26.
    const auto draw = [&](const QFont &font, const QString &text, double lineHeight) {
        const QRectF line(box.left() + 2, top, std::max(box.width() - 4, 0.0), lineHeight);
        const double wide = std::min(QFontMetricsF(font).horizontalAdvance(text) + 6, line.width());
        const QRectF behind(line.center().x() - wide / 2, line.top(), wide, line.height());
        painter.fillRect(behind, plate);
        painter.setFont(font);
        // A translucent black copy half a pixel lower lies under the white text and gives it an
        // edge.
        painter.setPen(QColor(0, 0, 0, 140));
        painter.drawText(line.translated(0, 0.5), Qt::AlignCenter, text);
        painter.setPen(Qt::white);
        painter.drawText(line, Qt::AlignCenter, text);
        top += lineHeight + 1;
    };
    draw(numberFont, number, numberMetrics.height());
    if (name) {
        const double room = std::max(box.width() - 4, 0.0);
        draw(nameFont,
             nameMetrics.horizontalAdvance(*name) <= room
                 ? *name
                 : nameMetrics.elidedText(*name, Qt::ElideMiddle, room),
             nameMetrics.height());
    }
}

void SuperSourceStage::paint(QPainter &painter, const QRectF &rect, const Drawing &drawing,
                             const std::function<Frame(int)> &frameOf)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(painter, rect);
    QList<QRectF> placements(drawing.boxes.size());
    bool cornered = false;
    // A first pass places all the boxes, because the clip has to be chosen before the first one is
    // painted. Disabled boxes are placed too, to keep the indexes in step, but they have no say in
    // the clip.
    for (qsizetype i = 0; i < drawing.boxes.size(); ++i) {
        placements[i] = placed(frameOf ? frameOf(int(i)) : drawing.boxes[i].normalizedFrame(), rect);
        cornered = cornered || (drawing.boxes[i].enabled && reachesCorner(placements[i], rect));
    }
    // The rounded clip is dear to set up, so it is set once for all boxes; it differs from the
    // rectangle only in the corners, which only a box that reaches them touches.
    if (cornered)
        painter.setClipPath(roundedStage(rect));
    else
        painter.setClipRect(rect);
    const double n = drawing.detail == Detail::thumbnail ? 11 : 15;
    // From last to first, so that box 1 is painted last and lies on top.
    for (qsizetype i = drawing.boxes.size() - 1; i >= 0; --i) {
        const SuperSourceBox &box = drawing.boxes[i];
        if (!box.enabled)
            continue;
        const QRectF &r = placements[i];
        painter.fillRect(r, hue(int(i)));
        if (drawing.border)
            paintBorder(painter, r, *drawing.border, rect.width());
        // A box too small for its number gets no label: 17.6 by 15.4 is the least for a thumbnail,
        // 24 by 21 for a full stage. A name needs the full detail and a box of at least 54 by 42
        // as well.
        if (r.width() >= 1.6 * n && r.height() >= 1.4 * n) {
            std::optional<QString> name;
            if (drawing.detail == Detail::full && drawing.sourceName && r.height() >= 42 && r.width() >= 54)
                name = drawing.sourceName(box.source);
            paintLabel(painter, r, hue(int(i)), QString::number(i + 1), n, name);
        }
        // An empty selection equals no index. The mark is painted with its own box, so boxes
        // nearer the top can cover it.
        if (drawing.selected == i) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawRect(r.adjusted(-1, -1, 1, 1));
        }
    }
    paintOutline(painter, rect);
    painter.restore();
}

// Lists the enabled boxes in words for screen readers. Numbers come from the place in the list, so
// with box 1 off the text begins with box 2, in agreement with the painted numbers.
QString SuperSourceStage::spokenDescription(const Drawing &drawing)
{
    QStringList parts;
    for (qsizetype i = 0; i < drawing.boxes.size(); ++i) {
        const SuperSourceBox &box = drawing.boxes[i];
        if (!box.enabled)
            continue;
        const QString name = drawing.sourceName ? drawing.sourceName(box.source) : tr("box");
        parts.append(tr("Box %1, %2").arg(i + 1).arg(name));
    }
    return parts.isEmpty() ? tr("No boxes on") : parts.join(QStringLiteral(", "));
}

void SuperSourceStage::setDrawing(const Drawing &drawing,
                                  const std::optional<SuperSourceStageAnimation> &animation)
{
    drawing_ = drawing;
    // Disabled boxes get a target as well: paintEvent() and mousePressEvent() ask the motion for
    // frames by the box's index.
    QList<Frame> targets;
    targets.reserve(drawing.boxes.size());
    for (const SuperSourceBox &box : drawing.boxes)
        targets.append(box.normalizedFrame());
    motion_->setTargets(targets, animation);
    const QString spoken = spokenDescription(drawing_);
    if (spoken != accessibleName())
        setAccessibleName(spoken);
    // Names, border or selection may have changed without any frame moving, so the repaint is not
    // left to the motion.
    update();
}

void SuperSourceStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), drawing_, [this](int i) { return motion_->frame(i); });
}

void SuperSourceStage::mousePressEvent(QMouseEvent *event)
{
    // A click that no box takes belongs to whoever holds the stage (it makes it the target).
    for (qsizetype i = 0; i < drawing_.boxes.size(); ++i) {
        // From first to last, the reverse of the painting order, so where boxes overlap the
        // topmost one takes the click. Disabled boxes are not seen and let it through.
        if (!drawing_.boxes[i].enabled)
            continue;
        if (onSelect && placed(motion_->frame(int(i)), QRectF(rect())).contains(event->position())) {
            onSelect(int(i));
            event->accept();
            return;
        }
    }
    event->ignore();
}

#include "moc_SuperSourceStage.cpp"
