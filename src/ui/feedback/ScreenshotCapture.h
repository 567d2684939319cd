#pragma once

#include <QImage>
#include <QStringList>

#include <optional>

class QWidget;

// A picture of the window the operator was working in, never of the screen or of another
// program. Only the client area: the title bar belongs to the window manager.
namespace ScreenshotCapture {
// The active window, else the main window the operator was last in, else any other window of the
// application, most recently active first: the first that is shown and not minimised, is an
// ordinary titled window (not a tool window, popup or frameless one), and neither it nor the
// window it belongs to has a name that starts with one of `excluding` or is the settings window.
QWidget *workingWindow(const QStringList &excluding);
std::optional<QImage> capture(QWidget *window);
// `capture` of `workingWindow` leaving out the feedback and about windows.
std::optional<QImage> captureWorkingWindow();
} // namespace ScreenshotCapture
