#pragma once

#include "ui/design/SystemColor.h"
#include "ui/switcher/SwitcherButton.h"

class QFrame;
class QLabel;
class QWidget;

// The looks and small pieces the switcher views share.
namespace SwitcherLooks {
// A filled button: white text on the tint darkened by 0.4, bordered in the tint.
SwitcherButton::Look lit(SystemColor tint, double borderWidth = 2, double radius = 10);
// An unfilled one: label text on the faint quaternary fill, separator border.
SwitcherButton::Look plain(double radius = 10);
// A transition button: filled, or the tint's ink on the tint at 0.16 opacity.
SwitcherButton::Look transition(SystemColor tint, bool filled);
// A one-point horizontal line in the separator colour.
QFrame *horizontalDivider(QWidget *parent);
// A small bold heading in the tertiary label colour.
QLabel *eyebrow(const QString &text, double size, QWidget *parent, double tracking = 0);
// Every control of the views leaves the focus where a click finds it; Tab still reaches it.
void tabFocusOnly(QWidget *control);
} // namespace SwitcherLooks
