#include "drivers/devices/PJLinkCommand.h"

#include "drivers/devices/PJLinkAnswer.h"
#include "drivers/devices/PJLinkConfig.h"

#include <QHash>

namespace {

const QHash<QString, QString> &keys()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("CLSS"), QStringLiteral("pjlink.class")},
        {QStringLiteral("NAME"), QStringLiteral("pjlink.name")},
        {QStringLiteral("INF1"), QStringLiteral("pjlink.manufacturer")},
        {QStringLiteral("INF2"), QStringLiteral("pjlink.product")},
        {QStringLiteral("INFO"), QStringLiteral("pjlink.info")},
        {QStringLiteral("INST"), QStringLiteral("pjlink.inputs")},
        {QStringLiteral("SNUM"), QStringLiteral("pjlink.serial")},
        {QStringLiteral("SVER"), QStringLiteral("pjlink.version")},
        {QStringLiteral("POWR"), QStringLiteral("pjlink.power")},
        {QStringLiteral("INPT"), QStringLiteral("pjlink.input")},
        {QStringLiteral("AVMT"), QStringLiteral("pjlink.avmute")},
        {QStringLiteral("ERST"), QStringLiteral("pjlink.errors")},
        {QStringLiteral("FREZ"), QStringLiteral("pjlink.freeze")},
        {QStringLiteral("IRES"), QStringLiteral("pjlink.resolution")},
        {QStringLiteral("LAMP"), QStringLiteral("pjlink.lamps")},
        {QStringLiteral("FILT"), QStringLiteral("pjlink.filter")},
    };
    return table;
}

PJLinkCommand set(char classDigit, const char *name, const QString &value)
{
    return PJLinkCommand{QLatin1Char(classDigit), QLatin1String(name), value};
}

std::optional<PJLinkCommand> input(const QString &value, bool classTwo)
{
    if (!PJLinkConfig::isInputCode(value))
        return std::nullopt;
    // Type 6 and lettered input numbers came with class 2.
    const bool needsClassTwo = value.at(0) == QLatin1Char('6') || value.at(1).isLetter();
    if (needsClassTwo && !classTwo)
        return std::nullopt;
    return set(classTwo ? '2' : '1', "INPT", value);
}

} // namespace

QByteArray PJLinkCommand::wireLine() const
{
    return (QStringLiteral("%") + classDigit + name + QLatin1Char(' ') + parameter).toUtf8() + '\r';
}

std::optional<QString> PJLinkCommand::key(const PJLinkAnswer &answer)
{
    if (answer.value == QLatin1String("OK"))
        return std::nullopt;
    if (answer.command == QLatin1String("INNM")) {
        if (!answer.subject)
            return std::nullopt;
        return QStringLiteral("pjlink.inputName.") + *answer.subject;
    }
    const auto found = keys().constFind(answer.command);
    if (found == keys().constEnd())
        return std::nullopt;
    return *found;
}

std::optional<PJLinkCommand> PJLinkCommand::forSetting(const QString &key, const QString &value,
                                                       bool classTwo, const QStringList &inputs)
{
    Q_UNUSED(inputs);
    const auto oneOf = [&value](std::initializer_list<const char *> accepted) {
        for (const char *text : accepted) {
            if (value == QLatin1String(text))
                return true;
        }
        return false;
    };
    if (key == QLatin1String("pjlink.power") && oneOf({"0", "1"}))
        return set('1', "POWR", value);
    if (key == QLatin1String("pjlink.input"))
        return input(value, classTwo);
    if (key == QLatin1String("pjlink.avmute") && oneOf({"10", "11", "20", "21", "30", "31"}))
        return set('1', "AVMT", value);
    if (key == QLatin1String("pjlink.freeze") && classTwo && oneOf({"0", "1"}))
        return set('2', "FREZ", value);
    return std::nullopt;
}
