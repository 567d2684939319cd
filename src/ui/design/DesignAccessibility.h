#pragma once

#include <QString>

class QWidget;

// Painted components are one accessibility element each: a name (the label) and a value, which
// assistive technologies read together. Qt's widgets carry a name but no free value, so the
// value travels in a property that our accessibility factory reports.
namespace DesignAccessibility {
void setValue(QWidget *widget, const QString &value);
QString value(const QWidget *widget);
// A widget assistive technologies skip: a word that only joins the controls beside it. Called on
// a new widget, before anything has read it.
void hide(QWidget *widget);
} // namespace DesignAccessibility
