#include "drivers/switcher/ATEMConfig.h"
#include "drivers/switcher/ATEMDriver.h"
#include "drivers/switcher/ATEMPacket.h"

#include <QStringList>

#include <algorithm>

// Takes and device-setting writes: each becomes one command block, sent at once in call order
// as a reliable packet. What the switcher makes of it arrives as its own reports.
namespace {

const QString thatCommand = QStringLiteral("That command");

// Decimal digits and nothing else: no sign, no blank and no line break around them.
std::optional<uint> plainDecimal(const QString &text, uint highest)
{
    const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    const uint value = digits ? text.toUInt(&ok, 10) : 0;
    if (!ok || value > highest)
        return std::nullopt;
    return value;
}

std::optional<quint8> number8(const QString &text)
{
    const std::optional<uint> value = plainDecimal(text, 0xFF);
    return value ? std::optional<quint8>(quint8(*value)) : std::nullopt;
}

std::optional<quint16> number16(const QString &text)
{
    const std::optional<uint> value = plainDecimal(text, 0xFFFF);
    return value ? std::optional<quint16>(quint16(*value)) : std::nullopt;
}

// A keyer number counts from 1; 0 is outside the vocabulary and yields no command.
std::optional<quint8> keyerIndex(const QString &text)
{
    const std::optional<quint8> keyer = number8(text);
    if (!keyer || *keyer == 0)
        return std::nullopt;
    return quint8(*keyer - 1);
}

bool isOn(const QString &text)
{
    return text == QLatin1String("on");
}

// The downstream keyer's general settings: exactly one of premultiplied, clip and gain changes.
QByteArray dskGeneral(quint8 keyer, quint8 mask, bool premultiplied, quint16 clip, quint16 gain)
{
    QByteArray body(12, '\0');
    body[0] = char(mask);
    body[1] = char(keyer);
    body[2] = premultiplied ? 1 : 0;
    ATEMPacket::writeBigEndian(body, clip, 4);
    ATEMPacket::writeBigEndian(body, gain, 6);
    return ATEMPacket::command("CDsG", body);
}

std::optional<QByteArray> multiViewVerb(const QStringList &parts)
{
    if (parts.size() < 4)
        return std::nullopt;
    const std::optional<quint8> mv = number8(parts[1]);
    if (parts[2] == QLatin1String("layout")) {
        const std::optional<quint8> layout = number8(parts[3]);
        if (!mv || !layout)
            return std::nullopt;
        return ATEMPacket::multiViewLayout(*mv, *layout);
    }
    if (parts[2] != QLatin1String("window") || parts.size() < 5)
        return std::nullopt;
    const std::optional<quint8> window = number8(parts[3]);
    const std::optional<quint16> source = number16(parts[4]);
    if (!mv || !window || !source)
        return std::nullopt;
    return ATEMPacket::multiViewWindow(*mv, *window, *source);
}

// Verbs of two parts: the verb and one value.
std::optional<QByteArray> singleValueVerb(const QString &verb, const QString &value, quint8 me)
{
    if (verb == QLatin1String("style")) {
        const std::optional<ATEMConfig::Style> style = ATEMConfig::styleNamed(value);
        if (!style)
            return std::nullopt;
        return ATEMPacket::transitionStyle(me, quint8(*style), std::nullopt);
    }
    if (verb == QLatin1String("next")) {
        const std::optional<quint8> bits = number8(value);
        if (!bits)
            return std::nullopt;
        return ATEMPacket::transitionStyle(me, std::nullopt, *bits);
    }
    if (verb == QLatin1String("prevtrans"))
        return ATEMPacket::transitionPreview(me, isOn(value));
    if (verb == QLatin1String("tbar")) {
        const std::optional<quint16> position = number16(value);
        if (!position)
            return std::nullopt;
        return ATEMPacket::transitionPosition(me, *position);
    }
    if (verb == QLatin1String("macro")) {
        const std::optional<quint16> macro = number16(value);
        if (!macro)
            return std::nullopt;
        return ATEMPacket::macroAction(quint16(*macro == 0 ? 0 : *macro - 1), 0);
    }
    return std::nullopt;
}

// Verbs of three parts whose second part is a keyer number.
std::optional<QByteArray> keyerVerb(const QString &verb, quint8 keyer, const QString &value, quint8 me)
{
    if (verb == QLatin1String("dsk"))
        return ATEMPacket::dskCommand("CDsL", keyer, isOn(value));
    if (verb == QLatin1String("dsktie"))
        return ATEMPacket::dskCommand("CDsT", keyer, isOn(value));
    if (verb == QLatin1String("usk"))
        return ATEMPacket::keyOnAir(me, keyer, isOn(value));
    if (verb == QLatin1String("dskpremul"))
        return dskGeneral(keyer, 0x01, isOn(value), 0, 0);
    if (verb == QLatin1String("usktype")) {
        const std::optional<ATEMConfig::KeyType> type = ATEMConfig::keyTypeNamed(value);
        if (!type)
            return std::nullopt;
        return ATEMPacket::keyType(me, keyer, quint8(*type));
    }
    const std::optional<quint16> number = number16(value);
    if (!number)
        return std::nullopt;
    if (verb == QLatin1String("uskfill"))
        return ATEMPacket::keySource("CKeF", me, keyer, *number);
    if (verb == QLatin1String("uskcut"))
        return ATEMPacket::keySource("CKeC", me, keyer, *number);
    if (verb == QLatin1String("dskfill"))
        return ATEMPacket::dskSource("CDsF", keyer, *number);
    if (verb == QLatin1String("dskcut"))
        return ATEMPacket::dskSource("CDsC", keyer, *number);
    if (verb == QLatin1String("dskclip"))
        return dskGeneral(keyer, 0x02, false, *number, 0);
    if (verb == QLatin1String("dskgain"))
        return dskGeneral(keyer, 0x04, false, 0, *number);
    return std::nullopt;
}

const QStringList keyerVerbs{
    QStringLiteral("dsk"),     QStringLiteral("dsktie"),    QStringLiteral("usk"),
    QStringLiteral("uskfill"), QStringLiteral("uskcut"),    QStringLiteral("usktype"),
    QStringLiteral("dskfill"), QStringLiteral("dskcut"),    QStringLiteral("dskclip"),
    QStringLiteral("dskgain"), QStringLiteral("dskpremul"),
};

} // namespace

