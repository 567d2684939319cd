#include "core/ThisDevice.h"

#include "core/TextRules.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

namespace {

// The file is a few short lines; anything longer is not worth reading.
constexpr qint64 machineInfoLimit = 64 * 1024;

// The value of an assignment in the file's shell-like syntax: quotes group, a backslash
// escapes outside single quotes.
QString unquoted(QStringView raw)
{
    enum class Quote { none, single, twin };
    Quote quote = Quote::none;
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        const bool hasNext = i + 1 < raw.size();
        if (quote == Quote::single) {
            if (c == u'\'')
                quote = Quote::none;
            else
                value += c;
        } else if (quote == Quote::twin) {
            if (c == u'"')
                quote = Quote::none;
            else if (c == u'\\' && hasNext && QStringView(u"\"\\`$").contains(raw[i + 1]))
                value += raw[++i];
            else
                value += c;
        } else if (c == u'\\' && hasNext) {
            value += raw[++i];
        } else if (c == u'"') {
            quote = Quote::twin;
        } else if (c == u'\'') {
            quote = Quote::single;
        } else {
            value += c;
        }
    }
    return value;
}

std::optional<QString> prettyHostName(const QByteArray &machineInfo)
{
    std::optional<QString> found;
    const QString text = QString::fromUtf8(machineInfo);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == u"PRETTY_HOSTNAME")
            found = unquoted(line.mid(equals + 1));
    }
    return found;
}

std::optional<QString> nonBlank(const QString &text)
{
    QString trimmed = trimBlanks(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QByteArray readMachineInfo()
{
    QFile file(QStringLiteral("/etc/machine-info"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(machineInfoLimit);
}

} // namespace

std::optional<QString> ThisDevice::nameFrom(const QByteArray &machineInfo, const QString &hostName)
{
    // A pretty name that is unset or blank leaves the host name, as the system itself shows it.
    if (std::optional<QString> pretty = prettyHostName(machineInfo)) {
        if (std::optional<QString> name = nonBlank(*pretty))
            return name;
    }
    return nonBlank(hostName);
}

std::optional<QString> ThisDevice::name()
{
    static const std::optional<QString> computed = nameFrom(readMachineInfo(), QSysInfo::machineHostName());
    return computed;
}
