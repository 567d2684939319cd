#include "ui/design/ThemeManager.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesktopPortal.h"
#include "ui/design/Prefs.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTStyle.h"

#include <QApplication>
#include <QMetaMethod>
#include <QWidget>

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString themeKey = QStringLiteral("appTheme");

// A widget under a style sheet, and every widget inside it, keeps the palette it was polished with
// when the application's palette changes; polished again, it takes the new one.
void repolishStyleSheets()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (!widget->styleSheet().isEmpty())
            widget->setStyleSheet(widget->styleSheet());
    }
}

} // namespace

ThemeManager &ThemeManager::shared()
{
    static auto *manager = new ThemeManager;
    return *manager;
}

void ThemeManager::install()
{
    if (installed_)
        return;
    installed_ = true;
    desktopPalette_ = QGuiApplication::palette();
    QApplication::setStyle(new VTStyle);

    connect(&Prefs::shared(), &Prefs::changed, this, [this](const QString &key) {
        if (key == themeKey)
            readTheme();
    });
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this,
            [this] { update(true); });
    DesktopPortal &portal = DesktopPortal::shared();
    connect(&portal, &DesktopPortal::settingChanged, this, &ThemeManager::onPortal);
    portal.read(appearance, colorSchemeKey, this, [this](const std::optional<QVariant> &value) {
        if (value)
            takePortalScheme(*value);
    });
    AccessibilitySettings::shared().watchDesktop();
    theme_ = AppThemes::fromRaw(Prefs::shared().text(themeKey, QString())).value_or(AppTheme::system);
    update(true);
}

void ThemeManager::setTheme(AppTheme theme)
{
    if (theme == theme_)
        return;
    theme_ = theme;
    update();
}

ColorScheme ThemeManager::systemScheme() const
{
    if (portalScheme_)
        return *portalScheme_;
    return desktopPalette_.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

void ThemeManager::readTheme()
{
    // Any text that names no theme counts as none, which follows the system.
    setTheme(AppThemes::fromRaw(Prefs::shared().text(themeKey, QString())).value_or(AppTheme::system));
}

void ThemeManager::onPortal(const QString &group, const QString &key, const QVariant &value)
{
    if (group == appearance && key == colorSchemeKey)
        takePortalScheme(value);
}

void ThemeManager::takePortalScheme(const QVariant &value)
{
    // 1 prefers dark, 2 prefers light; 0 (no preference) or an answer of another type leaves the
    // decision to the desktop palette.
    std::optional<ColorScheme> scheme;
    if (value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Int) {
        if (value.toUInt() == 1)
            scheme = ColorScheme::dark;
        else if (value.toUInt() == 2)
            scheme = ColorScheme::light;
    }
    portalScheme_ = scheme;
    update();
}

void ThemeManager::update(bool force)
{
    ColorScheme scheme = systemScheme();
    if (theme_ == AppTheme::light)
        scheme = ColorScheme::light;
    else if (theme_ == AppTheme::dark)
        scheme = ColorScheme::dark;
    const bool changed = scheme != scheme_;
    scheme_ = scheme;
    if (!changed && !force)
        return;
    if (installed_) {
        QApplication::setPalette(
            SystemColors::palette(scheme_, AccessibilitySettings::shared().increasedContrast()));
        repolishStyleSheets();
    }
    if (changed)
        Q_EMIT schemeChanged(scheme_);
}

#include "moc_ThemeManager.cpp"
