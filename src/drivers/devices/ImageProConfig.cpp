/*
 * Turns a processor's JSON replies into a flat map of "imagePro." text keys, reads typed values
 * back out of that map, and parses written keys into commands. List replies go through the table
 * in `lists()` to `flattenIDList`, which writes a key per entry and field plus one ".ids" key
 * naming the entries; presets take their own path because their order differs. The reads find
 * those keys again through the `Key` makers, so group and field names have to agree on both sides.
 * A missing or unreadable member leaves its key out, which the optional reads report as none. The
 * functions share no changing state, so replies can be flattened in whatever order they arrive.
 */
#include "drivers/devices/ImageProConfig.h"

#include "core/TextRules.h"
#include "drivers/devices/TeranexConfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>

namespace {

using Map = ImageProConfig::Map;

// `parseCommand` spells its keys out in full instead of building them from this, so a change here
// has to be made there too.
const QString prefix = QStringLiteral("imagePro.");

// Group "aux", number 3 and field "name" give "imagePro.aux.3.name".
QString itemKey(QLatin1String group, qint64 n, const QString &field)
{
    return prefix + group + QLatin1Char('.') + QString::number(n) + QLatin1Char('.') + field;
}

QString numberText(double value)
{
    // The bound stays below the largest qint64, about 9.22e18, because converting a double beyond
    // it is undefined. Infinity and NaN fail the test and take the text form below.
    if (std::trunc(value) == value && std::abs(value) < 9.0e18)
        return QString::number(qint64(value));
    // The shortest form that reads back as the same double, so 3.1 does not become
    // 3.1000000000000001.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A processor's texts are names of a few dozen characters at most; a longer one is kept as
// long as any device text is.
std::optional<QString> str(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return capDeviceText(value.toString());
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Null, arrays, objects and absent members (undefined) have no text, which is what makes
    // `write` leave the key out.
    default:
        return std::nullopt;
    }
}

// An entry's id as a whole number. A fraction is cut toward zero, so 7.9 reads as 7.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        const double number = std::trunc(value.toDouble());
        // Written as a negated "less than" so that NaN, for which every comparison is false, is
        // turned away together with values too large for the cast.
        if (!(std::abs(number) < 9.2e18))
            return std::nullopt;
        return qint64(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        return TeranexConfig::integer(value.toString());
    default:
        return std::nullopt;
    }
}

// A preset number as a number, for ordering: JSON numbers and decimal texts.
std::optional<double> presetNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    // Text has to pass the strict `decimal` test, so a preset number such as "1e3" counts as
    // having no number.
    if (value.isString())
        return ImageProConfig::decimal(value.toString());
    return std::nullopt;
}

// The counterpart of `intList`: 1, 2 and 10 become "1,2,10". The order given is the order kept.
QString joinedIds(const QList<qint64> &ids)
{
    QString text;
    text.reserve(ids.size() * 4);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(ids.at(i));
    }
    return text;
}

void write(Map &map, const QString &key, const QJsonObject &object, QLatin1String member)
{
    // An absent member reads as undefined and so inserts nothing, which keeps "not reported" apart
    // from an empty text. A key already in the map is replaced.
    if (std::optional<QString> text = str(object.value(member)))
        map.insert(key, std::move(*text));
}

using Field = ImageProConfig::ListField;

// Where each list stands in the table.
enum ListAt : size_t { inputs, sources, outputs, destinations, presets };

