#pragma once

#include "ui/offload/OffloadTexts.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;
class SymbolView;

// The offload panel's small texts: plain text (engine and deck texts are never read as markup)
// in a colour that is set only when it changes, so an unchanged report repaints nothing.
namespace OffloadStyle {
QLabel *label(const QString &text, const QFont &font, QWidget *parent);
void setText(QLabel *label, const QString &text);
void setInk(QWidget *view, const QColor &color);
void setSymbol(SymbolView *view, const QString &symbol, const QColor &color);
QColor color(OffloadTexts::Ink ink, const QColor &accent);
// A status colour made readable for text in the current scheme.
QColor textInk(OffloadTexts::Ink ink, const QColor &accent);
QFont font(double pixelSize, QFont::Weight weight);
QFont monospaced(double pixelSize);
void setVisible(QWidget *view, bool visible);
} // namespace OffloadStyle
