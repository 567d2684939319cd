#include "ui/sheets/ActivityLogDelegate.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/sheets/ActivityLogModel.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
using Kind = ActivityLogEntry::Kind;
constexpr int padX = 16;
constexpr int padY = 8;
constexpr int gap = 4;

struct Fonts {
    QFont caption = Font::vtFootnote();
    QFont device = Font::vtBodyEmphasis();
    QFont mono = [] {
        QFont font(DesignFonts::monospacedFamily());
        font.setPixelSize(std::max(1, int(std::lround(Font::vtFootnote().pixelSize() * 0.92))));
        return font;
    }();
};

const Fonts &fonts()
{
    static const Fonts shared;
    return shared;
}

QColor symbolColour(Kind kind, const QPalette &palette)
{
    const ColorScheme scheme = ThemeManager::shared().scheme();
    switch (kind) {
    case Kind::clipMismatch:
    case Kind::deckHeld:
        return VTColor::ink(VTColor::warning, scheme);
    case Kind::deckRecording:
    case Kind::erase:
    case Kind::deckRenamed:
        return palette.color(QPalette::PlaceholderText);
    default:
        return VTColor::ink(VTColor::fault, scheme);
    }
}

QString detailHeading(const ActivityLogEntry &entry, bool open)
{
    return (open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) +
        ActivityLogDelegate::detailLabel(int(entry.kind));
}

int textHeight(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}
} // namespace

QString ActivityLogDelegate::symbol(int kind)
{
    switch (Kind(kind)) {
    case Kind::clipMismatch:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Kind::deckHeld:
        return QStringLiteral("pause.circle.fill");
    case Kind::deckRecording:
        return QStringLiteral("record.circle");
    case Kind::erase:
        return QStringLiteral("trash");
    case Kind::eraseFailed:
        return QStringLiteral("trash.slash");
    case Kind::eraseDidNotTake:
        return QStringLiteral("exclamationmark.octagon.fill");
    case Kind::deckRenamed:
        return QStringLiteral("character.cursor.ibeam");
    default:
        return QStringLiteral("xmark.octagon.fill");
    }
}

QString ActivityLogDelegate::detailLabel(int kind)
{
    const Kind which = Kind(kind);
    const bool erase = which == Kind::erase || which == Kind::eraseFailed || which == Kind::eraseDidNotTake;
    return erase ? QStringLiteral("What the deck said") : QStringLiteral("Detail");
}

QString ActivityLogDelegate::phaseWords(int phase)
{
    static const QStringList words = {
        QStringLiteral("asking the deck"),        QStringLiteral("choosing the folder"),
        QStringLiteral("opening the connection"), QStringLiteral("copying"),
        QStringLiteral("confirming the copy"),    QStringLiteral("verifying")};
    return words.value(phase);
}

QSize ActivityLogDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto entry = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>();
    const bool open = index.data(ActivityLogModel::openRole).toBool();
    const int width = std::max(100, option.rect.width() - 2 * padX);
    const Fonts &f = fonts();
    int height = padY + QFontMetrics(f.device).height() + gap + textHeight(f.caption, entry.reason, width);
    if (!entry.subject.isEmpty())
        height += gap + QFontMetrics(f.mono).height();
    if (!entry.detail.isEmpty()) {
        height += gap + QFontMetrics(f.caption).height();
        if (open)
            height += gap + textHeight(f.mono, entry.detail, width);
    }
    return {width + 2 * padX, height + padY + 1};
}

void ActivityLogDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const auto entry = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>();
    const bool open = index.data(ActivityLogModel::openRole).toBool();
    const Fonts &f = fonts();
    const QPalette &palette = option.palette;
    const QColor tertiary = palette.color(QPalette::PlaceholderText);
    const QColor secondary = SystemColors::current(SystemColor::secondaryLabel);
    const bool failure = ActivityLogEntry::isFailure(entry.kind);
    painter->save();
    QRect area = option.rect.adjusted(padX, padY, -padX, -padY);

    const int lineHeight = QFontMetrics(f.device).height();
    SymbolIcon::paint(*painter, QRectF(area.left(), area.top() + 2, lineHeight - 4, lineHeight - 4),
                      symbol(int(entry.kind)), symbolColour(entry.kind, palette));
    int x = area.left() + lineHeight + 4;
    auto draw = [&](const QFont &font, const QColor &colour, const QString &text) {
        painter->setFont(font);
        painter->setPen(colour);
        const QRect box(x, area.top(), QFontMetrics(font).horizontalAdvance(text) + 1, lineHeight);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        x = box.right() + 8;
    };
    draw(f.mono, tertiary, entry.at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    draw(f.device, palette.color(QPalette::Text), entry.device);
    if (!entry.host.isEmpty())
        draw(f.mono, tertiary, entry.host);
    if (entry.phase) {
        painter->setFont(f.caption);
        painter->setPen(secondary);
        painter->drawText(QRect(area.left(), area.top(), area.width(), lineHeight),
                          Qt::AlignRight | Qt::AlignVCenter, phaseWords(int(*entry.phase)));
    }
    int y = area.top() + lineHeight + gap;
    if (!entry.subject.isEmpty()) {
        painter->setFont(f.mono);
        painter->setPen(secondary);
        const QString shown = QFontMetrics(f.mono).elidedText(entry.subject, Qt::ElideMiddle, area.width());
        painter->drawText(QRect(area.left(), y, area.width(), QFontMetrics(f.mono).height()), Qt::AlignLeft,
                          shown);
        y += QFontMetrics(f.mono).height() + gap;
    }
    painter->setFont(f.caption);
    painter->setPen(failure ? VTColor::ink(VTColor::fault, ThemeManager::shared().scheme())
                            : palette.color(QPalette::Text));
    const int reasonHeight = textHeight(f.caption, entry.reason, area.width());
    painter->drawText(QRect(area.left(), y, area.width(), reasonHeight), Qt::TextWordWrap, entry.reason);
    y += reasonHeight + gap;
    if (!entry.detail.isEmpty()) {
        painter->setPen(palette.color(QPalette::Link));
        painter->drawText(QRect(area.left(), y, area.width(), QFontMetrics(f.caption).height()),
                          Qt::AlignLeft, detailHeading(entry, open));
        y += QFontMetrics(f.caption).height() + gap;
        if (open) {
            painter->setFont(f.mono);
            painter->setPen(tertiary);
            painter->drawText(QRect(area.left(), y, area.width(), option.rect.bottom() - y), Qt::TextWordWrap,
                              entry.detail);
        }
    }
    painter->setPen(palette.color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// A click on an entry's row opens or closes its detail.
bool ActivityLogDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                      const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    if (auto *log = qobject_cast<ActivityLogModel *>(model))
        log->toggleDetail(index);
    return true;
}

#include "moc_ActivityLogDelegate.cpp"