// Keys are made in their final order and appended at the map's end, so that a list of a thousand
// entries costs no search per key: entries by their number's text (a "." sorts before any digit,
// so "1" and its keys come before "10"), fields by name, and the id list ("ids") after them all.
Map flattenIDList(const QJsonValue &list, const QString &idsKey, QLatin1String group,
                  std::vector<Field> fields)
{
    // A reply that is not a list yields no keys at all, not even an empty id list.
    if (!list.isArray())
        return {};
    struct Entry {
        qint64 id;
        QString number;
        QJsonObject object;
    };
    const QJsonArray array = list.toArray();
    std::vector<Entry> kept;
    kept.reserve(size_t(std::min(array.size(), ImageProConfig::listLimit)));
    for (const QJsonValue &element : array) {
        // `toObject` gives an empty object for an element of another type, so the id lookup is
        // harmless and the `isObject` test below does the rejecting.
        QJsonObject object = element.toObject();
        const std::optional<qint64> id = integerOf(object.value(QLatin1String("id")));
        // The number's text is stored beside the id because the second sort and the key stems both
        // need it. Elements without a readable id are dropped and do not count toward the limit.
        if (element.isObject() && id)
            kept.push_back({*id, QString::number(*id), std::move(object)});
        // The cut comes before sorting, so it is the first entries received that stay, not those
        // with the lowest ids.
        if (qsizetype(kept.size()) == ImageProConfig::listLimit)
            break;
    }
    if (kept.empty())
        return {};
    // The id list is in numeric order and is taken before the entries are sorted again by text.
    // Ids 10, 2, 2 are listed as "2,2,10": a repeated id stays repeated.
    std::stable_sort(kept.begin(), kept.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
    QList<qint64> ids;
    ids.reserve(qsizetype(kept.size()));
    for (const Entry &entry : kept)
        ids.append(entry.id);
    // Equal numbers stay in order, so the last entry of a run is the one whose fields win.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Entry &a, const Entry &b) { return a.number < b.number; });
    // `fields` is the function's own copy, so sorting it leaves the order in the `lists()` table
    // alone.
    std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.key < b.key; });
    // Built as a std::map because its hinted insert at the end takes constant time when keys
    // arrive in ascending order. A key out of order would still land correctly, only with a
    // search.
    std::map<QString, QString> map;
    for (auto run = kept.cbegin(); run != kept.cend();) {
        // A run is the stretch of neighbouring entries with the same number; the text sort has
        // brought them together.
        const auto end =
            std::find_if(run, kept.cend(), [&](const Entry &e) { return e.number != run->number; });
        const QString stem = prefix + group + QLatin1Char('.') + run->number + QLatin1Char('.');
        for (const Field &field : fields) {
            // Goes from the last entry of the run to the first and stops at the first readable
            // value, field by field. If two entries have id 5, the first with name "A" and format
            // "F" and the second with only name "B", the result is name "B" and format "F".
            for (auto entry = std::make_reverse_iterator(end); entry != std::make_reverse_iterator(run);
                 ++entry) {
                if (std::optional<QString> value = str(entry->object.value(field.member))) {
                    map.emplace_hint(map.end(), QString(stem + field.key), std::move(*value));
                    break;
                }
            }
        }
        run = end;
    }
    // Letters sort after digits, so "ids" follows every numbered key of the group and the hint at
    // the end still holds.
    map.emplace_hint(map.end(), idsKey, joinedIds(ids));
    return Map(std::move(map));
}

// The number in front of a command's suffix: "12.setSource" with a suffix of 10 leaves "12". The
// caller must have checked that `rest` ends with the suffix, since `chopped` requires a length
// within the view.
std::optional<qint64> auxNumber(QStringView rest, qsizetype suffix)
{
    const QStringView aux = rest.chopped(suffix);
    if (aux.isEmpty())
        return std::nullopt;
    return TeranexConfig::integer(aux);
}

// Adds the closing full stop as well, so it belongs at the end of a sentence.
QString quoted(const QString &value)
{
    return QLatin1Char('"') + value + QStringLiteral("\".");
}

} // namespace

// The group names in these makers have to match the `group` column of `lists()`: flattening builds
// its keys from the table, while the reads come through here.
QString ImageProConfig::Key::source(qint64 n, const QString &field)
{
    return itemKey(QLatin1String("source"), n, field);
}

QString ImageProConfig::Key::output(qint64 n, const QString &field)
{
    return itemKey(QLatin1String("output"), n, field);
}

QString ImageProConfig::Key::aux(qint64 n, const QString &field)
{
    return itemKey(QLatin1String("aux"), n, field);
}

QString ImageProConfig::Key::preset(qint64 n, const QString &field)
{
    return itemKey(QLatin1String("preset"), n, field);
}

QString ImageProConfig::Key::slot(qint64 n, const QString &field)
{
    return itemKey(QLatin1String("slot"), n, field);
}

QString ImageProConfig::Key::input(qint64 n, const QString &field)
{
    return itemKey(QLatin1String("input"), n, field);
}

