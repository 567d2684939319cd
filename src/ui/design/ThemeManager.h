#pragma once

#include "core/AppTheme.h"
#include "ui/design/ColorScheme.h"

#include <QObject>
#include <QPalette>

#include <optional>

// The application's appearance: the Fusion style, its check boxes and radio buttons redrawn
// (VTStyle), with light and dark palettes made from the system colour table. The operator's
// "appTheme" picks light, dark or the system's scheme; the system's scheme is the settings
// portal's "color-scheme" when it prefers one, else the lightness of the desktop's own palette.
// Every change sets the application palette, which repaints every window.
class ThemeManager : public QObject {
    Q_OBJECT
public:
    static ThemeManager &shared();

    // Sets the style and palette, follows "appTheme", the portal and the contrast setting.
    void install();

    AppTheme theme() const { return theme_; }
    void setTheme(AppTheme theme);
    ColorScheme scheme() const { return scheme_; }
    // What the desktop asks for, whatever the operator chose.
    ColorScheme systemScheme() const;

Q_SIGNALS:
    void schemeChanged(ColorScheme scheme);

private:
    ThemeManager() = default;
    void readTheme();
    void onPortal(const QString &group, const QString &key, const QVariant &value);
    void takePortalScheme(const QVariant &value);
    void update(bool force = false);

    AppTheme theme_ = AppTheme::system;
    ColorScheme scheme_ = ColorScheme::light;
    std::optional<ColorScheme> portalScheme_;
    QPalette desktopPalette_;
    bool installed_ = false;
};
