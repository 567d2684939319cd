#pragma once

#include "groups/fanout/GroupTint.h"
#include "ui/design/SystemColor.h"

#include <QColor>

class QWidget;

// The palette colour of a group control's or a member answer's tint.
namespace GroupInk {
SystemColor name(GroupTint tint);
QColor color(GroupTint tint);
// A one-pixel line across in the separator colour, between the parts of a card.
QWidget *rule(QWidget *parent);
} // namespace GroupInk
