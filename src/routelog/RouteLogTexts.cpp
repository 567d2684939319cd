#include "routelog/RouteLogTexts.h"

#include "core/ThisDevice.h"

#include <QLocale>

namespace {
// Formatting a local time is the dearest step of recording an entry; a burst of changes within
// one second reuses the texts of the previous one.
struct SecondCache {
    qint64 second = std::numeric_limits<qint64>::min();
    QDateTime local;
};

const QDateTime &localTime(const QDateTime &at)
{
    static SecondCache cache;
    const qint64 second = at.toSecsSinceEpoch();
    if (second != cache.second) {
        cache.second = second;
        cache.local = QDateTime::fromSecsSinceEpoch(second).toLocalTime();
    }
    return cache.local;
}

QString cached(const QDateTime &at, const QString &pattern, qint64 *second, QString *text)
{
    const qint64 now = at.toSecsSinceEpoch();
    if (now != *second) {
        *second = now;
        *text = QLocale().toString(localTime(at), pattern);
    }
    return *text;
}
}

namespace RouteLogTexts {

QString clock(const QDateTime &at)
{
    static qint64 second = std::numeric_limits<qint64>::min();
    static QString text;
    return cached(at, QStringLiteral("HH:mm:ss"), &second, &text);
}

QString dayKey(const QDateTime &at)
{
    static qint64 second = std::numeric_limits<qint64>::min();
    static QString text;
    return cached(at, QStringLiteral("yyyy-MM-dd"), &second, &text);
}

QString day(const QDateTime &at)
{
    return QLocale().toString(localTime(at), QStringLiteral("d MMM yyyy"));
}

QString dayAndClock(const QDateTime &at)
{
    return QLocale().toString(localTime(at), QStringLiteral("d MMM yyyy HH:mm:ss"));
}

QString numberColumn(qint64 number, qint64 digits)
{
    return QString::number(number).rightJustified(qsizetype(std::max<qint64>(3, digits)), u' ');
}

QString labelColumn(const QString &label)
{
    return label.leftJustified(12, u' ');
}

QString numberTokens(const QString &word, const QString &shortWord,
                     const std::optional<QString> &alternative, qint64 number)
{
    const QString n = QString::number(number);
    QString out = word + u' ' + n + u' ' + shortWord + n + u' ' + n;
    if (alternative)
        out += u' ' + *alternative + n;
    return out;
}

QString panelTokens(const PanelIdentity &panel)
{
    QString out = QStringLiteral("panel ") + panel.address + u' ';
    if (panel.name)
        out += panel.name->toLower() + u' ';
    return out;
}

QString panelNameNote(const PanelIdentity &panel)
{
    if (!panel.name || !panel.nameSource)
        return {};
    switch (*panel.nameSource) {
    case PanelIdentity::NameSource::network:
        return QStringLiteral(" The name is the network’s own for that address (reverse DNS).");
    case PanelIdentity::NameSource::operatorLabel:
        return QStringLiteral(" The name is the one you gave that address.");
    }
    return {};
}

const std::optional<QString> &thisComputerName()
{
    static const std::optional<QString> name = ThisDevice::name();
    return name;
}

QString asciiArrows(QString text)
{
    text.replace(QChar(0x2190), QStringLiteral("<-"));
    text.replace(QChar(0x2192), QStringLiteral("->"));
    return text;
}
}
