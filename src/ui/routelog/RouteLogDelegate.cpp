#include "ui/routelog/RouteLogDelegate.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/routelog/LaidText.h"
#include "ui/routelog/RouteLogColumns.h"
#include "ui/routelog/RouteLogModel.h"
#include "ui/routelog/RouteLogViewText.h"
#include "ui/routelog/WhoCell.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr double leading = 13;
constexpr double trailing = 16;
constexpr int seamHeight = 24;

// The row fonts, made once per text scale rather than for every cell of every row.
struct Fonts {
    QFont numeric, body, emphasis, footnote;
    double clock = 0; // a clock text "HH:mm:ss" in the numeric font; its digits are all one width
};

const Fonts &F()
{
    static Fonts fonts;
    static double factor = -1;
    static QFont base;
    if (factor != TypeScale::shared().factor() || base != QGuiApplication::font()) {
        factor = TypeScale::shared().factor();
        base = QGuiApplication::font();
        fonts = {Font::vtNumeric(), Font::vtBody(), Font::vtBodyEmphasis(), Font::vtFootnote(), 0};
        fonts.clock = QFontMetricsF(fonts.numeric).horizontalAdvance(QStringLiteral("00:00:00")) + 1;
    }
    return fonts;
}

// Whether any of `rect` is painted: the delegate clips a row that is painted only in part.
bool exposed(const QPainter &p, const QRectF &rect)
{
    return !p.hasClipping() || p.clipBoundingRect().intersects(rect);
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

void text(QPainter &p, const QRectF &rect, const QString &value, const QFont &font, const QColor &color,
          Qt::Alignment align = Qt::AlignLeft, Qt::TextElideMode elide = Qt::ElideRight)
{
    if (rect.width() <= 0 || value.isEmpty() || !exposed(p, rect))
        return;
    p.setFont(font);
    p.setPen(color);
    LaidText::of(value, font, rect.width(), elide).draw(p, rect, align);
}

void symbol(QPainter &p, const QRectF &column, const QString &name, double size, const QColor &color,
            Qt::Alignment align = Qt::AlignHCenter)
{
    double x = column.center().x() - size / 2;
    if (align & Qt::AlignRight)
        x = column.right() - size;
    else if (align & Qt::AlignLeft)
        x = column.left();
    SymbolIcon::paint(p, QRectF(x, column.center().y() - size / 2, size, size), name, color);
}

QRectF content(const QRect &rect)
{
    return QRectF(rect).adjusted(leading, 3, -trailing, -3);
}
} // namespace

RouteLogDelegate::RouteLogDelegate(const RouteLogModel &model, const RouteLogRowContext &context,
                                   QObject *parent)
    : QStyledItemDelegate(parent)
    , model_(model)
    , context_(context)
{ }

int RouteLogDelegate::routeRowHeight()
{
    static const int height = int(std::ceil(QFontMetricsF(F().emphasis).height())) + 8;
    return height;
}

QSize RouteLogDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const RouteLogRow &row = model_.row(index.row());
    const bool line = std::holds_alternative<RouteLogRow::Seam>(row.value) ||
        std::holds_alternative<RouteLogRow::Day>(row.value) ||
        std::holds_alternative<RouteLogWindowRow>(row.value);
    // One more pixel for the divider under every row.
    return QSize(option.rect.width(), (line ? seamHeight : routeRowHeight()) + 1);
}

void RouteLogDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const RouteLogRow &row = model_.row(index.row());
    QRectF rect(option.rect);
    rect.setHeight(rect.height() - 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!context_.exposed.isEmpty() && !context_.exposed.contains(option.rect))
        painter->setClipRect(context_.exposed, Qt::IntersectClip);
    std::visit(
        Overloaded{
            [&](const RouteLogRow::Single &r) { paintRoute(*painter, rect, r.entry, false, r.dim, true); },
            [&](const RouteLogPressRow &r) { paintPress(*painter, rect, r); },
            [&](const RouteLogRow::Member &r) { paintRoute(*painter, rect, r.entry, true, r.dim, false); },
            [&](const RouteLogRow::AwayMember &r) { paintRoute(*painter, rect, r.entry, true, r.dim, true); },
            [&](const RouteLogWindowRow &r) { paintWindow(*painter, rect, r); },
            [&](const RouteLogRow::Seam &r) { paintSeam(*painter, rect, r.entry); },
            [&](const RouteLogRow::Lock &r) { paintLock(*painter, rect, r.entry); },
            [&](const RouteLogRow::Day &r) {
                paintSeamLine(*painter, rect, r.text, context_.env.color(SystemColor::tertiaryLabel));
            },
        },
        row.value);
    // The divider fills the row's last pixel line: the same pixels as a stroked line, without
    // the stroker.
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      context_.env.color(SystemColor::separator));
    painter->restore();
}

