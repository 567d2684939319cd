#include "groups/CustomCommand.h"

#include "core/EnumNames.h"
#include "core/HexDigit.h"
#include "core/JsonFields.h"

#include <array>

namespace {

constexpr auto encodingNames = enumNames<CustomCommand::Encoding>("ascii", "hex", "escaped");
constexpr auto terminatorNames = enumNames<CustomCommand::Terminator>("none", "cr", "lf", "crlf", "null");

std::optional<QByteArray> hexBytes(const QString &payload)
{
    QString kept;
    for (QChar c : payload) {
        if (!c.isSpace() && c != QLatin1Char(':') && c != QLatin1Char(','))
            kept.append(c);
    }
    if (kept.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = 0; i < kept.size(); i += 2) {
        const int high = hexDigit(kept.at(i).unicode());
        const int low = hexDigit(kept.at(i + 1).unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}

std::optional<char> escapeByte(const QString &payload, qsizetype &i)
{
    const QChar kind = payload.at(i + 1);
    i += 2;
    switch (kind.unicode()) {
    case u'n':
        return '\n';
    case u'r':
        return '\r';
    case u't':
        return '\t';
    case u'0':
        return '\0';
    case u'\\':
        return '\\';
    case u'x': {
        if (i + 2 > payload.size())
            return std::nullopt;
        const int high = hexDigit(payload.at(i).unicode());
        const int low = hexDigit(payload.at(i + 1).unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        i += 2;
        return char(high * 16 + low);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> escapedBytes(const QString &payload)
{
    QByteArray bytes;
    qsizetype i = 0;
    while (i < payload.size()) {
        if (payload.at(i) != QLatin1Char('\\') || i + 1 == payload.size()) {
            // A surrogate pair is one character: keep both halves together.
            const qsizetype width = payload.at(i).isHighSurrogate() && i + 1 < payload.size() ? 2 : 1;
            bytes.append(payload.mid(i, width).toUtf8());
            i += width;
            continue;
        }
        const std::optional<char> byte = escapeByte(payload, i);
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

QByteArray terminatorBytes(CustomCommand::Terminator terminator)
{
    switch (terminator) {
    case CustomCommand::Terminator::none:
        return {};
    case CustomCommand::Terminator::cr:
        return QByteArray("\r");
    case CustomCommand::Terminator::lf:
        return QByteArray("\n");
    case CustomCommand::Terminator::crlf:
        return QByteArray("\r\n");
    case CustomCommand::Terminator::null:
        return QByteArray(1, '\0');
    }
    return {};
}

} // namespace

std::optional<QByteArray> CustomCommand::wireBytes() const
{
    std::optional<QByteArray> bytes;
    switch (encoding) {
    case Encoding::ascii:
        bytes = payload.toUtf8();
        break;
    case Encoding::hex:
        bytes = hexBytes(payload);
        break;
    case Encoding::escaped:
        bytes = escapedBytes(payload);
        break;
    }
    if (bytes)
        bytes->append(terminatorBytes(terminator));
    return bytes;
}

QString CustomCommand::previewDescription() const
{
    const std::optional<QByteArray> bytes = wireBytes();
    if (!bytes)
        return QStringLiteral("Invalid");
    QString preview;
    for (char raw : *bytes) {
        const auto byte = static_cast<unsigned char>(raw);
        switch (byte) {
        case 0x00:
            preview += QLatin1StringView("\\0");
            break;
        case 0x09:
            preview += QLatin1StringView("\\t");
            break;
        case 0x0A:
            preview += QLatin1StringView("\\n");
            break;
        case 0x0D:
            preview += QLatin1StringView("\\r");
            break;
        default:
            if (byte < 0x20 || byte >= 0x7F)
                preview += QStringLiteral("\\x") +
                    QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            else
                preview += QLatin1Char(char(byte));
        }
    }
    return preview;
}

QString CustomCommand::rawValue(Encoding encoding)
{
    return encodingNames.rawValue(encoding);
}

QString CustomCommand::rawValue(Terminator terminator)
{
    return terminatorNames.rawValue(terminator);
}

std::optional<CustomCommand::Encoding> CustomCommand::encodingFromRaw(QStringView text)
{
    return encodingNames.fromRaw(text);
}

std::optional<CustomCommand::Terminator> CustomCommand::terminatorFromRaw(QStringView text)
{
    return terminatorNames.fromRaw(text);
}

Json::Result<CustomCommand> CustomCommand::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    const auto payload = fields(Json::requiredString(object, QLatin1StringView("payload")));
    const auto encodingText = fields(Json::requiredString(object, QLatin1StringView("encoding")));
    const auto terminatorText = fields(Json::requiredString(object, QLatin1StringView("terminator")));
    const auto delay = fields(Json::requiredNumber(object, QLatin1StringView("delay")));
    const std::optional<Encoding> encoding = encodingFromRaw(encodingText);
    if (!encoding)
        fields.fail(QStringLiteral("The encoding \"%1\" is not known.").arg(encodingText));
    const std::optional<Terminator> terminator = terminatorFromRaw(terminatorText);
    if (!terminator)
        fields.fail(QStringLiteral("The terminator \"%1\" is not known.").arg(terminatorText));
    if (!fields)
        return fields.failure();
    return CustomCommand{id, name, payload, *encoding, *terminator, delay};
}

QJsonObject CustomCommand::toJson() const
{
    return QJsonObject{
        {QLatin1StringView("id"), Json::uuidText(id)},
        {QLatin1StringView("name"), name},
        {QLatin1StringView("payload"), payload},
        {QLatin1StringView("encoding"), rawValue(encoding)},
        {QLatin1StringView("terminator"), rawValue(terminator)},
        {QLatin1StringView("delay"), delay},
    };
}

size_t qHash(const CustomCommand &command, size_t seed) noexcept
{
    return qHashMulti(seed, command.id, command.name, command.payload, int(command.encoding),
                      int(command.terminator), command.delay);
}
