#include "ui/design/AccessibilitySettings.h"

#include "ui/design/DesktopPortal.h"

#include <QMetaMethod>

namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

} // namespace

AccessibilitySettings &AccessibilitySettings::shared()
{
    static auto *settings = new AccessibilitySettings;
    return *settings;
}

void AccessibilitySettings::watchDesktop()
{
    if (watching_)
        return;
    watching_ = true;
    DesktopPortal &portal = DesktopPortal::shared();
    connect(&portal, &DesktopPortal::settingChanged, this, &AccessibilitySettings::apply);
    const std::pair<QString, QString> keys[] = {
        {appearanceGroup, QStringLiteral("contrast")},
        {gnomeA11y, QStringLiteral("high-contrast")},
        {gnomeInterfaceGroup, QStringLiteral("enable-animations")},
    };
    for (const auto &[group, key] : keys) {
        portal.read(group, key, this, [this, group, key](const std::optional<QVariant> &value) {
            if (value)
                apply(group, key, *value);
        });
    }
}

void AccessibilitySettings::setIncreasedContrast(bool on)
{
    if (on == increasedContrast_)
        return;
    increasedContrast_ = on;
    Q_EMIT changed();
}

void AccessibilitySettings::setReduceMotion(bool on)
{
    if (on == reduceMotion_)
        return;
    reduceMotion_ = on;
    Q_EMIT changed();
}

void AccessibilitySettings::apply(const QString &group, const QString &key, const QVariant &value)
{
    // A value of another type than the key's is no answer.
    if (group == appearanceGroup && key == u"contrast" && value.canConvert<uint>() &&
        value.typeId() != QMetaType::QString)
        setIncreasedContrast(value.toUInt() == 1);
    else if (group == gnomeA11y && key == u"high-contrast" && value.typeId() == QMetaType::Bool)
        setIncreasedContrast(value.toBool());
    else if (group == gnomeInterfaceGroup && key == u"enable-animations" && value.typeId() == QMetaType::Bool)
        setReduceMotion(!value.toBool());
}

#include "moc_AccessibilitySettings.cpp"
