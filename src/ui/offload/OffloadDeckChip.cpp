/*
 * Draws a symbol and a word in one ink on a rounded capsule, in a widget sized to fit them.
 * setFace stores the three values and asks for a repaint. sizeHint and paintEvent lay out from the
 * same spacing constants, so a change to the arrangement in one needs the same change in the
 * other.
 */
#include "ui/offload/OffloadDeckChip.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/offload/OffloadStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int chipSymbolSide = 9;
constexpr int chipGap = 3;
constexpr int chipPadX = 6;
constexpr int chipPadY = 2;

} // namespace

OffloadDeckChip::OffloadDeckChip(QWidget *parent)
    : QWidget(parent)
{
    setFont(OffloadStyle::font(10, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OffloadDeckChip::setFace(const QString &symbol, const QString &word, const QColor &ink)
{
    if (symbol == symbol_ && word == word_ && ink == ink_)
        return;
    // The symbol has a fixed square, so only a new word can change the width and need a new
    // layout.
    const bool resized = word != word_;
    symbol_ = symbol;
    word_ = word;
    ink_ = ink;
    if (resized)
        updateGeometry();
    update();
}

QSize OffloadDeckChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int text = metrics.horizontalAdvance(word_);
    const int height = std::max(metrics.height(), chipSymbolSide) + 2 * chipPadY;
    // The fixed part is 12 + 9 + 3 = 24 pixels, so a word 30 wide asks for 54.
    return {2 * chipPadX + chipSymbolSide + chipGap + text, height};
}

void OffloadDeckChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    // Half the height as radius makes both ends full half circles.
    const qreal radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    // The word keeps the chip's ink; where that ink cannot read on its faint capsule, the capsule
    // deepens instead.
    painter.setBrush(Contrast::fillUnder(ink_, VTColor::withAlpha(ink_, 0.14),
                                         DesignEnv::current().color(SystemColor::windowBackground)));
    painter.drawRoundedRect(capsule, radius, radius);
    const qreal top = (capsule.height() - chipSymbolSide) / 2;
    SymbolIcon::paint(painter, QRectF(chipPadX, top, chipSymbolSide, chipSymbolSide), symbol_, ink_);
    painter.setFont(font());
    painter.setPen(ink_);
    const int left = chipPadX + chipSymbolSide + chipGap;
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, word_);
}

void OffloadDeckChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The hint is measured in the widget's font, so a new font makes the layout's size out of
    // date.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

#include "moc_OffloadDeckChip.cpp"
