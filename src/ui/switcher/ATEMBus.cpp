/*
 * Draws a bus as a title line above a grid of source buttons, all painted by one widget without
 * child buttons. show() stores the sources and the selection; buttonRect() turns a position into a
 * rectangle and positionAt() goes the other way, and painting, mouse, tooltips and focus all
 * depend on the two agreeing. Mouse and keyboard both end in press(), which only emits
 * sourcePressed. The highlight therefore moves when the owner calls show() with the new selection,
 * not on the press itself.
 */
#include "ui/switcher/ATEMBus.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/switcher/ATEMBusAccessible.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

// Built once per paint and shared by all buttons. Members initialise in the order they are
// declared, so label must stay above the metrics and the shrunk font derived from it.
struct ATEMBus::Fonts {
    QFont label = Font::scaled(11, QFont::DemiBold);
    QFontMetrics labelMetrics{label};
    QFont shrunk = [this] {
        QFont font = label;
        // The size is cut to a whole pixel: 11 gives 8.8 and becomes 8. At least 1 is kept because
        // setPixelSize() rejects zero and below.
        font.setPixelSize(std::max(1, int(label.pixelSize() * 0.8)));
        return font;
    }();
    QFontMetrics shrunkMetrics{shrunk};
    // Semibold: the faint 8-point digits need whole strokes to read on the button.
    QFont number = Font::scaled(8, QFont::DemiBold);
};

namespace {
// Columns grow beyond this width to fill the bus. They become narrower only when the bus has no
// room for even one.
constexpr int minimumColumn = 92;
constexpr int gap = 6;
constexpr int headerGap = 7;
} // namespace

