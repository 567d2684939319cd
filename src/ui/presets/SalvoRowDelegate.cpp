#include "ui/presets/SalvoRowDelegate.h"

#include "control/RouterController.h"
#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/presets/PresetText.h"
#include "ui/presets/SalvoListModel.h"
#include "ui/presets/SalvoRowText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr int headerHeight = 46;
constexpr int lineHeight = 17;
constexpr int indent = 38;
constexpr int sideMargin = 10;
constexpr int fireWidth = 56;
constexpr int buttonHeight = 24;

using Kind = SalvoListModel::Kind;

const SalvoListModel::Entry &entryAt(const QModelIndex &index)
{
    return static_cast<const SalvoListModel *>(index.model())->at(index.row());
}

QColor toneColor(SalvoRowText::Tone tone)
{
    switch (tone) {
    case SalvoRowText::Tone::online:
        return SystemColors::current(VTColor::online);
    case SalvoRowText::Tone::warning:
        return SystemColors::current(VTColor::warning);
    case SalvoRowText::Tone::change:
        return SystemColors::current(SystemColor::label);
    case SalvoRowText::Tone::secondary:
        break;
    }
    return SystemColors::current(SystemColor::secondaryLabel);
}

// The room an expanded row's lines have at a row width, and the height one line takes in it.
int expansionRoom(int rowWidth)
{
    return rowWidth - 2 * sideMargin - indent + 4;
}

int expansionLineHeight(const SalvoRowText::Line &line, int room)
{
    if (!line.wraps)
        return lineHeight;
    const QFontMetrics metrics(Font::vtFootnote());
    const int side = metrics.height() - 4;
    const QRect text =
        metrics.boundingRect(QRect(0, 0, std::max(1, room - side - 3), 100000), Qt::TextWordWrap, line.text);
    return std::max(lineHeight, text.height() + lineHeight - metrics.height());
}

// Draws a line that wraps: its symbol by the first line, the text wrapped beside it.
void drawWrapped(QPainter &painter, int x, int top, int room, const SalvoRowText::Line &line)
{
    const QFontMetrics metrics(painter.font());
    const QColor ink = toneColor(line.tone);
    const int side = metrics.height() - 4;
    const int firstCentre = top + lineHeight / 2;
    SymbolIcon::paint(painter, QRectF(x, firstCentre - side / 2.0, side, side), line.symbol, ink);
    painter.setPen(ink);
    const int textTop = top + (lineHeight - metrics.height()) / 2;
    painter.drawText(QRect(x + side + 3, textTop, room - side - 3, 100000), Qt::TextWordWrap | Qt::AlignLeft,
                     line.text);
}

// Draws a line of parts left to right, each with its optional symbol; returns the end.
int drawParts(QPainter &painter, int x, const QRect &band, const QList<SalvoRowText::Line> &parts)
{
    const QFontMetrics metrics(painter.font());
    const QFont plain = painter.font();
    for (const SalvoRowText::Line &part : parts) {
        const QColor ink = toneColor(part.tone);
        if (!part.symbol.isEmpty()) {
            const int side = metrics.height() - 4;
            SymbolIcon::paint(painter, QRectF(x, band.center().y() - side / 2.0, side, side), part.symbol,
                              ink);
            x += side + (part.text.isEmpty() ? 6 : 3);
        }
        if (part.text.isEmpty())
            continue;
        QFont font = plain;
        if (part.strong)
            font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(ink);
        const int width = QFontMetrics(font).horizontalAdvance(part.text);
        painter.drawText(QRect(x, band.top(), width + 2, band.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         part.text);
        x += width + 6;
    }
    painter.setFont(plain);
    return x;
}

} // namespace

SalvoRowDelegate::SalvoRowDelegate(RouterController &controller, QObject *parent)
    : QStyledItemDelegate(parent)
    , controller_(controller)
{ }

QRect SalvoRowDelegate::fireRect(const QRect &row)
{
    return {row.right() - sideMargin - fireWidth, row.top() + (headerHeight - buttonHeight) / 2, fireWidth,
            buttonHeight};
}

QRect SalvoRowDelegate::updateRect(const QRect &row)
{
    const QRect fire = fireRect(row);
    return {fire.left() - 8 - buttonHeight, fire.top(), buttonHeight, buttonHeight};
}

bool SalvoRowDelegate::canFire(const Salvo &salvo) const
{
    return controller_.isConnected() && PresetText::hasSomethingToFire(controller_.diff(salvo));
}

bool SalvoRowDelegate::canUpdate(const Salvo &salvo) const
{
    return !PresetText::isLive(controller_.diff(salvo));
}