const QList<ImageProConfig::TestPattern::Pattern> &ImageProConfig::TestPattern::all()
{
    // Built once, on first use. A pattern's index is its position among the names, so inserting or
    // reordering one changes the number that later patterns are sent and recognised by.
    static const QList<Pattern> patterns = [] {
        const char *const names[] = {
            "Off",
            "Horizontal Ramp",
            "Vertical Ramp",
            "100% Color Bars",
            "16x16 Grid",
            "32x32 Grid",
            "Burst",
            "75% Color Bars",
            "50% Gray",
            "Horizontal Steps",
            "Vertical Steps",
            "White",
            "Black",
            "SMPTE Bars",
            "H Alignment",
            "V Alignment",
            "HV Alignment",
            "Circle Alignment",
            "Red",
            "Green",
            "Blue",
        };
        QList<Pattern> list;
        for (qint64 i = 0; i < qint64(std::size(names)); ++i)
            list.append(Pattern{i, QString::fromLatin1(names[i])});
        return list;
    }();
    return patterns;
}

std::optional<ImageProConfig::TestPattern::Pattern> ImageProConfig::TestPattern::pattern(qint64 index)
{
    // The range check has to come first, as `QList::at` requires a valid index. With 21 names, 0
    // to 20 are accepted.
    if (index < 0 || index >= all().size())
        return std::nullopt;
    return all().at(index);
}

