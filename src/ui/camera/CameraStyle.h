#pragma once

#include "ui/design/SystemColor.h"

#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// The small texts of the camera panel: plain text (head names and reported values are never
// read as markup) in a semantic colour that follows the appearance.
namespace CameraStyle {
QLabel *label(const QString &text, const QFont &font, SystemColor colour, QWidget *parent);
void tone(QWidget *view, SystemColor colour);
// The text colour of a view, once.
void setForeground(QWidget *view, const QColor &colour);
// Sets the text only when it differs, so an unchanged report repaints nothing.
void setText(QLabel *label, const QString &text);
// A reported value, or one em dash when it is missing.
QString orDash(const std::optional<QString> &value);
} // namespace CameraStyle