RowAccess SalvoRowDelegate::access(const QModelIndex &index, const QRect &rowRect) const
{
    const SalvoListModel::Entry &entry = entryAt(index);
    RowAccess offer;
    if (entry.kind == Kind::saveButton || entry.kind == Kind::newButton) {
        offer.press = onSaveCurrent;
        return offer;
    }
    if (entry.kind != Kind::row)
        return offer;
    const Salvo salvo = *entry.salvo;
    const auto calling = [salvo](const std::function<void(const Salvo &)> &action) {
        return [action, salvo] {
            if (action)
                action(salvo);
        };
    };
    offer.hint = SalvoRowText::toggleHint(expanded_ == salvo.id);
    offer.press = calling(onToggle);
    const bool updatable = canUpdate(salvo);
    offer.controls = {{.key = QStringLiteral("update"),
                       .name = tr("Update %1 from current routing").arg(salvo.name),
                       .help = SalvoRowText::updateHelp(!updatable),
                       .rect = updateRect(rowRect),
                       .enabled = updatable,
                       .press = calling(onUpdate)},
                      {.key = QStringLiteral("fire"),
                       .name = tr("Fire %1").arg(salvo.name),
                       .rect = fireRect(rowRect),
                       .enabled = canFire(salvo),
                       .press = calling(onFire)}};
    return offer;
}

double SalvoRowDelegate::expansionOpacity(const QUuid &id) const
{
    if (expanded_ == id)
        return opening_;
    return closing_ == id ? 1 - opening_ : 0;
}

QSize SalvoRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SalvoListModel::Entry &entry = entryAt(index);
    const int width = option.rect.width();
    switch (entry.kind) {
    case Kind::row: {
        if (expanded_ != entry.salvo->id && closing_ != entry.salvo->id)
            return {width, headerHeight};
        const SalvoDiff diff = controller_.diff(*entry.salvo);
        int lines = 0;
        for (const SalvoRowText::Line &line : SalvoRowText::expansion(controller_, *entry.salvo, diff))
            lines += expansionLineHeight(line, expansionRoom(width));
        return {width, headerHeight + lines + 10};
    }
    case Kind::header:
        return {width, 30};
    case Kind::footer:
        return {width, 26};
    case Kind::saveButton:
    case Kind::newButton:
        return {width, 36};
    case Kind::empty:
        return {width, 26};
    }
    return {width, 24};
}

void SalvoRowDelegate::paintButton(QPainter &painter, const QRect &rect, const QString &text,
                                   bool prominent) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2.0,
                           rect.height() / 2.0);
    const QColor accent = SystemColors::current(SystemColor::accent);
    const QColor faint = VTColor::withAlpha(accent, 0.16);
    painter.fillPath(capsule, prominent ? vtProminentFill(accent) : faint);
    painter.setPen(prominent ? SystemColors::current(SystemColor::white)
                             : Contrast::readableOn(accent, faint));
    QFont font = Font::vtSupport();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, text);
}

void SalvoRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const SalvoListModel::Entry &entry = entryAt(index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    const bool focused = FocusRing::shows(option);
    switch (entry.kind) {
    case Kind::row:
        paintRow(*painter, rect, *entry.salvo, focused);
        break;
    case Kind::header: {
        QFont font = Font::vtFootnote();
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(SystemColors::current(SystemColor::secondaryLabel));
        painter->drawText(rect.adjusted(sideMargin, 0, -sideMargin, -4), Qt::AlignLeft | Qt::AlignBottom,
                          entry.text.toUpper());
        break;
    }
    case Kind::footer:
    case Kind::empty:
        painter->setFont(Font::vtFootnote());
        painter->setPen(SystemColors::current(SystemColor::secondaryLabel));
        painter->drawText(rect.adjusted(sideMargin, 0, -sideMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          entry.text);
        break;
    case Kind::saveButton:
    case Kind::newButton: {
        const QFontMetrics metrics(Font::vtSupport());
        const int width = metrics.horizontalAdvance(entry.text) + 32;
        const QRect button(rect.left() + sideMargin, rect.top() + 5, width, rect.height() - 10);
        paintButton(*painter, button, entry.text, entry.kind == Kind::saveButton);
        if (focused)
            FocusRing::paint(*painter, QRectF(button).adjusted(-3, -3, 3, 3), 14, DesignEnv::current());
        break;
    }
    }
    painter->restore();
}

void SalvoRowDelegate::paintRow(QPainter &painter, const QRect &rect, const Salvo &salvo, bool focused) const
{
    const SalvoDiff diff = controller_.diff(salvo);
    const bool live = PresetText::isLive(diff);
    const bool fireable = controller_.isConnected() && PresetText::hasSomethingToFire(diff);
    if (focused)
        FocusRing::paint(painter, QRectF(rect).adjusted(1, 1, -1, -1), 6, DesignEnv::current());
    painter.setPen(SystemColors::current(SystemColor::separator));
    painter.drawLine(rect.left() + sideMargin, rect.bottom(), rect.right() - sideMargin, rect.bottom());

    const QRect header(rect.left(), rect.top(), rect.width(), headerHeight);
    const QRectF icon(rect.left() + sideMargin, header.center().y() - 10, 20, 20);
    SymbolIcon::paint(painter, icon,
                      live ? QStringLiteral("checkmark.circle.fill")
                           : QStringLiteral("rectangle.stack.badge.play"),
                      SystemColors::current(live ? VTColor::online : SystemColor::accent));

    const int textLeft = rect.left() + sideMargin + indent - 4;
    const int textRight = updateRect(rect).left() - 12;
    QFont name = Font::vtBody();
    name.setWeight(QFont::Medium);
    painter.setFont(name);
    painter.setPen(SystemColors::current(SystemColor::label));
    const QRect nameBand(textLeft, header.top() + 4, textRight - textLeft, 20);
    painter.drawText(nameBand, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(name).elidedText(salvo.name, Qt::ElideRight, nameBand.width()));
    painter.setFont(Font::vtFootnote());
    painter.setClipRect(QRect(textLeft, header.top(), textRight - textLeft, headerHeight));
    drawParts(painter, textLeft, QRect(textLeft, header.top() + 24, 0, 16),
              SalvoRowText::statusLine(controller_, salvo, diff,
                                       now_.isValid() ? now_ : QDateTime::currentDateTimeUtc()));
    painter.setClipping(false);

    const QRect update = updateRect(rect);
    QPainterPath circle;
    circle.addEllipse(QRectF(update).adjusted(0.5, 0.5, -0.5, -0.5));
    const QColor indigo = SystemColors::current(SystemColor::purple);
    painter.fillPath(circle, VTColor::withAlpha(indigo, live ? 0.06 : 0.16));
    SymbolIcon::paint(painter, QRectF(update).adjusted(5, 5, -5, -5), QStringLiteral("camera.viewfinder"),
                      VTColor::withAlpha(indigo, live ? 0.4 : 1.0));
    painter.setOpacity(fireable ? 1.0 : 0.4);
    paintButton(painter, fireRect(rect), QStringLiteral("Fire"), true);
    painter.setOpacity(1.0);

    if (expanded_ != salvo.id && closing_ != salvo.id)
        return;
    painter.setOpacity(expansionOpacity(salvo.id));
    QFont mono(DesignFonts::monospacedFamily());
    mono.setPixelSize(Font::vtFootnote().pixelSize() > 0 ? Font::vtFootnote().pixelSize() : 11);
    painter.setPen(SystemColors::current(SystemColor::separator));
    painter.drawLine(textLeft, header.bottom() + 2, rect.right() - sideMargin, header.bottom() + 2);
    int y = header.bottom() + 6;
    const int room = expansionRoom(rect.width());
    for (const SalvoRowText::Line &line : SalvoRowText::expansion(controller_, salvo, diff)) {
        painter.setFont(line.tone == SalvoRowText::Tone::change ? mono : Font::vtFootnote());
        if (line.wraps)
            drawWrapped(painter, textLeft, y, room, line);
        else
            drawParts(painter, textLeft, QRect(textLeft, y, 0, lineHeight),
                      line.parts.isEmpty() ? QList<SalvoRowText::Line>{line} : line.parts);
        y += expansionLineHeight(line, room);
    }
}

bool SalvoRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const SalvoListModel::Entry &entry = entryAt(index);
    if (entry.kind == Kind::saveButton || entry.kind == Kind::newButton) {
        if (onSaveCurrent)
            onSaveCurrent();
        return true;
    }
    if (entry.kind != Kind::row)
        return false;
    const Salvo salvo = *entry.salvo;
    const QPoint at = mouse->position().toPoint();
    if (fireRect(option.rect).contains(at)) {
        if (canFire(salvo) && onFire)
            onFire(salvo);
        return true;
    }
    if (updateRect(option.rect).contains(at)) {
        if (canUpdate(salvo) && onUpdate)
            onUpdate(salvo);
        return true;
    }
    if (at.y() < option.rect.top() + headerHeight && onToggle)
        onToggle(salvo);
    return true;
}

bool SalvoRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const SalvoListModel::Entry &entry = entryAt(index);
    if (event->type() == QEvent::ToolTip && entry.kind == Kind::row &&
        updateRect(option.rect).contains(event->pos())) {
        const bool live = PresetText::isLive(controller_.diff(*entry.salvo));
        QToolTip::showText(event->globalPos(), SalvoRowText::updateHelp(live), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

#include "moc_SalvoRowDelegate.cpp"