ATEMBus::ATEMBus(const QString &title, SystemColor tint, int destination, QWidget *parent)
    : QWidget(parent)
    , title_(title)
    , tint_(tint)
    , destination_(destination)
{
    // The static's initialiser runs once per process, so several buses share one installed
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(ATEMBusAccessible::factory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    // Adds up what paintButton() stacks: 6 of padding, the label line, 1 of space, the number line
    // and 6 of padding. The paddings must match the inset used there.
    buttonHeight_ = 6 + QFontMetrics(Font::scaled(11, QFont::DemiBold)).height() + 1 +
        QFontMetrics(Font::scaled(8, QFont::Medium)).height() + 6;
    // Title and selected source sit on one line in different fonts, so the taller of the two sets
    // the height.
    headerHeight_ = std::max(QFontMetrics(Font::scaled(10, QFont::Bold)).height(),
                             QFontMetrics(Font::vtFootnote()).height());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts call heightForWidth() only when the size policy says so; without this the bus would
    // not grow as its buttons wrap onto more rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ATEMBus::show(const QList<Source> &sources, std::optional<int> selected, bool enabled)
{
    // A new list can change the number of rows, so geometry and the whole widget are refreshed.
    // When only the selection differs, just the header and the two affected buttons are repainted.
    if (sources != sources_) {
        sources_ = sources;
        selected_ = selected;
        // Keeps the keyboard cursor within a shorter list: at position 6 with three sources left,
        // it moves to 2.
        cursor_ = std::min(cursor_, std::max<qsizetype>(sources_.size() - 1, 0));
        updateGeometry();
        update();
    } else if (selected != selected_) {
        // The old position has to be read before selected_ is overwritten, or the old button would
        // keep its highlight.
        const qsizetype before = selectedPosition();
        selected_ = selected;
        update(headerRect());
        if (before >= 0)
            update(buttonRect(before));
        if (const qsizetype after = selectedPosition(); after >= 0)
            update(buttonRect(after));
        if (QAccessible::isActive()) {
            QAccessible::State checked;
            checked.checked = true;
            QAccessibleStateChangeEvent changed(this, checked);
            QAccessible::updateAccessibility(&changed);
        }
    }
    setEnabled(enabled);
}

qsizetype ATEMBus::selectedPosition() const
{
    // The result is -1 both when nothing is selected and when the selected source is not on this
    // bus, so callers check for a negative position only.
    if (!selected_)
        return -1;
    for (qsizetype i = 0; i < sources_.size(); ++i) {
        if (sources_[i].index == *selected_)
            return i;
    }
    return -1;
}

int ATEMBus::columns(int width) const
{
    // The last column has no gap after it, so one gap is added to the width before dividing. A
    // width of 288 holds three columns of 92 and two gaps (294 / 98 = 3), while 287 holds two.
    return std::max(1, (width + gap) / (minimumColumn + gap));
}

int ATEMBus::buttonHeight() const
{
    return buttonHeight_;
}

int ATEMBus::headerHeight() const
{
    return headerHeight_;
}

QRect ATEMBus::headerRect() const
{
    return {0, 0, width(), headerHeight()};
}

QRect ATEMBus::buttonRect(qsizetype position) const
{
    const int count = columns(width());
    const int column = int(position % count);
    const int row = int(position / count);
    // Cells are fractional and each edge is truncated from its exact place, so rounding errors do
    // not add up. At width 400 there are four cells of 95.5: the second button runs from 101 to
    // 197 and the last ends exactly at 400.
    const double cell = (width() - (count - 1) * gap) / double(count);
    const int x = int(column * (cell + gap));
    const int right = int(column * (cell + gap) + cell);
    return {x, headerHeight() + headerGap + row * (buttonHeight() + gap), right - x, buttonHeight()};
}

qsizetype ATEMBus::positionAt(QPoint point) const
{
    const int count = columns(width());
    const int top = headerHeight() + headerGap;
    if (point.y() < top || point.x() < 0 || point.x() >= width())
        return -1;
    const int row = (point.y() - top) / (buttonHeight() + gap);
    const double cell = (width() - (count - 1) * gap) / double(count);
    const int column = std::min(int(point.x() / (cell + gap)), count - 1);
    const qsizetype position = qsizetype(row) * count + column;
    // The division also assigns the gap after a button to that button, so the rectangle has the
    // last word. At width 400, x = 98 falls in column 0, whose button ends at 95, and the result
    // is -1. Empty places in the last row give -1 as well.
    if (position >= sources_.size() || !buttonRect(position).contains(point))
        return -1;
    return position;
}

QString ATEMBus::toolTipFor(qsizetype position) const
{
    // Destination 0 is named Program and every other one Preview, as in "Camera 1 → Program". An
    // out-of-range position gives an empty source name, since value() returns a default Source.
    return sources_.value(position).label + QStringLiteral(" → ") +
        (destination_ == 0 ? tr("Program") : tr("Preview"));
}

int ATEMBus::heightForWidth(int width) const
{
    const int count = columns(width);
    // Rounds up, so ten sources in four columns need (10 + 3) / 4 = 3 rows. Without sources there
    // are no rows, and the max() below keeps the gaps from going negative.
    const int rows = int((sources_.size() + count - 1) / count);
    return headerHeight() + headerGap + rows * buttonHeight() + std::max(rows - 1, 0) * gap;
}

QSize ATEMBus::sizeHint() const
{
    // Three columns at their minimum make 288 wide, which columns() turns back into exactly three.
    return {minimumColumn * 3 + gap * 2, heightForWidth(minimumColumn * 3 + gap * 2)};
}

QSize ATEMBus::minimumSizeHint() const
{
    return {minimumColumn, headerHeight()};
}

void ATEMBus::press(qsizetype position)
{
    // The bounds check covers the -1 of a missed hit and a cursor resting at 0 in an empty list.
    // The signal carries the source's index, not its position in the grid.
    if (position >= 0 && position < sources_.size() && isEnabled())
        Q_EMIT sourcePressed(sources_[position].index, destination_);
}

void ATEMBus::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The region, not its bounding box: two buttons far apart repaint only themselves.
    const QRegion dirty = event->region();
    if (dirty.intersects(headerRect())) {
        painter.setFont(Font::scaled(10, QFont::Bold));
        // The bus's hue, taken just far enough from the window's ground for its title to read.
        painter.setPen(Contrast::readableOn(SystemColors::current(tint_),
                                            SystemColors::current(SystemColor::windowBackground)));
        // Measured while the bold title font is still set, since both the title and the dot are
        // drawn in it; the source name after them is measured in its own font.
        const QFontMetrics metrics(painter.font());
        painter.drawText(headerRect(), Qt::AlignLeft | Qt::AlignVCenter, title_);
        int x = metrics.horizontalAdvance(title_) + 6;
        if (const qsizetype at = selectedPosition(); at >= 0) {
            painter.setPen(SystemColors::current(SystemColor::tertiaryLabel));
            painter.drawText(QRect(x, 0, width() - x, headerHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("·"));
            x += metrics.horizontalAdvance(QStringLiteral("·")) + 6;
            painter.setFont(Font::vtFootnote());
            painter.setPen(SystemColors::current(SystemColor::secondaryLabel));
            const QString label =
                QFontMetrics(painter.font()).elidedText(sources_[at].label, Qt::ElideRight, width() - x);
            painter.drawText(QRect(x, 0, width() - x, headerHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                             label);
        }
    }
    // Set after the header is drawn, so a disabled bus dims its buttons but not its title.
    if (!isEnabled())
        painter.setOpacity(0.45);
    const Fonts fonts;
    for (qsizetype i = 0; i < sources_.size(); ++i) {
        if (dirty.intersects(buttonRect(i)))
            paintButton(painter, i, fonts);
    }
}

void ATEMBus::paintButton(QPainter &painter, qsizetype position, const Fonts &fonts) const
{
    const Source &source = sources_[position];
    const bool selected = selected_ && *selected_ == source.index;
    const QColor tint = SystemColors::current(tint_);
    const QRectF box = QRectF(buttonRect(position));
    const double border = selected ? 2 : 1;
    QPainterPath shape;
    // A pen is centred on its path, so the shape is pulled in by half the border. The stroke then
    // stays inside buttonRect(), the area that gets repainted when the selection moves.
    shape.addRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), 10, 10);
    if (selected) {
        painter.fillPath(shape, VTColor::mixOklab(tint, Qt::black, 0.4));
        painter.strokePath(shape, QPen(tint, border));
    } else {
        painter.fillPath(shape,
                         VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
        painter.strokePath(shape,
                           QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    }
    const QColor text = selected ? QColor(Qt::white) : SystemColors::current(SystemColor::label);
    const QRect inner = box.toRect().adjusted(4, 6, -4, -6);
    // Shrinks to 0.8 of its size before the label is cut short.
    const bool shrink = fonts.labelMetrics.horizontalAdvance(source.label) > inner.width();
    painter.setFont(shrink ? fonts.shrunk : fonts.label);
    painter.setPen(text);
    // Uses the full-size line height even for a shrunk label, so the numbers sit at the same
    // height on all buttons.
    const QRect labelRect(inner.left(), inner.top(), inner.width(), fonts.labelMetrics.height());
    const QFontMetrics &metrics = shrink ? fonts.shrunkMetrics : fonts.labelMetrics;
    painter.drawText(labelRect, Qt::AlignCenter,
                     metrics.elidedText(source.label, Qt::ElideRight, inner.width()));
    // Indexes above 99 get no number: source 7 shows its 7, source 1000 only its label.
    if (source.index <= 99) {
        painter.setFont(fonts.number);
        QColor faded = text;
        faded.setAlphaF(0.65f);
        // Fainter than the label, yet still read on the button's fill.
        const QColor fill = selected
            ? VTColor::mixOklab(tint, Qt::black, 0.4)
            : Contrast::over(VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35),
                             SystemColors::current(SystemColor::windowBackground));
        painter.setPen(Contrast::readableFill(Contrast::over(faded, fill), fill, Contrast::text * 1.4));
        painter.drawText(
            QRect(inner.left(), labelRect.bottom() + 2, inner.width(), inner.bottom() - labelRect.bottom()),
            Qt::AlignHCenter | Qt::AlignTop, QString::number(source.index));
    }
    if (FocusRing::shows(this) && position == cursor_) {
        // The ring is drawn at full strength whatever opacity the buttons use; save and restore
        // give the next button the earlier opacity back.
        painter.save();
        painter.setOpacity(1);
        FocusRing::paint(painter, box, 10, DesignEnv::current());
        painter.restore();
    }
}

bool ATEMBus::event(QEvent *event)
{
    // The buttons are not widgets and have no tooltips of their own, so the tip is chosen by
    // position. Passing the button's rectangle makes Qt hide the tip once the pointer leaves it,
    // and in the gaps it is hidden here.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const qsizetype at = positionAt(help->pos());
        if (at >= 0)
            QToolTip::showText(help->globalPos(), toolTipFor(at), this, buttonRect(at));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ATEMBus::mousePressEvent(QMouseEvent *event)
{
    // Remembers where a left press began; any other mouse button stores -1, which no release can
    // match.
    pressed_ = event->button() == Qt::LeftButton ? positionAt(event->position().toPoint()) : -1;
}

void ATEMBus::mouseReleaseEvent(QMouseEvent *event)
{
    // A press counts only when it is released over the button it began on, so sliding off cancels
    // it. Clicking does not move the keyboard cursor.
    const qsizetype at = positionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at >= 0 && at == pressed_)
        press(at);
    pressed_ = -1;
}

void ATEMBus::keyPressEvent(QKeyEvent *event)
{
    // With the bus focused through Tab, the arrows walk its buttons and Space or Return presses one.
    const qsizetype last = sources_.size() - 1;
    const qsizetype before = cursor_;
    switch (event->key()) {
    case Qt::Key_Left:
        // The arrows follow the list and stop at its ends, so Right on the last column goes on to
        // the first button of the next row.
        cursor_ = std::max<qsizetype>(cursor_ - 1, 0);
        break;
    case Qt::Key_Right:
        cursor_ = std::min(cursor_ + 1, last);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(cursor_);
        return;
    default:
        // Unhandled keys, Up and Down among them, go to the base class, which leaves them for the
        // parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    // Both places are repainted: the old one to remove the ring, the new one to draw it.
    update(buttonRect(before));
    update(buttonRect(cursor_));
}

void ATEMBus::changeEvent(QEvent *event)
{
    // The dimming in paintEvent() depends on the enabled state and touches every button, so the
    // whole bus is repainted.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void ATEMBus::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus ring belongs to the cursor's button rather than the widget's edge, so that is the
    // area which changes as focus comes and goes.
    update(buttonRect(cursor_));
}

void ATEMBus::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update(buttonRect(cursor_));
}

#include "moc_ATEMBus.cpp"
