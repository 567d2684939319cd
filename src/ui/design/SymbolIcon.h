#pragma once

#include "ui/design/SystemColor.h"

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

// The symbols the views draw, by the symbol names the model and the views use: each maps to an
// icon of the Adwaita theme (monochrome, so it can be tinted), or to a small glyph painted here
// where no theme icon fits. The theme and its search path are set explicitly so that every run,
// offscreen included, draws the same icons.
namespace SymbolIcon {
// Makes the Adwaita theme the icon theme; called once at start-up (and by the tests).
void installTheme();
// The theme icon's name for a symbol; empty when the symbol is painted here instead.
QString themeName(const QString &symbolName);
// True when the symbol is a painted glyph.
bool isPainted(const QString &symbolName);
// True when the symbol is known, as a theme icon or a painted glyph.
bool covers(const QString &symbolName);
// Draws the symbol into `rect`, tinted, keeping its aspect and centred.
void paint(QPainter &painter, const QRectF &rect, const QString &symbolName, const QColor &tint);
// The symbol as a pixmap of `side` logical pixels, tinted.
QPixmap pixmap(const QString &symbolName, int side, const QColor &tint, qreal devicePixelRatio = 1);
// The symbol as an icon, drawn in the tint (for buttons and menus). Without a tint it is drawn
// in the label colour of the appearance at the time it is drawn.
QIcon icon(const QString &symbolName, const QColor &tint = QColor());
// The symbol as an icon in a named colour, resolved each time it is drawn, so it follows the
// appearance.
QIcon icon(const QString &symbolName, SystemColor tint);
} // namespace SymbolIcon
