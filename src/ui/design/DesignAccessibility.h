#pragma once

#include <QString>

class QAccessibleEvent;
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

// Tells assistive technology of a change to an element (a row that came, went or took other
// words) while it listens, and the installed listener always: Qt hands its own update handler
// nothing unless the platform says a screen reader is on.
using Listener = void (*)(QAccessibleEvent *event);
void announce(QAccessibleEvent &event);
// Whether an announcement would reach anyone: a view may skip working out what changed.
bool listened();
// One listener (tests); none to stop.
void installListener(Listener listener);

// The application's own element lists, besides its windows, the popovers it shows (a desk
// button's editor, a route's who-changed-it note): Qt leaves every popup window out, so a screen
// reader found no window for them. Qt's menus and picker lists, which it announces itself, stay
// out. Installed before anything reads the application's element.
void includePopovers();
} // namespace DesignAccessibility
