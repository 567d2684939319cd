#include "ui/offload/ClipRowDelegate.h"

#include "offload/HyperDeckTransferConfig.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/offload/ClipListModel.h"
#include "ui/offload/OffloadTexts.h"
#include "ui/offload/TransferBar.h"

#include <QAbstractItemView>
#include <QPainter>

#include <cmath>

using HyperDeckTransferConfig::ClipRow;

namespace {

constexpr int slot = 16;

QColor inkOf(OffloadTexts::Ink ink, ColorScheme scheme, const QColor &accent)
{
    using I = OffloadTexts::Ink;
    switch (ink) {
    case I::label:
        return SystemColors::value(SystemColor::label, scheme);
    case I::secondary:
        return SystemColors::value(SystemColor::secondaryLabel, scheme);
    case I::tertiary:
        return SystemColors::value(SystemColor::tertiaryLabel, scheme);
    case I::online:
        return SystemColors::value(SystemColor::green, scheme);
    case I::warning:
        return SystemColors::value(SystemColor::orange, scheme);
    case I::fault:
        return SystemColors::value(SystemColor::red, scheme);
    case I::accent:
        return accent;
    }
    return {};
}

bool hasBar(const ClipRow &row, bool checkingKnown)
{
    return row.state == u"active" || row.state == u"partial" || (row.state == u"verifying" && checkingKnown);
}

// The detail lines start under the name, past the tick and the state mark.
constexpr int detailIndent = 6 + 2 * (slot + 8);

bool isFailure(const ClipRow &row, const QString &line)
{
    return row.state.startsWith(u"failed ") && line == row.state.mid(7);
}

QFont detailFont(bool failure)
{
    QFont font = Font::vtFootnote();
    if (failure)
        font.setWeight(QFont::DemiBold);
    return font;
}

QFont clipNameFont()
{
    QFont mono(DesignFonts::monospacedFamily());
    mono.setPixelSize(Font::vtFootnote().pixelSize());
    return mono;
}

// The heights follow the text: a detail line and the name's line.
int lineHeight()
{
    return std::max(15, QFontMetrics(detailFont(false)).height());
}

int mainHeight()
{
    return std::max({20, QFontMetrics(clipNameFont()).height(), QFontMetrics(detailFont(false)).height()});
}

// The slim bar's caption is centred on it and stands a pixel over either edge, at any text size.
int barHeight()
{
    return int(std::lround(TypeScale::shared().scaled(10)));
}

// A detail line's height: wrapped to the width it has, one line when it has none.
int detailHeight(const QFont &font, const QString &line, int width)
{
    if (width <= 0)
        return lineHeight();
    const QRect box = QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, line);
    return std::max(lineHeight(), box.height());
}

// The width the detail lines have in a row of the given width; none for a row not yet placed.
int detailWidth(int rowWidth)
{
    return rowWidth > 0 ? std::max(1, rowWidth - detailIndent - 6) : 0;
}

QString lastComponent(const QString &path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.last();
}

} // namespace

ClipRowDelegate::ClipRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QStringList ClipRowDelegate::detailLines(const ClipRow &row, bool)
{
    QStringList lines;
    if (row.state == u"verifying")
        lines << QStringLiteral("Checking the copy on the server…");
    if (!row.landedAs.isEmpty())
        lines << QStringLiteral("Landed as %1. The file already at %2 was left exactly as it was.")
                     .arg(lastComponent(row.landedAs), row.name);
    if (row.state == u"partial")
        lines << QStringLiteral("%1 of %2 is on the server. Transferring it again will carry on from there.")
                     .arg(OffloadTexts::bytes(row.done), OffloadTexts::bytes(row.size));
    if (row.state.startsWith(u"failed "))
        lines << row.state.mid(7);
    return lines;
}

int ClipRowDelegate::detailsHeight(const ClipRow &row, bool checkingKnown, int width)
{
    const int textWidth = detailWidth(width);
    int height = 0;
    for (const QString &line : detailLines(row, checkingKnown))
        height += detailHeight(detailFont(isFailure(row, line)), line, textWidth) + 3;
    return height;
}

int ClipRowDelegate::heightAround(const ClipRow &row, bool checkingKnown, int details)
{
    const int height = 8 + mainHeight() + (hasBar(row, checkingKnown) ? barHeight() : 0) + details;
    return std::max(height, int(TypeScale::shared().scaled(44)));
}

int ClipRowDelegate::rowHeight(const ClipRow &row, bool checkingKnown, int width)
{
    return heightAround(row, checkingKnown, detailsHeight(row, checkingKnown, width));
}