bool RouteLogDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const RouteLogRow &row = model_.row(index.row());
        const QRect cell = whoRect(option.rect, row);
        if (const std::optional<RouteLogEntry> entry = row.entry(); entry && cell.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), entry->whoInFull(), view->viewport(), cell);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QRect RouteLogDelegate::whoRect(const QRect &rowRect, const RouteLogRow &row) const
{
    bool shows = false;
    bool indent = false;
    if (std::holds_alternative<RouteLogRow::Single>(row.value))
        shows = true;
    else if (std::holds_alternative<RouteLogRow::AwayMember>(row.value))
        shows = indent = true;
    else if (const auto *lock = std::get_if<RouteLogRow::Lock>(&row.value)) {
        const auto *kind = std::get_if<RouteLogKind::Lock>(&lock->entry.kind.value);
        shows = kind && kind->owner != RouteLogOwner::unattributed;
    }
    if (!shows)
        return {};
    return RouteLogColumns::layout(content(rowRect), context_.narrow, indent, F().clock).who.toAlignedRect();
}

void RouteLogDelegate::paintSelection(QPainter &p, const QRectF &rect, const RouteLogEntry &entry) const
{
    if (context_.selectedID == entry.id)
        p.fillRect(rect, context_.env.color(SystemColor::quaternaryLabel, 0.35));
}

void RouteLogDelegate::paintGutter(QPainter &p, double x, const QRectF &rect,
                                   const std::optional<RouteLogOrigin> &origin) const
{
    QColor fill;
    if (origin == RouteLogOrigin::elsewhere)
        fill = VTColor::ink(VTColor::warning, context_.env.scheme);
    else if (origin == RouteLogOrigin::whileAway)
        fill = context_.env.color(SystemColor::tertiaryLabel, 0.5);
    if (fill.isValid())
        p.fillRect(QRectF(x, rect.top(), RouteLogColumns::gutterWidth, rect.height()), fill);
}

void RouteLogDelegate::paintRoute(QPainter &p, const QRectF &rect, const RouteLogEntry &entry, bool indent,
                                  bool dim, bool showWho) const
{
    const DesignEnv &env = context_.env;
    paintSelection(p, rect, entry);
    const QColor tertiary = env.color(SystemColor::tertiaryLabel);
    const QColor primary = dim ? tertiary : env.color(SystemColor::label);
    const QColor secondary = dim ? tertiary : env.color(SystemColor::secondaryLabel);
    const QRectF inner(rect.left() + leading, rect.top(), rect.width() - leading - trailing, rect.height());
    const RouteLogColumns c = RouteLogColumns::layout(inner, context_.narrow, indent, F().clock);
    paintGutter(p, c.gutter, rect.adjusted(0, 3, 0, -3), entry.origin);
    if (indent)
        p.fillRect(QRectF(c.rule, rect.top(), 1, rect.height()), env.color(SystemColor::separator));
    text(p, c.time, entry.clockText, F().numeric, tertiary);
    if (entry.to)
        text(p, c.inNumber, RouteLogViewText::padded(*entry.to, context_.pad), F().numeric, secondary,
             Qt::AlignRight);
    if (!entry.to)
        text(p, c.inLabel, QStringLiteral("not routed"), F().body, secondary);
    else if (*entry.to < context_.sources)
        text(p, c.inLabel, entry.toLabel, F().emphasis, primary);
    else
        text(p, c.inLabel, QStringLiteral("not on this router"), F().emphasis, primary);
    symbol(p, c.arrow, QStringLiteral("arrow.right"), 9, tertiary);
    text(p, c.outNumber, RouteLogViewText::padded(entry.destination, context_.pad), F().numeric, secondary,
         Qt::AlignRight);
    QRectF outLabel = c.outLabel;
    if (const RouteLogAction *press = entry.press(); press && press->kind != RouteLogAction::Kind::take) {
        const QString name = press->kind == RouteLogAction::Kind::preset
            ? QStringLiteral("rectangle.stack.badge.play")
            : QStringLiteral("arrow.uturn.backward");
        symbol(p, outLabel, name, 10, tertiary, Qt::AlignLeft);
        outLabel.setLeft(outLabel.left() + 14);
    }
    if (context_.levels > 1 && !entry.levelName.isEmpty()) {
        // The level follows the output's label and keeps at least half the cell.
        const double levelWidth =
            std::min(QFontMetricsF(F().footnote).horizontalAdvance(entry.levelName), outLabel.width() / 2);
        const double labelWidth =
            std::min(QFontMetricsF(F().emphasis).horizontalAdvance(entry.destinationLabel) + 1,
                     outLabel.width() - levelWidth - RouteLogColumns::spacing);
        text(p,
             QRectF(outLabel.left() + labelWidth + RouteLogColumns::spacing, outLabel.top(), levelWidth,
                    outLabel.height()),
             entry.levelName, F().footnote, secondary);
        outLabel.setWidth(std::max(0.0, labelWidth));
    }
    text(p, outLabel, entry.destinationLabel, F().emphasis, primary);
    if (!context_.narrow) {
        const bool unknown = std::holds_alternative<RouteLogPrior::Unknown>(entry.prior.value);
        text(p, c.was, RouteLogViewText::wasText(entry, context_.pad), F().footnote,
             unknown ? tertiary : secondary);
    }
    if (showWho && exposed(p, c.who))
        WhoCell::paint(p, c.who, entry, context_.narrow, env);
}

