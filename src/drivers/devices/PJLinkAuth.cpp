#include "drivers/devices/PJLinkAuth.h"

#include <QCryptographicHash>
#include <QStringList>

namespace PJLinkAuth {

std::optional<Banner> banner(const QString &greeting)
{
    if (greeting == QLatin1String("PJLINK 0"))
        return Banner{};
    const QStringList parts = greeting.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts.at(0) != QLatin1String("PJLINK") || parts.at(1) != QLatin1String("1"))
        return std::nullopt;
    const QString &random = parts.at(2);
    if (random.size() != 8)
        return std::nullopt;
    for (QChar c : random) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return std::nullopt;
    }
    return Banner{true, random};
}

QString digest(const QString &random, const QString &password)
{
    const QByteArray hash = QCryptographicHash::hash((random + password).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(hash.toHex());
}

} // namespace PJLinkAuth
