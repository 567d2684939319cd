#pragma once

class QVariantAnimation;
class QWidget;

// A view that comes and goes in place fades: shown, it rises from clear to opaque; hidden, it
// fades to clear and only then hides. Under reduce motion, or while its window is not on screen,
// it shows or hides at once.
namespace VTFade {
constexpr int durationMs = 200;
void setShown(QWidget *view, bool shown);
// Whether the view is shown or on its way in.
bool isShown(const QWidget *view);
// The fade under way on the view, or none.
QVariantAnimation *running(const QWidget *view);
} // namespace VTFade
