/*
 * Boils a DeckSeal down to a symbol, a text and a tint, and paints them on one line. setSeal() is
 * the only writer of the face, which sizeHint() and paintEvent() then read with the same font and
 * spacing, so the measured width fits what is drawn.
 */
#include "ui/deck/DeckSealChip.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QPainter>

namespace {
constexpr int chipSymbol = 12;
constexpr int chipGap = 4;

QFont chipFont()
{
    return Font::vtNumeric();
}
} // namespace

DeckSealChip::DeckSealChip(const DeckSeal &seal, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followAppearance(this, [this] { update(); });
    setSeal(seal);
}

// The weakest finding wins. Two unchecked and one missing clip give "3 unverified", however many
// are verified. With none of those, a single sampled clip is enough for all of them to read "by
// size and sample" instead of "in full".
DeckSealChip::Face DeckSealChip::face(const DeckSeal &seal)
{
    const DeckSeal::Verdict &v = seal.verdict;
    if (v.kind != DeckSeal::Verdict::Kind::counted)
        return {QStringLiteral("questionmark.circle"), QStringLiteral("not tracked"),
                SystemColor::tertiaryLabel};
    const qint64 unverified = v.unchecked + v.missing;
    if (unverified >= 1)
        return {QStringLiteral("seal"), QString::number(unverified) + QStringLiteral(" unverified"),
                SystemColor::secondaryLabel};
    const QString how = v.sampled >= 1 ? QStringLiteral("by size and sample") : QStringLiteral("in full");
    return {QStringLiteral("checkmark.seal.fill"),
            QStringLiteral("all ") + QString::number(v.verified) + QStringLiteral(" verified ") + how,
            VTColor::online};
}

void DeckSealChip::setSeal(const DeckSeal &seal)
{
    const Face next = face(seal);
    const QString help = seal.headline();
    // Handled before the early return below, because the headline can change while the face stays
    // the same.
    if (help != help_) {
        help_ = help;
        setToolTip(help_);
    }
    if (next == face_)
        return;
    // Only the text affects the width, so a new symbol or tint needs a repaint but no new layout.
    const bool resized = next.text != face_.text;
    face_ = next;
    setAccessibleName(QStringLiteral("Offload: ") + face_.text);
    if (resized)
        updateGeometry();
    update();
}

QSize DeckSealChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont());
    // Text 60 pixels wide gives 12 + 4 + 60 + 1 = 77.
    return {chipSymbol + chipGap + metrics.horizontalAdvance(face_.text) + 1,
            std::max(chipSymbol, metrics.height())};
}

void DeckSealChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    const QColor ink =
        face_.tint == VTColor::online ? VTColor::ink(face_.tint, env.scheme) : env.color(face_.tint);
    const double top = (height() - chipSymbol) / 2.0;
    SymbolIcon::paint(painter, QRectF(0, top, chipSymbol, chipSymbol), face_.symbol, ink);
    painter.setFont(chipFont());
    painter.setPen(ink);
    painter.drawText(QRect(chipSymbol + chipGap, 0, width() - chipSymbol - chipGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, face_.text);
}

#include "moc_DeckSealChip.cpp"