namespace {

// Tells an absent key (none) from one that holds an empty text.
std::optional<QString> text(const Map &raw, const QString &key)
{
    const auto found = raw.constFind(key);
    if (found == raw.cend())
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<QString> ImageProConfig::sourceName(qint64 n) const
{
    return text(raw, Key::source(n, QStringLiteral("name")));
}

std::optional<QString> ImageProConfig::presetSno(qint64 n) const
{
    // The number is only tested, then handed back as text: going through a double could change how
    // it was written, for example "3.10" to "3.1".
    const std::optional<QString> sno = text(raw, Key::preset(n, QStringLiteral("sno")));
    if (!sno || !decimal(*sno))
        return std::nullopt;
    return sno;
}

std::optional<QString> ImageProConfig::slotType(qint64 n) const
{
    return text(raw, Key::slot(n, QStringLiteral("type")));
}

std::optional<QString> ImageProConfig::slotStatus(qint64 n) const
{
    return text(raw, Key::slot(n, QStringLiteral("status")));
}

std::optional<QString> ImageProConfig::inputName(qint64 n) const
{
    return text(raw, Key::input(n, QStringLiteral("name")));
}

std::optional<QString> ImageProConfig::inputSync(qint64 n) const
{
    return text(raw, Key::input(n, QStringLiteral("sync")));
}

std::optional<QString> ImageProConfig::inputVideo(qint64 n) const
{
    return text(raw, Key::input(n, QStringLiteral("video")));
}

std::optional<QString> ImageProConfig::inputFormat(qint64 n) const
{
    return text(raw, Key::input(n, QStringLiteral("format")));
}

std::optional<QString> ImageProConfig::outputName(qint64 n) const
{
    return text(raw, Key::output(n, QStringLiteral("name")));
}

std::optional<QString> ImageProConfig::outputFormat(qint64 n) const
{
    return text(raw, Key::output(n, QStringLiteral("format")));
}

std::optional<QString> ImageProConfig::auxName(qint64 n) const
{
    return text(raw, Key::aux(n, QStringLiteral("name")));
}

std::optional<bool> ImageProConfig::auxFrozen(qint64 n) const
{
    const std::optional<QString> mode = text(raw, Key::aux(n, QStringLiteral("frzMode")));
    if (!mode)
        return std::nullopt;
    // Only "1" counts as frozen, which is also how `str` writes a JSON true or the number 1. Any
    // other text reads as false, and none is kept for a destination whose mode was not reported.
    return *mode == QLatin1String("1");
}

// The flatteners write neither "sent" nor "patternSent"; these two describe what was sent to a
// destination rather than what a list reply holds.
std::optional<QString> ImageProConfig::auxSent(qint64 n) const
{
    return text(raw, Key::aux(n, QStringLiteral("sent")));
}

std::optional<ImageProConfig::TestPattern::Pattern> ImageProConfig::auxPatternSent(qint64 n) const
{
    const std::optional<QString> sent = text(raw, Key::aux(n, QStringLiteral("patternSent")));
    const std::optional<qint64> index = sent ? TeranexConfig::integer(*sent) : std::nullopt;
    // An index outside the known patterns gives none, just like a key that is absent or not a
    // number.
    return index ? TestPattern::pattern(*index) : std::nullopt;
}

std::optional<QString> ImageProConfig::presetName(qint64 n) const
{
    return text(raw, Key::preset(n, QStringLiteral("name")));
}

QList<qint64> ImageProConfig::intList(const QString &key) const
{
    QList<qint64> list;
    const auto found = raw.constFind(key);
    if (found == raw.cend())
        return list;
    // Empty pieces are skipped, so "1,,3" reads as 1 and 3. The pieces are views into the stored
    // text, which stays in place for the whole loop.
    for (QStringView piece : QStringView(*found).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> n = TeranexConfig::integer(piece))
            list.append(*n);
    }
    return list;
}

std::optional<double> ImageProConfig::decimal(QStringView text)
{
    QStringView body = text;
    if (body.startsWith(QLatin1Char('+')) || body.startsWith(QLatin1Char('-')))
        body = body.mid(1);
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    // Without a point the whole body is the integer part. With one, both sides need digits, so
    // "3.", ".5" and a lone "+" are refused.
    const QStringView whole = point < 0 ? body : body.first(point);
    const QStringView fraction = point < 0 ? QStringView() : body.mid(point + 1);
    const auto digits = [](QStringView part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    };
    if (!digits(whole) || (point >= 0 && !digits(fraction)))
        return std::nullopt;
    bool ok = false;
    // Converts the full text, sign included. A run of digits too long for a double passes the
    // shape check and is refused here.
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

Map ImageProConfig::flattenFrameSettings(const QJsonValue &response)
{
    Map map;
    const QJsonValue system = response.toObject().value(QLatin1String("System"));
    if (!system.isObject())
        return map;
    // Written before the frame is looked for, so a reply with a system but no usable frame still
    // yields this one key.
    write(map, prefix + QStringLiteral("frame.autoTake"), system.toObject(), QLatin1String("AutoTake"));
    const QJsonValue collection = system.toObject().value(QLatin1String("FrameCollection"));
    const QJsonValue frameValue = collection.toObject().value(QLatin1String("Frame"));
    // `toObject` on a missing member gives an empty object, which lets the two lookups above run
    // unchecked; both results are tested here at once.
    if (!collection.isObject() || !frameValue.isObject())
        return map;
    const QJsonObject frame = frameValue.toObject();
    write(map, prefix + QStringLiteral("frame.type"), frame, QLatin1String("FrameTypeName"));
    write(map, prefix + QStringLiteral("frame.name"), frame, QLatin1String("Name"));
    write(map, prefix + QStringLiteral("frame.version"), frame, QLatin1String("Version"));
    write(map, prefix + QStringLiteral("frame.osVersion"), frame, QLatin1String("OSVersion"));
    write(map, prefix + QStringLiteral("frame.contact"), frame, QLatin1String("Contact"));
    // The network block is optional: without it the frame's other keys and its slots are still
    // read.
    if (const QJsonValue enet = frame.value(QLatin1String("Enet")); enet.isObject()) {
        write(map, prefix + QStringLiteral("frame.ip"), enet.toObject(), QLatin1String("IP"));
        write(map, prefix + QStringLiteral("frame.dhcpModeName"), enet.toObject(),
              QLatin1String("DhcpModeName"));
        write(map, prefix + QStringLiteral("frame.mac"), enet.toObject(), QLatin1String("MacAddress"));
    }
    const QJsonValue slots = frame.value(QLatin1String("Slot"));
    if (!slots.isArray())
        return map;
    QList<qint64> used;
    const QJsonArray array = slots.toArray();
    // A slot is numbered by its place in the array, counting from 0, and places without a card
    // keep their number. Cards at places 0 and 3 give the ids "0,3". The limit counts cards found,
    // not places passed.
    for (qsizetype p = 0; p < array.size() && used.size() < listLimit; ++p) {
        const QJsonValue card = array.at(p).toObject().value(QLatin1String("Card"));
        if (!array.at(p).isObject() || !card.isObject())
            continue;
        used.append(p);
        write(map, Key::slot(p, QStringLiteral("type")), card.toObject(), QLatin1String("CardTypeLabel"));
        write(map, Key::slot(p, QStringLiteral("status")), card.toObject(), QLatin1String("CardStatusLabel"));
    }
    // With no card in any slot there is no "slot.ids" key, and `intList` then gives an empty list.
    if (!used.isEmpty())
        map.insert(prefix + QStringLiteral("slot.ids"), joinedIds(used));
    return map;
}

Map ImageProConfig::flattenPowerStatus(const QJsonValue &response)
{
    const QJsonObject object = response.toObject();
    if (!response.isObject() || object.isEmpty())
        return {};
    QStringList names = object.keys();
    // The member that holds the supplies is not looked up by a fixed name; the first in sorted
    // order is taken, so the same reply gives the same choice.
    std::sort(names.begin(), names.end());
    const QJsonValue first = object.value(names.front());
    // Later members are not tried: if the first one is not an object, the result is empty.
    if (!first.isObject())
        return {};
    Map map;
    write(map, prefix + QStringLiteral("power.psu1"), first.toObject(), QLatin1String("PowerSupply1Status"));
    write(map, prefix + QStringLiteral("power.psu2"), first.toObject(), QLatin1String("PowerSupply2Status"));
    return map;
}

const std::vector<ImageProConfig::ListRead> &ImageProConfig::lists()
{
    using L = QLatin1String;
    // Rows have to stand in the order of `ListAt`, because `flattenList` picks them by position;
    // swapping two would read a reply with another list's members and group. An empty second
    // column means that the response itself is the list.
    static const std::vector<ListRead> table{
        {L("listInputs"),
         {},
         L("input"),
         {{L("name"), L("Name")},
          {L("sync"), L("SyncStatus")},
          {L("video"), L("VideoStatus")},
          {L("format"), L("Format")}}},
        {L("listSources"), {}, L("source"), {{L("name"), L("Name")}}},
        {L("listOutputs"), {}, L("output"), {{L("name"), L("Name")}, {L("format"), L("Format")}}},
        {L("listDestinations"),
         L("AuxDestination"),
         L("aux"),
         {{L("name"), L("Name")}, {L("frzMode"), L("FrzMode")}}},
        {L("listPresets"),
         {},
         L("preset"),
         {{L("name"), L("Name")}, {L("sno"), L("presetSno")}, {L("lockMode"), L("LockMode")}}},
    };
    return table;
}

namespace {

Map flattenList(const QJsonValue &response, ListAt at)
{
    const ImageProConfig::ListRead &list = ImageProConfig::lists()[at];
    // For destinations the list sits one level down, under "AuxDestination". If that member is
    // absent the value is undefined and `flattenIDList` returns an empty map.
    const QJsonValue entries =
        list.container.isEmpty() ? response : response.toObject().value(list.container);
    return flattenIDList(entries, prefix + list.group + QStringLiteral(".ids"), list.group, list.fields);
}

} // namespace

Map ImageProConfig::flattenInputs(const QJsonValue &response)
{
    return flattenList(response, inputs);
}

Map ImageProConfig::flattenSources(const QJsonValue &response)
{
    return flattenList(response, sources);
}

Map ImageProConfig::flattenOutputs(const QJsonValue &response)
{
    return flattenList(response, outputs);
}

Map ImageProConfig::flattenDestinations(const QJsonValue &response)
{
    if (!response.isObject())
        return {};
    return flattenList(response, destinations);
}

// Presets are listed by their preset number instead of their id, which is why they do not use
// `flattenIDList`. With ids 0, 1 and 2 numbered 3.1, 2 and nothing, "preset.ids" becomes "1,0,2".
Map ImageProConfig::flattenPresets(const QJsonValue &response)
{
    if (!response.isArray())
        return {};
    struct Kept {
        qint64 id;
        double number;
        QJsonObject object;
    };
    std::vector<Kept> kept;
    for (const QJsonValue &element : response.toArray()) {
        const QJsonObject object = element.toObject();
        const std::optional<qint64> id = integerOf(object.value(QLatin1String("id")));
        if (!element.isObject() || !id)
            continue;
        const std::optional<double> number = presetNumber(object.value(QLatin1String("presetSno")));
        // Infinity stands in for a missing or unreadable number, which puts those presets after
        // all the numbered ones.
        kept.push_back({*id, number.value_or(std::numeric_limits<double>::infinity()), object});
        if (qsizetype(kept.size()) == listLimit)
            break;
    }
    if (kept.empty())
        return {};
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        // Equal numbers fall back to the id. Two infinities compare equal, so presets without a
        // number are ordered by id among themselves.
        return a.number != b.number ? a.number < b.number : a.id < b.id;
    });
    Map map;
    QList<qint64> ids;
    for (const Kept &preset : kept) {
        ids.append(preset.id);
        // Entries that share an id write to the same keys in sorted order, so the later one
        // replaces the fields it has and leaves the others as they were.
        for (const ListField &field : lists()[ListAt::presets].fields)
            write(map, Key::preset(preset.id, field.key), preset.object, field.member);
    }
    map.insert(prefix + QStringLiteral("preset.ids"), joinedIds(ids));
    return map;
}

