/*
 * Paints one selectable window of the wall and takes text drops. State arrives through show, which
 * stores it, skips repeats and asks for a new layout only when the height can change; painting
 * then reads the stored values. A drop is handed on as raw text through a signal, and the
 * receiver's answer decides whether the drop is accepted.
 */
#include "ui/switcher/MultiViewTile.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

MultiViewTile::MultiViewTile(int window, bool large, QWidget *parent)
    : QAbstractButton(parent)
    , window_(window)
    , large_(large)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(tr("Selects this window for the source palette"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MultiViewTile::show(int source, const std::optional<QString> &name, bool selected, const QColor &accent,
                         bool compact)
{
    // A source without a listed name falls back to its number, so source 7 is drawn as "Source 7".
    const QString shown = name.value_or(tr("Source ") + QString::number(source));
    if (name_ == shown && selected_ == selected && accent_ == accent && compact_ == compact)
        return;
    // Of the values compared here only compact enters the size hint, so other changes need a
    // repaint but no new layout.
    const bool resized = compact_ != compact;
    name_ = shown;
    selected_ = selected;
    accent_ = accent;
    compact_ = compact;
    // An unlisted source is spoken as "source n", mid-sentence after the window number.
    setAccessibleName(tr("Window ") + QString::number(window_ + 1) + QStringLiteral(", ") +
                      name.value_or(tr("source ") + QString::number(source)));
    if (resized)
        updateGeometry();
    update();
}

QSize MultiViewTile::sizeHint() const
{
    const int height = large_ ? (compact_ ? 96 : 118) : (compact_ ? 56 : 64);
    return {large_ ? 240 : 120, height};
}

QSize MultiViewTile::minimumSizeHint() const
{
    // The small width lets a layout squeeze the tile far below its hint, while the height stays
    // that of the hint.
    return {10, sizeHint().height()};
}

void MultiViewTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is inset by half its width, so the thicker selected border still falls wholly
    // inside the widget.
    const double border = selected_ ? 2 : 1;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), 10, 10);
    painter.fillPath(shape, VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    painter.strokePath(
        shape,
        QPen(selected_ ? accent_ : VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7),
             border));
    painter.setFont(Font::scaled(9, QFont::Bold));
    painter.setPen(selected_ ? accent_ : SystemColors::current(SystemColor::tertiaryLabel));
    painter.drawText(rect().adjusted(5, 5, -5, -5), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(window_ + 1));
    painter.setFont(large_ ? Font::vtBodyEmphasis() : Font::vtFootnote());
    painter.setPen(SystemColors::current(SystemColor::label));
    const QRect text = rect().adjusted(4, 0, -4, 0);
    // At most two lines, centred.
    const QFontMetrics metrics(painter.font());
    QString shown = name_;
    // A name that wraps to more than two lines is elided to two lines' width less two average
    // characters, which allows for room lost at the line break. With 112 pixels of text width and
    // characters averaging 7, that is 224 - 14 = 210.
    if (metrics.boundingRect(text, Qt::TextWordWrap, name_).height() > 2 * metrics.lineSpacing())
        shown = metrics.elidedText(name_, Qt::ElideRight, text.width() * 2 - metrics.averageCharWidth() * 2);
    painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, shown);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10, DesignEnv::current());
}

void MultiViewTile::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the presence of text is checked here; what it says is judged at the drop.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void MultiViewTile::dropEvent(QDropEvent *event)
{
    // Starts as false, so a drop that no slot answers is ignored. The signal carries a pointer to
    // this local, so a receiver must be connected directly and write its answer before returning.
    bool accepted = false;
    Q_EMIT dropped(event->mimeData()->text(), &accepted);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

#include "moc_MultiViewTile.cpp"