std::optional<QByteArray> ATEMDriver::verb(const QString &text, quint8 me, bool maskedDskAuto)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return std::nullopt;
    const QString &first = parts[0];
    if (first == QLatin1String("mv"))
        return multiViewVerb(parts);
    if (first == QLatin1String("dskauto")) {
        const std::optional<quint8> keyer = keyerIndex(parts[1]);
        if (!keyer)
            return std::nullopt;
        return ATEMPacket::dskAuto(*keyer, maskedDskAuto);
    }
    if (first == QLatin1String("rate")) {
        const std::optional<quint8> style = number8(parts[1]);
        const std::optional<quint8> frames = parts.size() < 3 ? std::nullopt : number8(parts[2]);
        if (!style || !frames)
            return std::nullopt;
        return ATEMPacket::styleRate(*style, me, *frames);
    }
    if (keyerVerbs.contains(first)) {
        const std::optional<quint8> keyer = keyerIndex(parts[1]);
        if (parts.size() < 3 || !keyer)
            return std::nullopt;
        return keyerVerb(first, *keyer, parts[2], me);
    }
    return singleValueVerb(first, parts[1], me);
}

DriverResult ATEMDriver::take(int source, int destination, int level)
{
    Q_UNUSED(level);
    if (!session_.isConnected())
        co_return std::unexpected(DriverError::notConnected());
    const auto clampedSource = quint16(std::clamp(source, 0, 0xFFFF));
    const quint8 me = session_.selectedME();
    if (destination == 0)
        session_.send(ATEMPacket::sourceCommand("CPgI", me, clampedSource), false);
    else if (destination == 1)
        session_.send(ATEMPacket::sourceCommand("CPvI", me, clampedSource), false);
    else
        session_.send(ATEMPacket::auxCommand(quint8(std::clamp(destination - 2, 0, 0xFF)), clampedSource),
                      false);
    co_return {};
}

std::expected<void, DriverError> ATEMDriver::handleCommand(const QString &value)
{
    const quint8 me = session_.selectedME();
    if (value == QLatin1String("cut"))
        session_.send(ATEMPacket::trigger("DCut", me), false);
    else if (value == QLatin1String("auto"))
        session_.send(ATEMPacket::trigger("DAut", me), false);
    else if (value == QLatin1String("ftb"))
        session_.send(ATEMPacket::trigger("FtbA", me), false);
    else if (value.startsWith(QLatin1String("me:")))
        session_.selectME(number8(value.mid(3)).value_or(0));
    else if (const std::optional<QByteArray> block = verb(value, me, session_.protocolAtLeast(2, 29)))
        session_.send(*block, false);
    else
        return std::unexpected(DriverError::unsupported(thatCommand));
    return {};
}

DriverResult ATEMDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (!session_.isConnected())
        co_return std::unexpected(DriverError::notConnected());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (superSource_) {
            if (auto written = superSource_->write(it.key(), it.value())) {
                if (!*written)
                    co_return *written;
                continue;
            }
        }
        if (it.key() != QLatin1String("command"))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        if (const auto handled = handleCommand(it.value()); !handled)
            co_return handled;
    }
    co_return {};
}