// Three outcomes: a command, a rejection with a sentence when the key is a command but its value
// will not do, and `NotCommand` when the key is something else. Take and cut ignore the value.
ImageProConfig::CommandParse ImageProConfig::parseCommand(const QString &key, const QString &value)
{
    if (key == QLatin1String("imagePro.cmd.take"))
        return Command{Take{}};
    if (key == QLatin1String("imagePro.cmd.cut"))
        return Command{Cut{}};
    if (key == QLatin1String("imagePro.preset.recall")) {
        const QStringList pieces = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // "3.1:1" splits into preset "3.1" and target 1, giving a recall with `program` true;
        // target 0 gives false. The size is tested before `at(1)`, and again below before
        // `front()`.
        const std::optional<qint64> target =
            pieces.size() == 2 ? TeranexConfig::integer(pieces.at(1)) : std::nullopt;
        if (pieces.size() == 2 && decimal(pieces.front()) && target && (*target == 0 || *target == 1))
            return Command{RecallPreset{pieces.front(), *target == 1}};
        return Rejected{QStringLiteral("Preset recall wants \"<presetSno>:<0|1>\", not ") + quoted(value)};
    }
    const QString auxPrefix = QStringLiteral("imagePro.aux.");
    if (!key.startsWith(auxPrefix))
        return NotCommand{};
    // A view into `key`, valid for as long as the caller's string is, so no copy is made.
    const QStringView rest = QStringView(key).mid(auxPrefix.size());
    const std::optional<qint64> number = TeranexConfig::integer(value);
    if (rest.endsWith(QLatin1String(".setSource"))) {
        // 10 is the length of ".setSource" and has to change with it; the same holds for the
        // lengths passed in the two branches below.
        const std::optional<qint64> aux = auxNumber(rest, 10);
        // A key without a readable destination number is treated as no command at all, not as a
        // rejected one: the rejections are about the value.
        if (!aux)
            return NotCommand{};
        if (!number)
            return Rejected{QStringLiteral("Aux source wants a source id, not ") + quoted(value)};
        return Command{SetSource{*aux, *number}};
    }
    if (rest.endsWith(QLatin1String(".setFreeze"))) {
        const std::optional<qint64> aux = auxNumber(rest, 10);
        if (!aux)
            return NotCommand{};
        // Compares the text itself rather than the parsed number, so "01" is refused although it
        // may read as 1.
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return Rejected{QStringLiteral("Freeze wants \"0\" or \"1\", not ") + quoted(value)};
        return Command{SetFreeze{*aux, value == QLatin1String("1")}};
    }
    if (rest.endsWith(QLatin1String(".setTestPattern"))) {
        const std::optional<qint64> aux = auxNumber(rest, 15);
        if (!aux)
            return NotCommand{};
        // The number has to name a listed pattern: "20" is accepted, while "21" is rejected before
        // a command is made.
        if (!number || !TestPattern::pattern(*number))
            return Rejected{QStringLiteral("Test pattern wants a documented pattern index, not ") +
                            quoted(value)};
        return Command{SetTestPattern{*aux, *number}};
    }
    // Destination keys that hold state, such as "imagePro.aux.3.name", share the prefix and end up
    // here.
    return NotCommand{};
}
