#pragma once

#include "ui/design/StatusLamp.h"
#include "ui/design/SystemColor.h"

#include <QString>

#include <optional>

class QFont;
class QFrame;
class QLabel;
class QWidget;

// How a panel's lamp reads, worked out by its rules and turned into a lamp's state only when
// drawn, so the rules stay free of colours.
struct LampLook {
    enum class Tone { online, fault, present, purple, unlit, attention };
    Tone tone = Tone::unlit;
    QString detail;
    bool operator==(const LampLook &) const = default;
};

// The small pieces the device panels share: device texts are always plain text, never markup.
namespace DeviceStyle {
StatusLamp::LampState lampState(LampLook::Tone tone);
void showLamp(StatusLamp *lamp, const LampLook &look);
QLabel *label(const QString &text, const QFont &font, SystemColor colour, QWidget *parent);
// A value label on one line, cut in the middle when it does not fit (the full value then its tooltip).
QLabel *valueLabel(QWidget *parent);
void setElided(QLabel *label, const QString &text);
void setText(QLabel *label, const QString &text);
// The view's text colour, following the appearance; `ink` takes the readable ink of a status hue.
void tone(QWidget *view, SystemColor colour, bool ink = false);
QFrame *divider(QWidget *parent);
// A reported value, or one em dash when it is missing or empty.
QString orDash(const std::optional<QString> &value);
} // namespace DeviceStyle
