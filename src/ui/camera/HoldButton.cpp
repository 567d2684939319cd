/*
 * Draws a press-and-hold button and turns mouse and Space input into one held press. Input
 * handlers go through `start` and `finish`, the two places that change `held_` and `by_` and emit
 * `began` and `ended`. `by_` remembers which input opened the press, so the release of the other
 * input cannot close it. Losing the window's activation, being hidden or being disabled goes
 * through `cancel`, as does losing keyboard focus during a Space press. Painting reads the look,
 * the dimmed flag and the enabled state, and plays no part in the press logic.
 */
#include "ui/camera/HoldButton.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolGlyph.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// One element with the button's name and a press action, whatever it paints.
class HoldButtonAccessible : public QAccessibleWidget {
public:
    explicit HoldButtonAccessible(HoldButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }
    QStringList actionNames() const override { return {pressAction()}; }
    // The action bypasses `start` and `finish`: it emits one signal and leaves `held_` alone, so
    // no `began` or `ended` comes from it. The enabled test is needed because an assistive tool
    // can ask for an action without any input event reaching the widget.
    void doAction(const QString &name) override
    {
        if (name == pressAction() && widget()->isEnabled())
            Q_EMIT static_cast<HoldButton *>(widget())->accessibilityPressed();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// Qt offers the factory class names of many objects, so it answers for this class name alone and
// returns null for the rest, which lets other factories try. The name must match the class's
// meta-object name, or the button falls back to Qt's generic interface.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("HoldButton") && object && object->isWidgetType())
        return new HoldButtonAccessible(static_cast<HoldButton *>(object));
    return nullptr;
}

} // namespace

HoldButton::HoldButton(Look look, const QString &symbol, const QString &title, QWidget *parent)
    : QWidget(parent)
    , look_(look)
    , symbol_(symbol)
    , title_(title)
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first button and not again for later ones. The comma expression is there to give the void
    // call a value to store.
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    if (look == Look::rocker || look == Look::focusRocker)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Dimming changes the painting alone; a dimmed button still accepts presses unless it is also
// disabled.
void HoldButton::setDimmed(bool dimmed)
{
    if (dimmed_ == dimmed)
        return;
    dimmed_ = dimmed;
    update();
}

QSize HoldButton::sizeHint() const
{
    switch (look_) {
    case Look::pad:
    case Look::stop:
        return {62, 52};
    case Look::rocker:
        return {120, QFontMetrics(Font::scaled(11, QFont::Bold)).height() + 28};
    case Look::focusRocker:
        // Symbol 13, gap 3, one text line and 20 of padding. The painting uses the same 13 and 3,
        // so change them together.
        return {80, 13 + 3 + QFontMetrics(Font::scaled(10, QFont::Bold)).height() + 20};
    }
    return {62, 52};
}

QSize HoldButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // The rockers expand with their row and may shrink to 60 wide, but their height stays that of
    // the hint so the text is not squeezed. The other looks have one fixed size.
    return look_ == Look::rocker || look_ == Look::focusRocker ? QSize(60, hint.height()) : hint;
}

void HoldButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dimmed wins over disabled: a button that is both is drawn at 0.35, not 0.45.
    const double shown = dimmed_ ? 0.35 : isEnabled() ? 1.0 : 0.45;
    painter.setOpacity(shown);
    const bool stop = look_ == Look::stop;
    const QColor fault = SystemColors::current(VTColor::fault);
    const QColor fill = stop ? VTColor::withAlpha(fault, 0.14)
                             : VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35);
    const QColor border = stop ? VTColor::withAlpha(fault, 0.5)
                               : VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7);
    QColor tint = Contrast::readableOn(stop ? fault : SystemColors::current(SystemColor::accent), fill);
    // The half-pixel inset centres the 1-wide border on pixel centres, which keeps it crisp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10, DesignEnv::current());
    // The face fades with the button; its title steps back only as far as it can still be read.
    if (shown < 1) {
        // The ink is worked out against the colour the faded face really has. For a dimmed stop
        // button the fill's alpha is 0.14 × 0.35 = 0.049, laid over the window background. Opacity
        // then returns to 1, because the ink already carries the fade and would otherwise be faded
        // twice.
        const QColor ground = SystemColors::current(SystemColor::windowBackground);
        tint = Contrast::unavailableInk(
            tint, Contrast::over(VTColor::withAlpha(fill, fill.alphaF() * shown), ground));
        painter.setOpacity(1);
    }
    painter.setPen(tint);
    switch (look_) {
    case Look::pad:
    case Look::stop: {
        const double side = stop ? 17 : 20;
        const QRectF area(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        // The pad's eight arrows are drawn at their true angles, diagonals included.
        if (SymbolGlyph::has(symbol_))
            SymbolGlyph::paint(painter, area, symbol_, tint);
        else
            SymbolIcon::paint(painter, area, symbol_, tint);
        break;
    }
    case Look::rocker: {
        const QFont font = Font::scaled(11, QFont::Bold);
        const QFontMetricsF metrics(font);
        const double symbol = 14;
        // Symbol, gap and title are centred as one group: a title 60 wide gives 14 + 8 + 60 = 82,
        // so the symbol starts 41 left of centre and the title 22 after it.
        const double total = symbol + 8 + metrics.horizontalAdvance(title_);
        const double x = box.center().x() - total / 2;
        SymbolIcon::paint(painter, QRectF(x, box.center().y() - symbol / 2, symbol, symbol), symbol_, tint);
        painter.setFont(font);
        painter.drawText(QRectF(x + symbol + 8, box.top(), total, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, title_);
        break;
    }
    case Look::focusRocker: {
        const QFont font = Font::scaled(10, QFont::Bold);
        const double textHeight = QFontMetricsF(font).height();
        const double top = box.center().y() - (13 + 3 + textHeight) / 2;
        SymbolIcon::paint(painter, QRectF(box.center().x() - 6.5, top, 13, 13), symbol_, tint);
        painter.setFont(font);
        painter.drawText(QRectF(box.left(), top + 16, box.width(), textHeight), Qt::AlignCenter, title_);
        break;
    }
    }
}

// A second input during a hold changes nothing: with the mouse down, pressing Space returns here,
// `by_` stays `mouse`, and releasing Space does not end the press.
void HoldButton::start(By by)
{
    if (held_ || !isEnabled())
        return;
    held_ = true;
    by_ = by;
    Q_EMIT began();
}

void HoldButton::finish(bool completed, bool clicked)
{
    if (!held_)
        return;
    // The state is cleared before the signal goes out, so a slot that asks `isHeld` or calls
    // `cancel` finds the press already over and cannot cause a second `ended`.
    held_ = false;
    by_ = By::none;
    Q_EMIT ended(completed, clicked);
}

void HoldButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    start(By::mouse);
}

void HoldButton::mouseReleaseEvent(QMouseEvent *event)
{
    // After a cancelled press `by_` is `none`, so the late release of the mouse button stops here.
    if (event->button() != Qt::LeftButton || by_ != By::mouse) {
        event->ignore();
        return;
    }
    finish(true, rect().contains(event->position().toPoint()));
}

void HoldButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key delivers repeated press and release events; both handlers skip the repeats, so a
    // long hold stays one press.
    if (!event->isAutoRepeat())
        start(By::key);
}

void HoldButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // There is no pointer to test for a key press, so letting Space go counts as a click.
    if (!event->isAutoRepeat() && by_ == By::key)
        finish(true, true);
}

void HoldButton::focusOutEvent(QFocusEvent *event)
{
    // Space's release would go to another widget.
    if (by_ == By::key)
        cancel();
    QWidget::focusOutEvent(event);
    update();
}

void HoldButton::hideEvent(QHideEvent *event)
{
    cancel();
    QWidget::hideEvent(event);
}

void HoldButton::changeEvent(QEvent *event)
{
    // `isEnabled` is also false when a parent is disabled, so disabling a whole panel ends the
    // hold too.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancel();
    // This event comes on gaining activation as well as on losing it; the second test picks out
    // the loss.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        cancel();
    QWidget::changeEvent(event);
}

#include "moc_HoldButton.cpp"
