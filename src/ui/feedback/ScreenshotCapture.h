#pragma once

#include <QImage>

#include <optional>

class QWidget;

// A picture of the window the operator was working in: the active window, else the main
// window, never the feedback or about windows. Only the client area: the title bar belongs to
// the window manager.
namespace ScreenshotCapture {
QWidget *workingWindow();
std::optional<QImage> capture(QWidget *window);
std::optional<QImage> captureWorkingWindow();
} // namespace ScreenshotCapture
