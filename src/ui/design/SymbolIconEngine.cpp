#include "ui/design/SymbolIconEngine.h"

#include "ui/design/SymbolIcon.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

SymbolIconEngine::SymbolIconEngine(const QString &symbolName, SystemColor tint)
    : symbolName_(symbolName)
    , tint_(tint)
{ }

void SymbolIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    const int side = std::min(rect.width(), rect.height());
    QPixmap drawn = pixmap(QSize(side, side) * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    const QRect box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter->drawPixmap(box, drawn);
}

QPixmap SymbolIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    const int side = std::max(1, std::min(size.width(), size.height()));
    const QPixmap drawn = SymbolIcon::pixmap(symbolName_, side, SystemColors::current(tint_));
    if (mode != QIcon::Disabled || !qApp)
        return drawn;
    // Dimmed the way the style dims every other disabled icon.
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, drawn, &option);
}

QIconEngine *SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(symbolName_, tint_);
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("vt-symbol");
}
