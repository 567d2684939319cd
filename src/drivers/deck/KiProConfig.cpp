#include "drivers/deck/KiProConfig.h"

#include "core/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <array>
#include <cmath>

namespace KiProConfig {

namespace {

struct CommandRow {
    const char *name;
    int number;
};

constexpr std::array<CommandRow, 7> commands{{{"Play Command", 1},
                                              {"Record Command", 3},
                                              {"Stop Command", 4},
                                              {"Fast Forward", 5},
                                              {"Fast Reverse", 6},
                                              {"Next Clip", 9},
                                              {"Previous Clip", 10}}};

// A string as it is; a number as its decimal text, and true or false as "1" or "0".
std::optional<QString> text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble()) {
        // A whole number is written out in full: the shortest form would turn 100000 into "1e+05".
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number)
            return QString::number(number, 'f', 0);
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

// Accepts a bare string or number at the top, which Qt's document type cannot hold itself.
std::optional<QJsonValue> parse(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

std::optional<qint64> enumNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        // 2^63 and beyond have no 64-bit value; like an out-of-range text, they are no number.
        constexpr double bound = 9223372036854775808.0;
        const double number = std::trunc(value.toDouble());
        if (!(number >= -bound && number < bound))
            return std::nullopt;
        return qint64(number);
    }
    if (!value.isString())
        return std::nullopt;
    return HyperDeckConfig::wholeNumber(HyperDeckConfig::trimHorizontal(value.toString()));
}

QList<EnumValue> enumValues(const QJsonValue &value)
{
    QList<EnumValue> values;
    if (!value.isArray())
        return values;
    const QJsonArray array = value.toArray();
    values.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return {};
        const QJsonObject object = element.toObject();
        const std::optional<qint64> number = enumNumber(object.value(QLatin1String("value")));
        const std::optional<QString> label = text(object.value(QLatin1String("text")));
        if (number && label)
            values.append({*number, *label});
    }
    return values;
}

std::optional<Descriptor> descriptor(const QJsonObject &object)
{
    const std::optional<QString> id = text(object.value(QLatin1String("param_id")));
    if (!id || !id->startsWith(QLatin1String("eParamID_")))
        return std::nullopt;
    return Descriptor{*id, text(object.value(QLatin1String("param_type"))).value_or(QString()),
                      text(object.value(QLatin1String("param_name"))).value_or(QString()),
                      enumValues(object.value(QLatin1String("enum_values")))};
}

// What a reading of a list gathers: the wanted descriptors, and the parameters it met, by their
// names' hashes, so that each is counted once without keeping every name.
struct Gathered {
    const std::function<bool(const QString &)> &wanted;
    Descriptors found;
    QSet<size_t> met;
};

void walk(const QJsonValue &value, int depth, Gathered &gathered)
{
    if (depth > descriptorDepth)
        return;
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            walk(element, depth + 1, gathered);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    if (std::optional<Descriptor> described = descriptor(object)) {
        gathered.met.insert(qHash(described->name));
        Descriptors &found = gathered.found;
        if ((!gathered.wanted || gathered.wanted(described->name)) && !found.kept.contains(described->name))
            found.kept.insert(described->name, std::move(*described));
        return;
    }
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        walk(it.value(), depth + 1, gathered);
}

// One member of a JSON container: an object's key as written (quotes and all) and its value;
// an array's element has no key.
struct Member {
    QByteArrayView key;
    QByteArrayView value;
};

// The members of a JSON container, in order, found by its brackets outside strings; none when
// `text` is no container that closes at its end.
std::optional<QList<Member>> members(QByteArrayView text)
{
    if (text.isEmpty() || (text.front() != '[' && text.front() != '{'))
        return std::nullopt;
    const bool object = text.front() == '{';
    QList<Member> found;
    int depth = 0;
    bool quoted = false;
    qsizetype keyStart = -1;
    qsizetype start = -1;
    QByteArrayView key;
    const auto close = [&](qsizetype at) {
        if (start >= 0 && !text.sliced(start, at - start).trimmed().isEmpty())
            found.append({key, text.sliced(start, at - start).trimmed()});
        start = -1;
        key = {};
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth == 1)
                (object ? keyStart : start) = at + 1;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                close(at);
                return text.sliced(at + 1).trimmed().isEmpty() ? std::optional(found) : std::nullopt;
            }
        } else if (depth == 1 && c == ',') {
            close(at);
            (object ? keyStart : start) = at + 1;
        } else if (depth == 1 && c == ':' && object && keyStart >= 0) {
            key = text.sliced(keyStart, at - keyStart).trimmed();
            keyStart = -1;
            start = at + 1;
        }
    }
    return std::nullopt;
}

// A descriptor too long to be read whole is not read, but its parameter is counted, and a wanted
// one is named, so that what is missing from the list can be told for what it is.
void noteOverlong(const QList<Member> &parts, Gathered &gathered)
{
    for (const Member &member : parts) {
        if (member.key != QByteArrayView("\"param_id\""))
            continue;
        const std::optional<QJsonValue> value = parse(member.value.toByteArray());
        const std::optional<QString> id = value ? text(*value) : std::nullopt;
        if (!id || !id->startsWith(QLatin1String("eParamID_")))
            return;
        gathered.met.insert(qHash(*id));
        if ((!gathered.wanted || gathered.wanted(*id)) && !gathered.found.overlong.contains(*id))
            gathered.found.overlong.append(*id);
        return;
    }
}