void RouteLogDelegate::paintPress(QPainter &p, const QRectF &rect, const RouteLogPressRow &press) const
{
    const DesignEnv &env = context_.env;
    paintSelection(p, rect, press.first);
    const QColor secondary = env.color(SystemColor::secondaryLabel);
    const QRectF inner(rect.left() + leading, rect.top(), rect.width() - leading - trailing, rect.height());
    const RouteLogColumns c = RouteLogColumns::layout(inner, context_.narrow, false);
    paintGutter(p, c.gutter, rect.adjusted(0, 3, 0, -3),
                press.action.via ? RouteLogOrigin::osc : RouteLogOrigin::here);
    text(p, c.time, press.first.clockText, F().numeric, env.color(SystemColor::tertiaryLabel));
    symbol(p, c.inNumber, press.expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
           10, secondary, Qt::AlignRight);
    const QString kind = press.action.kind == RouteLogAction::Kind::take
        ? QStringLiteral("arrow.triangle.branch")
        : press.action.kind == RouteLogAction::Kind::preset ? QStringLiteral("rectangle.stack.badge.play")
                                                            : QStringLiteral("arrow.uturn.backward");
    const QRectF kindBox(c.inLabel.left(), rect.top(), 16, rect.height());
    symbol(p, kindBox, kind, 12, secondary);
    // The footnote sits before the who column; the label takes the room up to it.
    const QFontMetricsF foot(F().footnote);
    const QList<RouteLogViewText::Part> parts = RouteLogViewText::pressFootnote(press);
    double footWidth = 0;
    for (qsizetype i = 0; i < parts.size(); ++i)
        footWidth += foot.horizontalAdvance(parts.at(i).text) +
            (i ? foot.horizontalAdvance(QStringLiteral(" · ")) : 0);
    const double labelLeft = kindBox.right() + RouteLogColumns::spacing;
    const double footRight = c.who.left() - RouteLogColumns::spacing;
    const QFontMetricsF labelMetrics(F().emphasis);
    const QString label = press.action.label + (press.continued ? QStringLiteral(" (continued)") : QString());
    const double labelWidth = std::min(labelMetrics.horizontalAdvance(label),
                                       std::max(0.0, footRight - labelLeft - 8 - std::min(footWidth, 120.0)));
    text(p, QRectF(labelLeft, rect.top(), labelWidth, rect.height()), label, F().emphasis,
         env.color(SystemColor::label));
    double x = std::max(labelLeft + labelWidth + 8, footRight - footWidth);
    const QColor warning = VTColor::ink(VTColor::warning, env.scheme);
    for (qsizetype i = 0; i < parts.size() && x < footRight; ++i) {
        const QString piece = (i ? QStringLiteral(" · ") : QString()) + parts.at(i).text;
        const double width = std::min(foot.horizontalAdvance(piece), footRight - x);
        if (i)
            text(p, QRectF(x, rect.top(), width, rect.height()), QStringLiteral(" · "), F().footnote,
                 secondary);
        const double sep = i ? foot.horizontalAdvance(QStringLiteral(" · ")) : 0;
        text(p, QRectF(x + sep, rect.top(), width - sep, rect.height()), parts.at(i).text, F().footnote,
             parts.at(i).warning ? warning : secondary);
        x += width;
    }
    if (!context_.narrow) {
        QFont who = F().footnote;
        who.setWeight(QFont::Medium);
        text(p, c.who, press.action.via ? QStringLiteral("OSC") : QStringLiteral("This computer"), who,
             secondary, Qt::AlignRight);
    }
}

