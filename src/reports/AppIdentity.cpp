#include "reports/AppIdentity.h"

#include "BuildInfo.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

namespace {

QString orZero(const char *text)
{
    const QString value = QString::fromUtf8(text).trimmed();
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QString firstLineOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(256)).trimmed();
}

} // namespace

QString AppIdentity::version()
{
    return orZero(BuildInfo::version);
}

QString AppIdentity::build()
{
    return orZero(BuildInfo::build);
}

QString AppIdentity::osVersion()
{
    // The kernel reports e.g. "6.1.0-18-amd64": keep the three leading numbers.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(QSysInfo::kernelVersion());
    if (!m.hasMatch())
        return QStringLiteral("0.0.0");
    auto part = [&m](int i) { return m.captured(i).isEmpty() ? QStringLiteral("0") : m.captured(i); };
    return part(1) + QLatin1Char('.') + part(2) + QLatin1Char('.') + part(3);
}

QString AppIdentity::model()
{
    // Empty where the firmware names no model (many virtual machines and containers).
    static const QString name = firstLineOf(QStringLiteral("/sys/class/dmi/id/product_name"));
    return name;
}

// The build's, fixed as it was compiled: a 64-bit build run under a 32-bit personality, or
// translated by an emulator, still names what it was built for.
QString AppIdentity::architecture()
{
    return QSysInfo::buildCpuArchitecture();
}

QString AppIdentity::launchLine()
{
    return QStringLiteral("launch: Vantrel ") + version() + QStringLiteral(" (") + build() +
        QStringLiteral(") on Linux ") + osVersion() + QStringLiteral(", ") + model() + QLatin1Char(' ') +
        architecture();
}

QMap<QString, QString> AppIdentity::info()
{
    return {
        {QStringLiteral("version"), version()},
        {QStringLiteral("build"), build()},
        {QStringLiteral("platform"), QStringLiteral("Linux")},
        {QStringLiteral("os_version"), osVersion()},
        {QStringLiteral("model"), model()},
        {QStringLiteral("arch"), architecture()},
        {QStringLiteral("locale"), QLocale().name()},
        {QStringLiteral("timezone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())},
    };
}
