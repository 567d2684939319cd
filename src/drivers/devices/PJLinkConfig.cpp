#include "drivers/devices/PJLinkConfig.h"

#include <QStringList>

namespace PJLinkConfig {

namespace {

QStringList pieces(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// An optional sign and digits only, within 64 bits.
std::optional<qint64> integer(const QString &text)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<Power> power(const QString &text)
{
    if (text == QLatin1String("0"))
        return Power::off;
    if (text == QLatin1String("1"))
        return Power::on;
    if (text == QLatin1String("2"))
        return Power::cooling;
    if (text == QLatin1String("3"))
        return Power::warming;
    return std::nullopt;
}

QString powerText(Power power)
{
    return QString::number(static_cast<int>(power));
}

bool isTransition(Power power)
{
    return power == Power::cooling || power == Power::warming;
}

bool isInputCode(const QString &text)
{
    if (text.size() != 2)
        return false;
    const QChar type = text.at(0);
    const QChar number = text.at(1);
    const bool typeOk = type >= QLatin1Char('1') && type <= QLatin1Char('6');
    const bool numberOk = (number >= QLatin1Char('1') && number <= QLatin1Char('9')) ||
        (number >= QLatin1Char('A') && number <= QLatin1Char('Z'));
    return typeOk && numberOk;
}

QStringList parseInputs(const QString &text)
{
    QStringList codes;
    for (const QString &piece : pieces(text)) {
        if (isInputCode(piece))
            codes.append(piece);
    }
    return codes;
}

std::optional<Mute> muted(const QString &text)
{
    if (text == QLatin1String("11"))
        return Mute{true, false};
    if (text == QLatin1String("21"))
        return Mute{false, true};
    if (text == QLatin1String("31"))
        return Mute{true, true};
    if (text == QLatin1String("30"))
        return Mute{false, false};
    return std::nullopt;
}

std::optional<QList<Health>> parseErrors(const QString &text)
{
    if (text.size() != 6)
        return std::nullopt;
    QList<Health> fields;
    for (QChar c : text) {
        if (c == QLatin1Char('0'))
            fields.append(Health::ok);
        else if (c == QLatin1Char('1'))
            fields.append(Health::warning);
        else if (c == QLatin1Char('2'))
            fields.append(Health::error);
        else
            return std::nullopt;
    }
    return fields;
}

std::optional<QList<Lamp>> parseLamps(const QString &text)
{
    const QStringList parts = pieces(text);
    if (parts.isEmpty() || parts.size() % 2 != 0 || parts.size() > 16)
        return std::nullopt;
    QList<Lamp> lamps;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const std::optional<qint64> hours = integer(parts.at(i));
        const QString &flag = parts.at(i + 1);
        if (!hours || *hours < 0 || *hours > 99999)
            return std::nullopt;
        if (flag != QLatin1String("0") && flag != QLatin1String("1"))
            return std::nullopt;
        lamps.append(Lamp{*hours, flag == QLatin1String("1")});
    }
    return lamps;
}

QString refusal(const QString &code, const QString &device)
{
    if (code == QLatin1String("ERR1"))
        return device + QStringLiteral(" does not support that command.");
    if (code == QLatin1String("ERR2"))
        return device + QStringLiteral(" has no such setting.");
    if (code == QLatin1String("ERR3"))
        return device + QStringLiteral(" is busy — warming up, cooling or switching. Try again in a moment.");
    if (code == QLatin1String("ERR4"))
        return device + QStringLiteral(" reports a projector failure (ERR4).");
    return device + QStringLiteral(" refused the command (") + code + QStringLiteral(").");
}

} // namespace PJLinkConfig
