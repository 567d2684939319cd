#include "ui/feedback/ScreenshotCapture.h"

#include <QApplication>
#include <QWidget>

namespace {
bool excluded(const QWidget *window)
{
    const QString name = window->objectName();
    return name == u"feedback" || name == u"about" || !window->isVisible();
}
} // namespace

QWidget *ScreenshotCapture::workingWindow()
{
    if (QWidget *active = QApplication::activeWindow(); active && !excluded(active))
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("MainWindow") && !excluded(window))
            return window;
    }
    return nullptr;
}

std::optional<QImage> ScreenshotCapture::capture(QWidget *window)
{
    if (!window)
        return std::nullopt;
    const QImage picture = window->grab().toImage();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<QImage> ScreenshotCapture::captureWorkingWindow()
{
    return capture(workingWindow());
}