void RouteLogDelegate::paintWindow(QPainter &p, const QRectF &rect, const RouteLogWindowRow &window) const
{
    const QColor secondary = context_.env.color(SystemColor::secondaryLabel);
    QRectF line = rect;
    if (window.members >= 1) {
        symbol(p, QRectF(rect.left() + 6, rect.top(), 10, rect.height()),
               window.expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 9,
               secondary);
        line.setLeft(rect.left() + 16);
    }
    paintSeamLine(p, line, RouteLogViewText::windowText(window), secondary);
}

void RouteLogDelegate::paintSeam(QPainter &p, const QRectF &rect, const RouteLogEntry &entry) const
{
    paintSelection(p, rect, entry);
    bool fault = false;
    const QString line = RouteLogViewText::seamText(entry, &fault);
    paintSeamLine(p, rect, line,
                  fault ? VTColor::ink(VTColor::fault, context_.env.scheme)
                        : context_.env.color(SystemColor::secondaryLabel));
}

void RouteLogDelegate::paintSeamLine(QPainter &p, const QRectF &rect, const QString &value,
                                     const QColor &ink) const
{
    const QRectF inner = rect.adjusted(16, 0, -16, 0);
    const QFontMetricsF metrics(F().footnote);
    const double room = std::max(0.0, inner.width() - 2 * RouteLogColumns::spacing - 2);
    const QString shown = metrics.elidedText(value, Qt::ElideRight, room);
    const double width = metrics.horizontalAdvance(shown);
    const double rule = (inner.width() - width - 2 * RouteLogColumns::spacing) / 2;
    const QColor separator = context_.env.color(SystemColor::separator);
    const double y = inner.center().y();
    if (rule > 0) {
        p.fillRect(QRectF(inner.left(), y, rule, 1), separator);
        p.fillRect(QRectF(inner.right() - rule, y, rule, 1), separator);
    }
    text(p,
         QRectF(inner.left() + std::max(0.0, rule) + RouteLogColumns::spacing, inner.top(), width,
                inner.height()),
         shown, F().footnote, ink);
}

void RouteLogDelegate::paintLock(QPainter &p, const QRectF &rect, const RouteLogEntry &entry) const
{
    const auto *lock = std::get_if<RouteLogKind::Lock>(&entry.kind.value);
    if (!lock)
        return;
    const DesignEnv &env = context_.env;
    paintSelection(p, rect, entry);
    const QColor secondary = env.color(SystemColor::secondaryLabel);
    const QRectF inner(rect.left() + leading, rect.top(), rect.width() - leading - trailing, rect.height());
    const RouteLogColumns c = RouteLogColumns::layout(inner, context_.narrow, false, 0, true);
    paintGutter(p, c.gutter, rect.adjusted(0, 3, 0, -3), entry.origin);
    text(p, c.time, entry.clockText, F().numeric, env.color(SystemColor::tertiaryLabel));
    symbol(p, c.inNumber, lock->locked ? QStringLiteral("lock") : QStringLiteral("lock.open"), 11, secondary,
           Qt::AlignRight);
    text(p, c.inLabel, RouteLogViewText::lockWords(entry), F().body, secondary);
    text(p, c.outNumber, RouteLogViewText::padded(entry.destination, context_.pad), F().numeric, secondary,
         Qt::AlignRight);
    text(p, c.outLabel, entry.destinationLabel, F().emphasis, env.color(SystemColor::label));
    if (lock->owner != RouteLogOwner::unattributed && exposed(p, c.who))
        WhoCell::paint(p, c.who, entry, context_.narrow, env);
}

#include "moc_RouteLogDelegate.cpp"
