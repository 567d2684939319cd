#include "reports/DiagnosticsIdentity.h"

#include "core/Preferences.h"

#include <QMetaType>
#include <QUuid>

namespace {
const QString key = QStringLiteral("diagnosticsInstallID");
} // namespace

std::optional<QString> DiagnosticsIdentity::stored()
{
    const QVariant value = Preferences::settings()->value(key);
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

void DiagnosticsIdentity::reset()
{
    Preferences::settings()->remove(key);
}

QString DiagnosticsIdentity::installID()
{
    if (const auto existing = stored())
        return *existing;
    const auto settings = Preferences::settings();
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    settings->setValue(key, fresh);
    return fresh;
}
