#pragma once

#include <QRect>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;

// The design system's scroll bar: a quiet track the whole length of the bar with a rounded thumb
// in it, and no arrow buttons at its ends. The thumb is the only thing to grab; a click on the
// track pages towards it.
namespace VTScrollBarLook {
// The least length of the thumb, so that a long list still leaves something to grab.
inline constexpr int thumbMinimum = 24;

// Where each part of the bar lies: the arrow parts are empty, the groove is the whole bar.
QRect subControlRect(const QStyleOptionSlider &option, QStyle::SubControl part);
void paint(QPainter &painter, const QStyleOptionSlider &option);
} // namespace VTScrollBarLook