QSize ClipRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const ClipListModel *>(index.model());
    const ClipRow &row = model->row(index.row());
    const bool checking = index.data(ClipListModel::CheckingRole).isValid();
    // The list asks before it has placed the row: the row is as wide as the list's viewport.
    const auto *list = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = list ? list->viewport()->width() : option.rect.width();
    // Most clips have no detail line, and nothing of theirs to measure or keep.
    const QStringList lines = detailLines(row, checking);
    const double details = lines.isEmpty()
        ? 0
        : detailHeights_.of(row.path, lines.join(u'\n'), width, [&](const QString &, double) {
              return double(detailsHeight(row, checking, width));
          });
    return {option.rect.width(), heightAround(row, checking, int(details))};
}

void ClipRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const auto *model = static_cast<const ClipListModel *>(index.model());
    const ClipRow &row = model->row(index.row());
    const ColorScheme scheme = ThemeManager::shared().scheme();
    const bool picked = index.data(ClipListModel::PickedRole).toBool();
    const bool selectable = ClipListModel::selectable(row);
    const QVariant checking = index.data(ClipListModel::CheckingRole);
    const QRect r = option.rect.adjusted(6, 4, -6, -4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (FocusRing::shows(option))
        FocusRing::paint(*painter, QRectF(option.rect), 6, DesignEnv::current());
    const QRectF main(r.left(), r.top(), r.width(), mainHeight());
    double x = main.left();
    if (selectable)
        SymbolIcon::paint(*painter, QRectF(x, main.center().y() - 7, 14, 14),
                          picked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                          picked ? accent_ : SystemColors::value(SystemColor::tertiaryLabel, scheme));
    x += slot + 8;
    const OffloadTexts::Mark mark = OffloadTexts::clipMark(row.state);
    SymbolIcon::paint(*painter, QRectF(x, main.center().y() - 7, 14, 14), mark.symbol,
                      inkOf(mark.ink, scheme, accent_));
    x += slot + 8;

    const QFont small = detailFont(false);
    const QString size = OffloadTexts::bytes(row.size);
    const int sizeWidth = QFontMetrics(small).horizontalAdvance(size);
    painter->setFont(small);
    painter->setPen(SystemColors::value(SystemColor::secondaryLabel, scheme));
    painter->drawText(QRectF(main.right() - sizeWidth, main.top(), sizeWidth, main.height()),
                      Qt::AlignRight | Qt::AlignVCenter, size);
    double right = main.right() - sizeWidth - 4;
    if (!row.modified.isEmpty()) {
        const QString stamp = HyperDeckTransferConfig::formatStampShort(row.modified);
        const int w =
            std::min(QFontMetrics(small).horizontalAdvance(stamp), int(std::max(0.0, right - x) / 2));
        painter->setPen(SystemColors::value(SystemColor::tertiaryLabel, scheme));
        painter->drawText(QRectF(right - w, main.top(), w, main.height()), Qt::AlignRight | Qt::AlignVCenter,
                          QFontMetrics(small).elidedText(stamp, Qt::ElideRight, w));
        right -= w + 8;
    }
    const QFont mono = clipNameFont();
    painter->setFont(mono);
    painter->setPen(SystemColors::value(SystemColor::label, scheme));
    painter->drawText(
        QRectF(x, main.top(), std::max(0.0, right - x), main.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(mono).elidedText(row.name, Qt::ElideMiddle, int(std::max(0.0, right - x))));

    double y = main.bottom() + 3;
    const double indent = option.rect.left() + detailIndent;
    const int width = detailWidth(option.rect.width());
    if (hasBar(row, checking.isValid())) {
        TransferBar::Values bar;
        bar.slim = true;
        if (row.state == u"verifying") {
            const auto numbers = checking.value<QList<qint64>>();
            bar.done = numbers.value(0);
            bar.total = numbers.value(1);
            bar.active = true;
        } else {
            bar.done = row.done;
            bar.total = row.size;
            bar.active = row.state == u"active";
        }
        const double placeAfterVerifying = row.state == u"verifying" ? lineHeight() + 3 : 0;
        TransferBar::paint(*painter, QRectF(indent, y + placeAfterVerifying, width, barHeight()), bar, scheme,
                           accent_, TransferBar::fraction(bar));
        if (row.state != u"verifying")
            y += barHeight() + 3;
    }
    for (const QString &line : detailLines(row, checking.isValid())) {
        const bool failure = isFailure(row, line);
        const QFont font = detailFont(failure);
        painter->setFont(font);
        painter->setPen(failure ? VTColor::ink(SystemColor::red, scheme)
                                : SystemColors::value(SystemColor::secondaryLabel, scheme));
        // A reason or a note is read whole: it wraps onto the lines it needs.
        const int height = detailHeight(font, line, width);
        painter->drawText(QRectF(indent, y, width, height),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line);
        y += height + 3;
        if (row.state == u"verifying" && line.startsWith(u"Checking") && checking.isValid())
            y += barHeight() + 3;
    }
    painter->restore();
}

#include "moc_ClipRowDelegate.cpp"
