/*
 * Paints a capsule button that can be clicked or dragged. Its label and the selected window are
 * pushed in from outside, and both paths end in showSelection, which keeps tooltip, accessible
 * description and text colour in step. A press records where it began; a move beyond the drag
 * distance turns it into a copy drag carrying the source number, and anything shorter stays an
 * ordinary click.
 */
#include "ui/switcher/MultiViewChip.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr int chipInset = 10; // the name's room from each end of the capsule
} // namespace

MultiViewChip::MultiViewChip(int source, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , source_(source)
{
    QFont caption = Font::vtFootnote();
    caption.setWeight(QFont::Medium);
    setFont(caption);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(label);
}

void MultiViewChip::setLabel(const QString &label)
{
    // A new button's text is empty, so an empty label has to pass this check; otherwise a chip
    // built with one would get no tooltip or description.
    if (label == text() && !label.isEmpty())
        return;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    // The tooltip contains the name, so the current selection is applied again after a rename.
    showSelection(painting_ ? shownWindow_ : std::nullopt);
}

void MultiViewChip::showSelection(std::optional<int> window)
{
    painting_ = window.has_value();
    shownWindow_ = window;
    // Windows count from 0 inside and from 1 on screen: window 0 reads "in window 1".
    setToolTip(window ? tr("Show ") + text() + tr(" in window ") + QString::number(*window + 1)
                      : tr("Select a window first, or drag this onto one"));
    setAccessibleDescription(window ? tr("Assigns to the selected window") : tr("Select a window first"));
    update();
}

QSize MultiViewChip::sizeHint() const
{
    // The name's exact width rounded up, with a pixel to spare: a width rounded down makes the
    // capsule a fraction too narrow, and the name is then cut to its first letters.
    const QFontMetricsF metrics(font());
    // A name 41.3 wide gives 42 + 1 + 20 = 63 pixels.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 1 + 2 * chipInset,
            std::max(28, int(std::ceil(metrics.height())))};
}

QSize MultiViewChip::minimumSizeHint() const
{
    return sizeHint();
}

QString MultiViewChip::shownText() const
{
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 2 * chipInset);
}

void MultiViewChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    painter.strokePath(shape,
                       QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), height() / 2.0, DesignEnv::current());
    painter.setFont(font());
    painter.setPen(SystemColors::current(painting_ ? SystemColor::label : SystemColor::secondaryLabel));
    painter.drawText(rect().adjusted(chipInset, 0, -chipInset, 0), Qt::AlignCenter, shownText());
}

void MultiViewChip::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void MultiViewChip::mouseMoveEvent(QMouseEvent *event)
{
    // Until the pointer has travelled the platform's drag distance from the press, the base class
    // keeps the move, so a slightly shaky click still counts.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    // The press has become a drag, so the button is raised without a click; left down, it could
    // still be clicked by a later release.
    setDown(false);
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(QString::number(source_));
    // The drag takes ownership of the data, and Qt disposes of the drag itself after exec, which
    // blocks until the drop or cancel.
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);
}

#include "moc_MultiViewChip.cpp"
