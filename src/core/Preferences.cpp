#include "core/Preferences.h"

#include "core/JsonSettingsFormat.h"

#include <optional>

namespace {

QString text(const QString &key)
{
    const QVariant value = Preferences::settings()->value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A stored true or false; a number counts only when it is exactly 0 or 1, as a flag written
// as a number would be. Texts and everything else are no flag.
std::optional<bool> flag(const QString &key)
{
    const QVariant value = Preferences::settings()->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Int) {
        const double number = value.toDouble();
        if (number == 0 || number == 1)
            return number == 1;
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<QSettings> Preferences::settings()
{
    return std::make_unique<QSettings>(JsonSettingsFormat::format(), QSettings::UserScope,
                                       QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
}

RouteViewMode Preferences::defaultViewMode()
{
    return text(QStringLiteral("defaultViewMode")) == u"matrix" ? RouteViewMode::matrix : RouteViewMode::list;
}

TakeMode Preferences::defaultTakeMode()
{
    return text(QStringLiteral("defaultTakeMode")) == u"confirm" ? TakeMode::confirm : TakeMode::immediate;
}

bool Preferences::autoConnectOnLaunch()
{
    return flag(QStringLiteral("autoConnectOnLaunch")).value_or(true);
}

bool Preferences::autoNameDecks()
{
    return flag(QStringLiteral("autoNameDecks")).value_or(false);
}

bool Preferences::peerFindable()
{
    return flag(QStringLiteral("peerFindable")).value_or(false);
}

bool Preferences::peerAsk()
{
    return flag(QStringLiteral("peerAsk")).value_or(true);
}