// Reads a part of a list: whole when it is short, member by member when it is a long container.
void read(QByteArrayView part, int depth, Gathered &gathered)
{
    if (depth > descriptorDepth)
        return;
    if (part.size() <= wholeReadLimit) {
        if (const std::optional<QJsonValue> value = parse(part.toByteArray()))
            walk(*value, depth, gathered);
        return;
    }
    if (const std::optional<QList<Member>> parts = members(part)) {
        noteOverlong(*parts, gathered);
        for (const Member &member : *parts)
            read(member.value, depth + 1, gathered);
    }
}

} // namespace

std::optional<Descriptors> descriptors(QByteArrayView document,
                                       const std::function<bool(const QString &)> &wanted)
{
    const QByteArrayView text = document.trimmed();
    Gathered gathered{wanted, {}, {}};
    if (text.size() <= wholeReadLimit) {
        const std::optional<QJsonValue> top = parse(text.toByteArray());
        if (!top)
            return std::nullopt;
        walk(*top, 0, gathered);
    } else {
        const std::optional<QList<Member>> parts = members(text);
        if (!parts)
            return std::nullopt;
        noteOverlong(*parts, gathered);
        for (const Member &member : *parts)
            read(member.value, 1, gathered);
    }
    gathered.found.described = gathered.met.size();
    return std::move(gathered.found);
}

QString name(Command command)
{
    return QString::fromLatin1(commands[size_t(command)].name);
}

int number(Command command)
{
    return commands[size_t(command)].number;
}

const QStringList &systemNameCandidates()
{
    static const QStringList candidates{QStringLiteral("eParamID_SysName"),
                                        QStringLiteral("eParamID_SystemName")};
    return candidates;
}

std::optional<Reading> reading(const QByteArray &body, const std::optional<QString> &id)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QString> value = text(object.value(QLatin1String("value")));
    if (!value)
        return std::nullopt;
    if (id) {
        const std::optional<QString> named = text(object.value(QLatin1String("name")));
        if (object.contains(QLatin1String("name")) && named && *named != *id)
            return std::nullopt;
    }
    // A unit's values are words, numbers, timecodes and clip names; a longer one is kept as long as
    // any device text is.
    return Reading{capDeviceText(*value),
                   capDeviceText(text(object.value(QLatin1String("value_name"))).value_or(QString()))};
}

std::optional<QHash<QString, Descriptor>> descriptors(const QByteArray &document)
{
    std::optional<Descriptors> found = descriptors(document, {});
    return found ? std::optional(std::move(found->kept)) : std::nullopt;
}

std::optional<HyperDeckConfig::Transport> transport(const QString &stateText)
{
    using HyperDeckConfig::Transport;
    const QString state = HyperDeckConfig::trimHorizontal(stateText).toLower();
    if (state == u"recording")
        return Transport::record;
    if (state == u"paused")
        return Transport::stopped;
    if (state == u"idle")
        return Transport::preview;
    // Units word forward play either way.
    if (state == u"forward" || state == u"playing forward")
        return Transport::play;
    return std::nullopt;
}

std::optional<Command> command(const QString &verb)
{
    const QStringList fields = verb.split(u':');
    const QString &first = fields.first();
    if (first == u"play")
        return Command::play;
    if (first == u"stop")
        return Command::stop;
    if (first == u"record")
        return fields.size() == 1 ? std::optional(Command::record) : std::nullopt;
    if (first == u"goto" && fields.size() == 3 && fields.at(1) == u"clip") {
        if (fields.at(2) == u"+1")
            return Command::nextClip;
        if (fields.at(2) == u"-1")
            return Command::previousClip;
        return std::nullopt;
    }
    if (first == u"shuttle" && fields.size() == 2) {
        const std::optional<qint64> speed = HyperDeckConfig::wholeNumber(fields.at(1));
        if (speed && *speed != 0)
            return *speed > 0 ? Command::fastForward : Command::fastReverse;
    }
    return std::nullopt;
}

std::optional<int> wireValue(Command command, const std::optional<Descriptor> &transportCommand)
{
    if (!transportCommand)
        return std::nullopt;
    for (const EnumValue &value : transportCommand->enumValues) {
        if (value.value == number(command) && HyperDeckConfig::trimHorizontal(value.text) == name(command))
            return number(command);
    }
    return std::nullopt;
}

QString refusal(const QString &verb)
{
    const QStringList fields = verb.split(u':', Qt::SkipEmptyParts);
    const QString first = fields.isEmpty() ? QString() : fields.first();
    if (first == u"record")
        return QStringLiteral("Naming a clip from this app on a Ki Pro");
    if (first == u"goto")
        return QStringLiteral("Jumping to a clip by name on a Ki Pro");
    if (first == u"identify")
        return QStringLiteral("Flashing a Ki Pro's front panel");
    if (first == u"slot")
        return QStringLiteral("Choosing a Ki Pro's media slot from this app");
    if (first == u"remote")
        return QStringLiteral("Switching a Ki Pro's remote control");
    if (first == u"format")
        return QStringLiteral("Erasing a Ki Pro's media");
    return QStringLiteral("That command on a Ki Pro");
}

} // namespace KiProConfig
