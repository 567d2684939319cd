/*
 * Grabs a widget once in each colour scheme and saves each grab as a PNG, but only in builds that
 * define VANTREL_SCREENSHOT_DIR; elsewhere the call does nothing. The theme and palette it
 * switches belong to the whole application.
 */
#pragma once

#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

// An erase view in light and dark, to build/screenshots/erase-<name>-<scheme>.png.
inline void shootErase(QWidget &widget, const QString &name)
{
#ifdef VANTREL_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ThemeManager::shared().setTheme(scheme == ColorScheme::light ? AppTheme::light : AppTheme::dark);
        QApplication::setPalette(SystemColors::palette(scheme));
        // The grab paints at once, so events queued by the switch are delivered first.
        QCoreApplication::processEvents();
        widget.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/erase-%1-%2.png")
                               .arg(name, scheme == ColorScheme::light ? "light" : "dark"));
    }
    // Later tests start from light, whatever was set before the call.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ColorScheme::light));
    QCoreApplication::processEvents();
#else
    Q_UNUSED(widget);
    Q_UNUSED(name);
#endif
}
