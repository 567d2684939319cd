#include "ui/deck/erase/EraseTimes.h"

#include "ui/design/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// The locale's long time without its time zone.
QString standardTime(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    format.remove(zone);
    return format.trimmed();
}

} // namespace

namespace EraseTimes {

QString stamp(const QDateTime &at, const QLocale &locale, const QTimeZone &zone)
{
    const QDateTime local = at.toTimeZone(zone);
    return DateText::abbreviated(local.date(), locale) + QStringLiteral(", ") +
        locale.toString(local.time(), standardTime(locale));
}

QString clock(const QDateTime &at, const QLocale &locale, const QTimeZone &zone)
{
    return locale.toString(at.toTimeZone(zone).time(), standardTime(locale));
}

QString elapsed(const QDateTime &from, const QDateTime &to)
{
    const qint64 s = from.msecsTo(to) / 1000;
    if (s < 0)
        return QStringLiteral("0s");
    if (s < 60)
        return QString::number(s) + u's';
    return QString::number(s / 60) + QStringLiteral("m ") +
        QStringLiteral("%1").arg(s % 60, 2, 10, QChar(u'0')) + u's';
}

QString since(const QDateTime &from, const QDateTime &to)
{
    const qint64 s = std::max<qint64>(0, from.secsTo(to));
    if (s < 60)
        return QString::number(s) + QStringLiteral(" s");
    if (s < 3600)
        return QString::number(s / 60) + QStringLiteral(" min");
    const qint64 minutes = (s % 3600) / 60;
    return QString::number(s / 3600) + QStringLiteral(" hr") +
        (minutes ? QStringLiteral(" ") + QString::number(minutes) + QStringLiteral(" min") : QString());
}

} // namespace EraseTimes
