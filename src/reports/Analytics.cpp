#include "reports/Analytics.h"

#include "ShellConfig.h"
#include "core/Preferences.h"

#include <QMetaType>

namespace {
const QString optOutKey = QStringLiteral("analyticsOptOut");
const QString versionKey = QStringLiteral("analyticsDisclosureVersion");
const QString acknowledgedKey = QStringLiteral("analyticsDisclosureAcknowledged");

// A stored value of another type reads as absent.
bool storedFlag(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

int storedNumber(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    const int type = value.typeId();
    const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
    return number ? value.toInt() : 0;
}
} // namespace

Analytics::Analytics()
{
    reload();
}

Analytics &Analytics::shared()
{
    static Analytics *const instance = new Analytics;
    return *instance;
}

void Analytics::reload()
{
    const auto settings = Preferences::settings();
    enabled_ = !storedFlag(*settings, optOutKey);
    disclosureVersion_ =
        std::max(storedNumber(*settings, versionKey), storedFlag(*settings, acknowledgedKey) ? 1 : 0);
    Q_EMIT changed();
}

int Analytics::currentDisclosureVersion()
{
    return QByteArray(ShellConfig::analyticsKey).isEmpty() ? 1 : 3;
}

void Analytics::setEnabled(bool enabled)
{
    Preferences::settings()->setValue(optOutKey, !enabled);
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Q_EMIT changed();
}

void Analytics::acknowledgeDisclosure()
{
    const int current = currentDisclosureVersion();
    if (disclosureVersion_ >= current)
        return;
    const auto settings = Preferences::settings();
    settings->setValue(acknowledgedKey, true);
    settings->setValue(versionKey, current);
    disclosureVersion_ = current;
    Q_EMIT changed();
}
