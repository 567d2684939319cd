#include "ui/design/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace DateText {

QString abbreviatedFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

QString abbreviated(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, abbreviatedFormat(locale));
}

QString abbreviatedWithShortTime(const QDateTime &at, const QLocale &locale)
{
    return abbreviated(at.date(), locale) + QStringLiteral(", ") +
        locale.toString(at.time(), QLocale::ShortFormat);
}

} // namespace DateText
