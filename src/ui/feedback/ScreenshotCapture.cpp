#include "ui/feedback/ScreenshotCapture.h"

#include "ui/feedback/WindowActivationOrder.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace {
// The identifier the application gives its settings window. Only that window is meant: a device's
// settings sheet over the main window is part of the work the operator is doing.
const QString settingsWindowName = QStringLiteral("settings");

// A sheet or dialog counts as part of the window it belongs to: a name excluded there excludes
// it too.
bool named(const QWidget *window, const QStringList &excluding)
{
    for (const QWidget *owner = window; owner;
         owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr) {
        const QString name = owner->objectName();
        if (name == settingsWindowName)
            return true;
        for (const QString &prefix : excluding) {
            if (name.startsWith(prefix))
                return true;
        }
    }
    return false;
}

bool qualifies(const QWidget *window, const QStringList &excluding)
{
    if (!window || !window->isWindow() || !window->isVisible() || window->isMinimized())
        return false;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    if (window->width() < 1 || window->height() < 1)
        return false;
    return !named(window, excluding);
}
} // namespace

QWidget *ScreenshotCapture::workingWindow(const QStringList &excluding)
{
    // Windows the operator worked in, most recent first, then those never active.
    QList<QWidget *> windows = WindowActivationOrder::shared().windows();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!windows.contains(window))
            windows.append(window);
    }
    QList<QWidget *> candidates{QApplication::activeWindow()};
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window))
            candidates.append(window);
    }
    candidates.append(windows);
    for (QWidget *candidate : candidates) {
        if (qualifies(candidate, excluding))
            return candidate;
    }
    return nullptr;
}

std::optional<QImage> ScreenshotCapture::capture(QWidget *window)
{
    if (!window || window->width() < 1 || window->height() < 1)
        return std::nullopt;
    const QImage picture = window->grab().toImage();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<QImage> ScreenshotCapture::captureWorkingWindow()
{
    return capture(workingWindow({QStringLiteral("feedback"), QStringLiteral("about")}));
}
