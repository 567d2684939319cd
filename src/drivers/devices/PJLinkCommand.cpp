#include "drivers/devices/PJLinkCommand.h"

#include "drivers/devices/PJLinkAnswer.h"
#include "drivers/devices/PJLinkConfig.h"

#include <algorithm>

namespace {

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

const std::vector<PJLinkCommand::Answered> &PJLinkCommand::answered()
{
    const QString value = QStringLiteral("=%1");
    static const std::vector<Answered> table{
        {{QStringLiteral("CLSS"), value}, QStringLiteral("pjlink.class")},
        {{QStringLiteral("NAME"), value}, QStringLiteral("pjlink.name")},
        {{QStringLiteral("INF1"), value}, QStringLiteral("pjlink.manufacturer")},
        {{QStringLiteral("INF2"), value}, QStringLiteral("pjlink.product")},
        {{QStringLiteral("INFO"), value}, QStringLiteral("pjlink.info")},
        {{QStringLiteral("INST"), value}, QStringLiteral("pjlink.inputs")},
        {{QStringLiteral("SNUM"), value}, QStringLiteral("pjlink.serial")},
        {{QStringLiteral("SVER"), value}, QStringLiteral("pjlink.version")},
        {{QStringLiteral("POWR"), value}, QStringLiteral("pjlink.power")},
        {{QStringLiteral("INPT"), value}, QStringLiteral("pjlink.input")},
        {{QStringLiteral("AVMT"), value}, QStringLiteral("pjlink.avmute")},
        {{QStringLiteral("ERST"), value}, QStringLiteral("pjlink.errors")},
        {{QStringLiteral("FREZ"), value}, QStringLiteral("pjlink.freeze")},
        {{QStringLiteral("IRES"), value}, QStringLiteral("pjlink.resolution")},
        {{QStringLiteral("LAMP"), value}, QStringLiteral("pjlink.lamps")},
        {{QStringLiteral("FILT"), value}, QStringLiteral("pjlink.filter")},
        {{QStringLiteral("INNM"), value}, QStringLiteral("pjlink.inputName.")},
    };
    return table;
}

std::optional<QString> PJLinkCommand::key(const PJLinkAnswer &answer)
{
    if (answer.value == QLatin1String("OK"))
        return std::nullopt;
    const auto found = std::ranges::find_if(
        answered(), [&](const Answered &each) { return each.name.key == answer.command; });
    if (found == answered().end())
        return std::nullopt;
    if (answer.command == QLatin1String("INNM"))
        return answer.subject ? std::optional<QString>(found->key + *answer.subject) : std::nullopt;
    return found->key;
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
