/*
 * Paints one segment and turns clicks and arrow keys into calls on the control it belongs to,
 * which holds the selection. A click goes to pick, Left and Right go to step, and the segment
 * changes no state of its own. Painting reads the outcome back: isChecked picks the fill and the
 * ink, and the control's current index decides whether the divider on the left is drawn. The size
 * comes from title and symbol, widened to the control's uniform width.
 */
#include "ui/design/VTSegmentButton.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/VTSegment.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padX = 10;
constexpr int symbolGap = 4;
constexpr double outerRadius = 6;
constexpr double pillInset = 2;
// Under the focus ring the fill draws back, so the ring shows apart from it.
constexpr double focusedPillInset = 4;

} // namespace

VTSegmentButton::VTSegmentButton(VTSegment &control, int index)
    : QAbstractButton(&control)
    , control_(control)
    , index_(index)
{
    // Checkable so that isChecked can carry the selection; the empty nextCheckState keeps a click
    // from toggling it.
    setCheckable(true);
    // Hover repaints the segment as the pointer enters and leaves, which the tint in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { control_.pick(index_); });
}

QSize VTSegmentButton::naturalSize() const
{
    const QFontMetrics metrics(font());
    // A title 40 wide with a symbol 16 wide needs 40 + 20 + 16 + 4 = 80; a symbol alone adds no
    // gap.
    int width = metrics.horizontalAdvance(text()) + 2 * padX;
    if (!icon().isNull())
        width += iconSize().width() + (text().isEmpty() ? 0 : symbolGap);
    return {width, std::max(metrics.height() + 10, 24)};
}

QSize VTSegmentButton::sizeHint() const
{
    const QSize natural = naturalSize();
    // A uniform width of 0 loses to the natural width, so each segment then fits its own title.
    return {std::max(natural.width(), control_.uniformWidth()), natural.height()};
}

void VTSegmentButton::keyPressEvent(QKeyEvent *event)
{
    const bool reversed = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // In a right-to-left layout the direction flips: Right gives true != true, hence -1.
        control_.step(index_, (event->key() == Qt::Key_Right) != reversed ? 1 : -1);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and down belong to what holds the control (a list, a page that scrolls).
        event->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void VTSegmentButton::paintEvent(QPaintEvent *)
{
    const DesignEnv env = DesignEnv::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const bool selected = isChecked();
    // The control's whole shape, of which this segment shows its own stretch.
    const QRectF whole = QRectF(-x(), 0, control_.width(), height()).adjusted(0.5, 0.5, -0.5, -0.5);
    // At x 60 in a control 180 wide the shape starts near -60, and the widget's clip keeps only
    // this segment's part, so round corners appear at the control's ends alone.
    QPainterPath shape;
    shape.addRoundedRect(whole, outerRadius, outerRadius);
    painter.fillPath(shape, env.color(SystemColor::controlBackground));
    if (!selected && (isDown() || underMouse()))
        painter.fillPath(shape, env.color(SystemColor::label, isDown() ? 0.12 : 0.06));
    painter.strokePath(shape, QPen(env.color(SystemColor::tertiaryLabel), 1));
    // With none selected, current is -1 and this holds for segment 0, which draws no divider
    // anyway.
    const bool leftSelected = control_.current() == index_ - 1;
    if (index_ > 0 && !selected && !leftSelected) {
        painter.setPen(QPen(env.color(SystemColor::separator), 1));
        painter.drawLine(QPointF(0.5, 6), QPointF(0.5, height() - 6));
    }
    const QColor white = env.color(SystemColor::white);
    const double inset = hasFocus() ? focusedPillInset : pillInset;
    const QRectF own = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Less inset, rounder corners: 6 - 2 = 4 at rest, 6 - 4 = 2 with focus, so the pill stays
    // concentric with the outline.
    const double pillRadius = outerRadius - inset;
    if (selected) {
        QPainterPath pill;
        pill.addRoundedRect(own, pillRadius, pillRadius);
        // The accent deepened until the white title reads on it.
        painter.fillPath(pill, Contrast::readableFill(env.color(SystemColor::accent), white, Contrast::text));
    }
    paintContent(painter, selected ? white : env.color(SystemColor::label));
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), outerRadius, env);
}

void VTSegmentButton::paintContent(QPainter &painter, const QColor &ink) const
{
    const QFontMetrics metrics(font());
    const bool symbol = !icon().isNull();
    const QSize symbolSize = symbol ? iconSize() : QSize();
    const int gap = symbol && !text().isEmpty() ? symbolGap : 0;
    const int room = width() - 2 * padX - symbolSize.width() - gap;
    // A segment narrower than its padding and symbol would give a negative room, hence the floor
    // of 0.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0, room));
    // Measured on the elided title, so what is really drawn gets centred: 80 wide with 60 used
    // starts at 10.
    const int used = symbolSize.width() + gap + metrics.horizontalAdvance(shown);
    int left = (width() - used) / 2;
    if (symbol) {
        // The symbol takes the title's ink whatever tint its icon carries.
        QPixmap glyph = icon().pixmap(symbolSize, devicePixelRatioF());
        QPainter tint(&glyph);
        // SourceIn keeps the glyph's alpha and replaces its colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(glyph.rect(), ink);
        tint.end();
        painter.drawPixmap(left, (height() - symbolSize.height()) / 2, glyph);
        left += symbolSize.width() + gap;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

#include "moc_VTSegmentButton.cpp"
