#include "ui/routelog/WhoCell.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/routelog/LaidText.h"
#include "ui/routelog/RouteLogViewText.h"

#include <QPainter>

namespace {
constexpr double symbolSize = 10;
constexpr double whoGap = 4;
} // namespace

QColor WhoCell::ink(const RouteLogEntry &entry, const DesignEnv &env)
{
    if (entry.origin == RouteLogOrigin::here || entry.origin == RouteLogOrigin::osc)
        return env.color(SystemColor::secondaryLabel);
    if (entry.origin == RouteLogOrigin::elsewhere)
        return VTColor::ink(VTColor::warning, env.scheme);
    return env.color(SystemColor::tertiaryLabel);
}

void WhoCell::paint(QPainter &painter, const QRectF &rect, const RouteLogEntry &entry, bool compact,
                    const DesignEnv &env)
{
    const QColor color = ink(entry, env);
    const QString symbol = RouteLogViewText::whoSymbol(entry);
    double right = rect.right();
    if (!compact) {
        QFont font = Font::vtFootnote();
        font.setWeight(QFont::Medium);
        const double room = std::max(0.0, rect.width() - (symbol.isEmpty() ? 0 : symbolSize + whoGap));
        const LaidText &label = LaidText::of(entry.whoLabel(), font, room, Qt::ElideMiddle);
        painter.setFont(font);
        painter.setPen(color);
        label.draw(painter, QRectF(right - label.width, rect.top(), label.width, rect.height()),
                   Qt::AlignLeft);
        right -= label.width + (label.width > 0 ? whoGap : 0);
    }
    if (!symbol.isEmpty()) {
        const QRectF box(right - symbolSize, rect.center().y() - symbolSize / 2, symbolSize, symbolSize);
        SymbolIcon::paint(painter, box, symbol, color);
    }
}

QString WhoCell::accessibleText(const RouteLogEntry &entry)
{
    return entry.whoInFull() + QStringLiteral(". ") + entry.proof.sentence();
}
