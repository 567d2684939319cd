#include "drivers/router/videohub/VideohubProtocol.h"

#include "core/TextRules.h"

#include <algorithm>
#include <limits>

namespace {

QString trimBlanks(QStringView text)
{
    return trimSpacesAndTabs(text).toString();
}

QByteArray block(const QString &header, const QStringList &lines)
{
    QString text = header + QLatin1Char('\n');
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    text += QLatin1Char('\n');
    return text.toUtf8();
}

} // namespace

std::optional<VideohubProtocol::Block> VideohubProtocol::splitBlock(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    Block result;
    result.header = trimBlanks(lines.takeFirst());
    result.body = std::move(lines);
    return result;
}

std::optional<int> VideohubProtocol::readInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > qint64{std::numeric_limits<int>::max()} + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

int VideohubProtocol::readCount(QStringView text)
{
    if (const std::optional<int> count = readInteger(text))
        return std::clamp(*count, 0, portLimit);
    // Only a number too long for an int is left to tell from text that is no number at all.
    const QStringView digits =
        text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? text.sliced(1) : text;
    const bool number = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return number && !text.startsWith(QLatin1Char('-')) ? portLimit : 0;
}

std::optional<std::pair<QString, QString>> VideohubProtocol::keyValue(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == QLatin1Char(':'))
        ++start;
    const qsizetype colon = line.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon + 1 >= line.size())
        return std::nullopt;
    const QStringView view(line);
    return std::pair{trimBlanks(view.sliced(start, colon - start)), trimBlanks(view.sliced(colon + 1))};
}

std::optional<VideohubProtocol::IndexedText> VideohubProtocol::indexedText(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == QLatin1Char(' '))
        ++start;
    const qsizetype space = line.indexOf(QLatin1Char(' '), start);
    const QStringView view(line);
    const QStringView number = space < 0 ? view.sliced(start) : view.sliced(start, space - start);
    const std::optional<int> index = readInteger(number);
    if (!index || *index < 0 || *index >= portLimit)
        return std::nullopt;
    return IndexedText{*index, space < 0 ? QString() : view.sliced(space + 1).toString()};
}

QString VideohubProtocol::oneLine(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : result) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return result;
}

QByteArray VideohubProtocol::routingBlock(const QList<Route> &routes)
{
    // The lines are joined and closed by the empty line, so a take of nothing still ends with
    // three line feeds after the header, which the device reads as a query of its routing.
    QStringList lines;
    for (const Route &route : routes)
        lines << QString::number(route.destination) + QLatin1Char(' ') + QString::number(route.source);
    return (routingHeader + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n"))
        .toUtf8();
}

QByteArray VideohubProtocol::locksBlock(int output, QChar letter)
{
    return block(locksHeader, {QString::number(output) + QLatin1Char(' ') + letter});
}

QByteArray VideohubProtocol::labelsBlock(const QList<PortLabel> &labels, PortKind kind)
{
    QStringList lines;
    for (const PortLabel &pair : labels)
        lines << QString::number(pair.index) + QLatin1Char(' ') + oneLine(pair.label);
    return block(kind == PortKind::source ? inputLabelsHeader : outputLabelsHeader, lines);
}

std::expected<QByteArray, DriverError> VideohubProtocol::configurationBlock(
    const QMap<QString, QString> &settings)
{
    QStringList lines;
    // QMap iterates in ascending key order, the order the block is written in.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QString key = oneLine(it.key());
        if (trimBlanks(key).isEmpty() || key.contains(QLatin1Char(':')))
            return std::unexpected(
                DriverError::protocolError(QStringLiteral("the setting name \"") + key +
                                           QStringLiteral("\" can't be sent to the device.")));
        lines << key + QStringLiteral(": ") + oneLine(it.value());
    }
    return block(configurationHeader, lines);
}

QByteArray VideohubProtocol::pingBlock()
{
    return block(QStringLiteral("PING:"), {});
}

QByteArray VideohubProtocol::routingQuery()
{
    return block(routingHeader, {});
}

QByteArray VideohubProtocol::locksQuery()
{
    return block(locksHeader, {});
}
