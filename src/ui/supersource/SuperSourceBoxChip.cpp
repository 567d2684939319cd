/*
 * Draws one box as a compact button: a colour swatch, its number and its camera name, on a pill
 * that takes the accent colour while the box is edited. Data enters through setBox, which stores
 * it and asks for a new layout and a repaint; sizeHint and paintEvent then work from the stored
 * fields alone. Both add up the same paddings, so a spacing changed in one has to be changed in
 * the other.
 */
#include "ui/supersource/SuperSourceBoxChip.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/supersource/SuperSourceStage.h"

#include <QMenu>
#include <QPainter>

SuperSourceBoxChip::SuperSourceBoxChip(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SuperSourceBoxChip::setBox(int index, const SuperSourceBox &box, const QString &sourceName, bool editing)
{
    // An unchanged box costs no relayout or repaint. The tooltip test lets the first call through
    // even when its arguments equal the field defaults, because the tooltip is set only further
    // down.
    if (index == index_ && box == box_ && sourceName == sourceName_ && editing == editing_ &&
        !toolTip().isEmpty())
        return;
    index_ = index;
    box_ = box;
    sourceName_ = sourceName;
    editing_ = editing;
    const int number = index + 1;
    // The name is inserted last, so a "%1" inside it is not taken for a placeholder.
    setToolTip(box.enabled ? tr("Box %1 — %2. Click to change the camera.").arg(number).arg(sourceName)
                           : tr("Box %1 is off. Click to turn it on or give it a camera.").arg(number));
    setAccessibleName(tr("Box %1, %2").arg(number).arg(box.enabled ? sourceName : tr("off")));
    // The width depends on the number and the caption, and the size policy is fixed, so the layout
    // has to ask for sizeHint again.
    updateGeometry();
    update();
}

QString SuperSourceBoxChip::caption() const
{
    return box_.enabled ? sourceName_ : tr("Off");
}

QSize SuperSourceBoxChip::sizeHint() const
{
    const QFont bold = [] {
        QFont f = Font::vtFootnote();
        f.setBold(true);
        return f;
    }();
    // From left to right: margin, swatch, gap, number, gap, caption, margin. A 7 px number and a
    // 60 px caption give 8 + 9 + 5 + 7 + 5 + 60 + 8 = 102. A caption counts for at most 140 px;
    // paintEvent shortens a longer one.
    const int width = 8 + 9 + 5 + QFontMetrics(bold).horizontalAdvance(QString::number(index_ + 1)) + 5 +
        std::min(QFontMetrics(Font::vtFootnote()).horizontalAdvance(caption()), 140) + 8;
    return {width, 26};
}

void SuperSourceBoxChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(box_.enabled ? 1 : 0.72);
    const QColor accent = SystemColors::current(SystemColor::accent);
    // The half pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor quaternary = SystemColors::current(SystemColor::quaternaryLabel);
    const QColor fill = editing_ ? VTColor::withAlpha(accent, 0.22)
                                 : VTColor::withAlpha(quaternary, box_.enabled ? 0.35 : 0.175);
    const QColor outline =
        editing_ ? accent : VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(area, 7, 7);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 8, DesignEnv::current());
    const QColor hue = SuperSourceStage::hue(index_);
    const QRectF swatch(8, (height() - 9) / 2.0, 9, 9);
    // A box that is off keeps its hue, but as a thin outline around a pale fill.
    painter.setPen(box_.enabled ? Qt::NoPen : QPen(VTColor::withAlpha(hue, 0.55), 1));
    painter.setBrush(VTColor::withAlpha(hue, box_.enabled ? 0.85 : 0.18));
    painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    QFont bold = Font::vtFootnote();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(SystemColors::current(SystemColor::label));
    const QString number = QString::number(index_ + 1);
    QRectF text(swatch.right() + 5, 0, QFontMetricsF(bold).horizontalAdvance(number), height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, number);
    painter.setFont(Font::vtFootnote());
    painter.setPen(
        SystemColors::current(box_.enabled ? SystemColor::secondaryLabel : SystemColor::tertiaryLabel));
    const QRectF captionRect(text.right() + 5, 0, width() - text.right() - 5 - 8, height());
    painter.drawText(
        captionRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(painter.font()).elidedText(caption(), Qt::ElideRight, captionRect.width()));
}

#include "moc_SuperSourceBoxChip.cpp"
