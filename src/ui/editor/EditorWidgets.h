#pragma once

#include "ui/design/SystemColor.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QWidget;
class SymbolView;

// Small pieces the editor's sections share.
namespace EditorWidgets {

// A wrapping plain-text label in caption type, in the secondary colour unless a status hue is given.
QLabel *caption(const QString &text, QWidget *parent, std::optional<SystemColor> hue = std::nullopt);
void setHue(QLabel *label, std::optional<SystemColor> hue);
// A caption in one of the label colours as it is, not taken as a status hue's ink.
void setPlainColour(QLabel *label, SystemColor colour);
// A symbol followed by a caption, in one row; `label` and `symbol` receive the parts.
QWidget *symbolCaption(const QString &symbol, SystemColor symbolHue, QWidget *parent, QLabel **label,
                       SymbolView **symbolView = nullptr);
// Sets a field's text only when it differs, so the cursor stays where the operator left it.
void setText(QLineEdit *field, const QString &text);
void setText(QLabel *label, const QString &text);

} // namespace EditorWidgets
