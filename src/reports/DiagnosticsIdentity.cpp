#include "reports/DiagnosticsIdentity.h"

#include "core/Preferences.h"

#include <QMetaType>
#include <QUuid>

QString DiagnosticsIdentity::installID()
{
    static const QString key = QStringLiteral("diagnosticsInstallID");
    const auto settings = Preferences::settings();
    const QVariant stored = settings->value(key);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    settings->setValue(key, fresh);
    return fresh;
}
