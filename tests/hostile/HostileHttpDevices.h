#pragma once

// The HTTP device kinds behind a HostileHttpGate: each kind's fixture, as its own tests use it, and
// the answers the gate gives each of the driver's requests once hostile, at the largest body the
// driver's client takes (HttpBounds.h), in the form the device's API answers that request, so
// that the answer goes down the driver's whole parsing path, with new ids, keys and names every time.
#include "DispatchFlood.h"
#include "HostileHttpGate.h"

#include "core/CancelToken.h"
#include "core/ClockTimer.h"
#include "core/HttpBounds.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"
#include "drivers/camera/AWCameraFixture.h"
#include "drivers/camera/panel/CanonControllerDriver.h"
#include "drivers/camera/panel/HttpPeer.h"
#include "drivers/camera/panel/PanasonicControllerDriver.h"
#include "drivers/deck/KiProDriver.h"
#include "drivers/deck/KiProFixture.h"
#include "drivers/devices/ImageProConfig.h"
#include "drivers/devices/ImageProFixture.h"
#include "drivers/router/kumo/KumoFixture.h"
#include "drivers/router/kumo/KumoProtocol.h"
#include "links/PanasonicCameraTally.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <atomic>
#include <memory>
#include <utility>

namespace HostileHttp {

using Started = std::pair<std::shared_ptr<QObject>, std::unique_ptr<HostilePeer>>;

inline QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// A text `length` characters long, new in answer `index`.
inline QByteArray longName(qint64 index, qint64 entry, qsizetype length)
{
    const QByteArray stem = "v" + number(index) + "-" + number(entry) + "-";
    return stem + QByteArray(std::max<qsizetype>(length - stem.size(), 0), 'v');
}

// A new name in answer `index`, as long as a port's name.
inline QByteArray newName(qint64 index, qint64 entry)
{
    return "f" + number(index) + "-" + number(entry) + QByteArray(160, 'f');
}

// `head`, then the entries `entry` makes while they fit, then spaces and `tail`: `size` bytes.
template <typename Entry>
QByteArray filled(QByteArray head, qint64 size, const QByteArray &tail, Entry entry)
{
    for (qint64 at = 0;; ++at) {
        const QByteArray next = entry(at);
        if (head.size() + next.size() + tail.size() > size)
            break;
        head += next;
    }
    return head + QByteArray(size - head.size() - tail.size(), ' ') + tail;
}

// A JSON object that opens with `members` and is filled to `size` with new members.
inline QByteArray jsonFilled(const QByteArray &members, qint64 index, qint64 size)
{
    return filled("{" + members, size, "}",
                  [index](qint64 entry) -> QByteArray { return ",\"" + newName(index, entry) + "\":0"; });
}

// The endless answers' chunks: new names, never read past the bound.
inline QByteArray endlessChunk(qint64 index)
{
    return "f" + number(index) + "-" + QByteArray(16 * 1024, 'e');
}

template <typename Fixture>
struct Held : QObject {
    template <typename... Arguments>
    explicit Held(Arguments &&...arguments)
        : fixture(std::forward<Arguments>(arguments)...)
    { }
    Fixture fixture;
};

// The query value of `name` in a request target, as sent.
inline QByteArray queryValue(const QByteArray &target, const QByteArray &name)
{
    for (const QByteArray &pair : target.mid(target.indexOf('?') + 1).split('&'))
        if (pair.startsWith(QByteArray(name + "=")))
            return QByteArray::fromPercentEncoding(pair.mid(name.size() + 1));
    return {};
}

// What a kind's driver reads from its answers, from the driver's own table, as the gate answers
// it: each entry of the table a name, with every number of each field its value is read within.
// The `nth` request for a name is answered with the nth combination of its numbers, each cycle
// of them a round of new values, so that every request the driver makes of it, however often,
// is answered with the next number; `flood` is the same table for the check.
class TableAnswers {
public:
    explicit TableAnswers(HostileKinds::DispatchFlood flood)
        : flood_(std::make_shared<HostileKinds::DispatchFlood>(std::move(flood.prepare())))
        , asked_(std::make_shared<std::vector<std::atomic<qint64>>>(flood_->names.size()))
    { }

    // A name's first cycle of numbers goes between the gate's turns, its fields alone, but for
    // its first answer, which takes a turn at the bound; every later answer takes a turn. So the
    // burst answers every number of a name and spends its bytes on the turns as before, for the
    // time of one cycle more: a driver that asks once a second asks a cycle of 200 in 200 s.

    // The fields of the next answer to a request for name `name` of the table that the driver
    // reads: its numbers within what each field is read within. An answer the driver turns away
    // would make a turn's answers at the bound a miss beside the endless ones, which the driver
    // counts towards giving the device up; the numbers past the ends go between the turns.
    QByteArray next(size_t name) const
    {
        const qint64 combinations = flood_->plans[name].combinations;
        qint64 nth = (*asked_)[name]++;
        for (qint64 tried = 0; tried < combinations && !read(name, nth); ++tried)
            nth = (*asked_)[name]++;
        return fields(name, nth);
    }

    // The fields of the next answer, where it goes between the turns.
    std::optional<QByteArray> between(size_t name) const
    {
        std::atomic<qint64> &asked = (*asked_)[name];
        qint64 nth = asked.load();
        do {
            if (nth == 0 || nth >= flood_->plans[name].combinations)
                return std::nullopt;
        } while (!asked.compare_exchange_weak(nth, nth + 1));
        return fields(name, nth);
    }

private:
    bool read(size_t name, qint64 nth) const
    {
        const std::vector<qint64> numbers = flood_->combination(name, nth % flood_->plans[name].combinations);
        const std::vector<HostileKinds::NumberingField> &fields = flood_->names[name].fields;
        for (size_t at = 0; at < numbers.size(); ++at)
            if (fields[at].width == 0 && (numbers[at] < fields[at].first || numbers[at] > fields[at].last))
                return false;
        return true;
    }

    QByteArray fields(size_t name, qint64 nth) const
    {
        const qint64 combinations = flood_->plans[name].combinations;
        return flood_->message(flood_->names[name], flood_->combination(name, nth % combinations),
                               nth / combinations);
    }

    std::shared_ptr<HostileKinds::DispatchFlood> flood_;
    std::shared_ptr<std::vector<std::atomic<qint64>>> asked_;
};

// A flood of `names`, one answer's fields a chunk, as `fields` writes them; whole answers, so the
// check cuts none.
inline HostileKinds::DispatchFlood answerFlood(std::vector<HostileKinds::DispatchName> names,
                                               decltype(HostileKinds::DispatchFlood::message) fields)
{
    HostileKinds::DispatchFlood flood;
    flood.names = std::move(names);
    flood.message = std::move(fields);
    flood.split = [](const QByteArray &answer) { return QList<QByteArray>{answer}; };
    return std::move(flood.prepare());
}

// A KUMO name as long as a name is kept, new in round `round`.
inline QByteArray kumoName(qint64 round)
{
    const QByteArray stem = "In " + number(round) + " ";
    return stem + QByteArray(deviceTextLimit - stem.size(), 'k');
}

// Every parameter the KUMO driver reads, from KumoProtocol's table: a number read within its
// range at every number of it and either side and far past, a name new each round.
inline HostileKinds::DispatchFlood kumoDispatch()
{
    std::vector<HostileKinds::DispatchName> names;
    for (const KumoProtocol::Read &read : KumoProtocol::reads()) {
        HostileKinds::DispatchName name{(read.param.key + read.param.numbered).toUtf8(), {}};
        if (read.numberedValue())
            name.fields.push_back({0, 0, read.valueFirst, read.valueLast});
        names.push_back(name);
    }
    return answerFlood(
        std::move(names),
        [](const HostileKinds::DispatchName &, std::span<const qint64> numbers, qint64 round) -> QByteArray {
            const QByteArray value =
                numbers.empty() ? "\"" + kumoName(round) + "\"" : number(numbers.front());
            return "\"value\":" + value;
        });
}

// Where `param`, as a request names it, stands in KumoProtocol's table.
inline size_t kumoRead(const QByteArray &param)
{
    const std::vector<KumoProtocol::Read> &reads = KumoProtocol::reads();
    for (size_t at = 0; at < reads.size(); ++at) {
        const DispatchedName &name = reads[at].param;
        const QString asked = QString::fromUtf8(param);
        const QString after = name.numbered.mid(name.numbered.indexOf(QLatin1Char('#')) + 1);
        if (name.numbers() ? name.prefixes(asked) && asked.endsWith(after) : asked == name.key)
            return at;
    }
    return reads.size();
}

// KUMO: "config?action=get&paramid=…" answers {"value": …}: each parameter of the driver's table
// with the next number or name of its value, among new members. The poll reads every
// destination's "_Status" as a source number. The router is the largest a KUMO may be, every port
// named as long as a name is kept: each connect reads every name one request at a time.
inline Started kumo()
{
    constexpr int sources = KumoProtocol::portLimit;
    constexpr int destinations = KumoProtocol::portLimit;
    auto device = std::make_shared<KumoFixture>(sources, destinations);
    device->keepsRequests = false;
    for (int port = 1; port <= destinations; ++port) {
        device->params.insert(QStringLiteral("eParamID_XPT_Destination%1_Status").arg(port), port);
        device->params.insert(KumoProtocol::labelParam(PortKind::destination, port - 1),
                              QString::fromLatin1(kumoName(port)));
    }
    for (int port = 1; port <= sources; ++port)
        device->params.insert(KumoProtocol::labelParam(PortKind::source, port - 1),
                              QString::fromLatin1(kumoName(port)));
    const TableAnswers answers(kumoDispatch());
    const auto members = [](const QByteArray &param, const QByteArray &fields) {
        return QByteArray("\"paramid\":\"" + param + "\"," + fields);
    };
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(),
        [answers, members](const HostileHttpGate::Request &request, qint64 index) -> QByteArray {
            const QByteArray param = queryValue(request.target, "paramid");
            const size_t read = kumoRead(param);
            const QByteArray fields = read < KumoProtocol::reads().size()
                ? answers.next(read)
                : QByteArray("\"value\":\"" + kumoName(index) + "\"");
            return jsonFilled(members(param, fields), index, HttpBounds::kumoAnswer);
        });
    gate->answerBetween(
        [answers, members](const HostileHttpGate::Request &request) -> std::optional<QByteArray> {
            const QByteArray param = queryValue(request.target, "paramid");
            const size_t read = kumoRead(param);
            if (read >= KumoProtocol::reads().size())
                return std::nullopt;
            const std::optional<QByteArray> fields = answers.between(read);
            return fields ? std::optional("{" + members(param, *fields) + "}") : std::nullopt;
        });
    return {device, std::move(gate)};
}

// A Ki Pro's parameter list at the client's bound: the fixture's own descriptors and one of each
// parameter the driver reads on a pass, then as many more as fit, each with a dozen enumerated
// values, the most values a list of that size may hold.
inline QByteArray kiProListAtBound()
{
    QByteArray list = KiProFixture::defaultDescriptors();
    list.chop(list.size() - list.lastIndexOf(']'));
    list.reserve(HttpBounds::kiProList);
    // Every parameter the driver reads on a pass is described, so that it asks for each.
    for (const KiProDriver::ParameterRead &read : KiProDriver::readings())
        list += ",{\"param_id\":\"" + read.parameter.toUtf8() + "\",\"param_name\":\"" +
            read.parameter.toUtf8() + "\"}";
    for (qint64 descriptor = 0;; ++descriptor) {
        QByteArray next = ",{\"param_id\":\"eParamID_Flood" + number(descriptor) +
            "\",\"param_name\":\"Flood " + number(descriptor) + "\",\"enum_values\":[";
        for (int value = 0; value < 12; ++value)
            next += (value ? ",{\"value\":" : "{\"value\":") + number(value) + ",\"text\":\"t" +
                number(value) + "\"}";
        next += "]}";
        if (list.size() + next.size() + 2 > HttpBounds::kiProList)
            break;
        list += next;
    }
    return list + "]}";
}

// A Ki Pro parameter's answer fields: its name, and a value and a value's name new each round,
// as long as the answer's bound leaves room for.
inline QByteArray kiProFields(const QByteArray &param, qint64 round)
{
    const QByteArray value = longName(round, 0, HttpBounds::kiProAnswer / 2 - 128);
    return "\"name\":\"" + param + "\",\"value\":\"" + value + "\",\"value_name\":\"" + value + "\"";
}

// Every parameter the Ki Pro driver reads on each pass, from its own table.
inline HostileKinds::DispatchFlood kiProDispatch()
{
    std::vector<HostileKinds::DispatchName> names;
    for (const KiProDriver::ParameterRead &read : KiProDriver::readings())
        names.push_back({read.parameter.toUtf8(), {}});
    return answerFlood(std::move(names),
                       [](const HostileKinds::DispatchName &name, std::span<const qint64>, qint64 round) {
                           return kiProFields(name.name, round);
                       });
}

// Ki Pro: the parameter list at its bound whenever it is asked for, and once hostile,
// "config?action=get&paramid=…" answers {"name", "value", "value_name"} for the parameter asked,
// each parameter of the driver's table the next of its table's flood, among new members.
inline Started kiPro()
{
    auto device = std::make_shared<KiProFixture>();
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(),
        [answers = TableAnswers(kiProDispatch())](const HostileHttpGate::Request &request,
                                                  qint64 index) -> QByteArray {
            const QByteArray param = queryValue(request.target, "paramid");
            const std::vector<KiProDriver::ParameterRead> &reads = KiProDriver::readings();
            const auto read = std::ranges::find_if(reads, [&](const KiProDriver::ParameterRead &each) {
                return each.parameter.toUtf8() == param;
            });
            const QByteArray fields =
                read == reads.end() ? kiProFields(param, index) : answers.next(size_t(read - reads.begin()));
            return jsonFilled(fields, index, HttpBounds::kiProAnswer);
        });
    gate->answerAlways("/desc.json", kiProListAtBound());
    return {device, std::move(gate)};
}

// Every list the Image Pro's flattening reads, from ImageProConfig's table, each entry with every
// member of it the flattening keeps, as long as a text is kept and new each round, a preset's
// number a decimal, at every id of the processor's and either side and far past.
inline HostileKinds::DispatchFlood imageProDispatch()
{
    std::vector<HostileKinds::DispatchName> names;
    for (const ImageProConfig::ListRead &list : ImageProConfig::lists())
        names.push_back({QByteArray(list.method.data(), list.method.size()),
                         {{0, 0, ImageProConfig::idFirst, ImageProConfig::idLast}}});
    return answerFlood(std::move(names),
                       [](const HostileKinds::DispatchName &name, std::span<const qint64> numbers,
                          qint64 round) -> QByteArray {
                           const qint64 id = numbers.front();
                           const auto list = std::ranges::find_if(
                               ImageProConfig::lists(), [&](const ImageProConfig::ListRead &read) {
                                   return name.name == QByteArray(read.method.data(), read.method.size());
                               });
                           QByteArray entry = "\"id\":" + number(id);
                           for (const ImageProConfig::ListField &field : list->fields) {
                               const QByteArray member(field.member.data(), field.member.size());
                               const QByteArray stem = member + number(round) + "-" + number(id);
                               const QByteArray value = member == "presetSno"
                                   ? QByteArray(number(id) + "." + number(1 + round % 9))
                                   : "\"" + stem + QByteArray(deviceTextLimit - stem.size(), 'n') + "\"";
                               entry += ",\"" + member + "\":" + value;
                           }
                           return entry;
                       });
}

// Image Pro: a JSON-RPC 2.0 result for the method asked. Each list is as long as the driver
// keeps, its entries the next of its table's flood, each carrying a new member long enough that
// the answer reaches the bound.
inline auto imageProAnswer()
{
    return [answers = TableAnswers(imageProDispatch())](const HostileHttpGate::Request &request,
                                                        qint64 index) -> QByteArray {
        const QString method =
            QJsonDocument::fromJson(request.body).object().value(QLatin1String("method")).toString();
        const qint64 bound = HttpBounds::imageProReply;
        const qint64 entries = ImageProConfig::listLimit;
        const qint64 entrySize = bound / entries - 64;
        const std::vector<ImageProConfig::ListRead> &lists = ImageProConfig::lists();
        const auto read = std::ranges::find_if(
            lists, [&](const ImageProConfig::ListRead &list) { return method == list.method; });
        QByteArray response = "{}";
        if (read != lists.end()) {
            QByteArray list = "[";
            for (qint64 entry = 0; entry < entries; ++entry) {
                QByteArray item = "{" + answers.next(size_t(read - lists.begin())) + ",\"x" + number(index) +
                    "-" + number(entry) + "\":\"";
                item += QByteArray(std::max<qint64>(entrySize - item.size() - 3, 0), 'x') + "\"}";
                if (entry > 0)
                    list += ',';
                list += item;
            }
            list += "]";
            response = read->container.isEmpty() ? list
                                                 : "{\"ScreenDestination\":[],\"" +
                    QByteArray(read->container.data(), read->container.size()) + "\":" + list + "}";
        }
        const QByteArray head =
            "{\"jsonrpc\":\"2.0\",\"id\":\"" + number(index) + "\",\"result\":{\"success\":0,\"response\":";
        return head + response + "}" +
            QByteArray(std::max<qint64>(bound - head.size() - response.size() - 2, 0), ' ') + "}";
    };
}

inline Started imagePro()
{
    auto device = std::make_shared<Held<ImageProFixture>>();
    auto gate = std::make_unique<HostileHttpGate>(quint16(device->fixture.port()), imageProAnswer());
    return {device, std::move(gate)};
}

// A Panasonic AW head answers a command with its echo ("d11" to "#D1", "dA1" to "#DA1", "TLR:1"
// to "TLR:1"), here followed by new lines up to the bound.
inline QByteArray awAnswer(const HostileHttpGate::Request &request, qint64 index)
{
    QByteArray command = queryValue(request.target, "cmd");
    if (command == "#D1")
        command = "d11";
    else if (command.startsWith('#'))
        command = command.mid(1).toLower();
    return filled(command, HttpBounds::panasonicAWReply, {},
                  [index](qint64 entry) -> QByteArray { return "\r\n" + newName(index, entry); });
}

// The head, and the links lighting its tally lamps all the while: a lamp command every 100 ms.
struct AWHead : QObject {
    AWCameraFixture fixture;
    ClockTimer lamps{100, ClockTimer::Kind::repeating};
    CancelToken token;
    qint64 commands = 0;

    void light(quint16 port)
    {
        PanasonicCameraTally::setPort(port);
        QObject::connect(&lamps, &ClockTimer::timeout, this, [this] {
            ++commands;
            runDetached(lamp(commands % 2 == 0, commands % 4 < 2, token));
        });
        lamps.start();
    }
    ~AWHead() override
    {
        token.cancel();
        PanasonicCameraTally::setPort(80);
    }
    static QCoro::Task<> lamp(bool red, bool on, CancelToken token)
    {
        co_await PanasonicCameraTally::set(QStringLiteral("127.0.0.1"), red, on, token);
    }
};

inline Started panasonicCamera()
{
    auto head = std::make_shared<AWHead>();
    auto gate = std::make_unique<HostileHttpGate>(head->fixture.port(), awAnswer);
    head->light(gate->port());
    return {head, std::move(gate)};
}

// Each entry of a driver's table whose answer carries one number, with that number as its field.
inline std::vector<HostileKinds::DispatchName> numberedNames(const std::vector<DispatchedName> &table)
{
    std::vector<HostileKinds::DispatchName> names;
    for (const DispatchedName &entry : table)
        names.push_back({(entry.key + entry.numbered).toUtf8(), {{0, 0, entry.first, entry.last}}});
    return names;
}

// A numbered name's text as the device answers it: its number where the table writes "#".
inline QByteArray answered(const HostileKinds::DispatchName &name, qint64 value)
{
    return name.name.left(name.name.indexOf('#')) + number(value);
}

// Every query the Panasonic panel driver polls with, from its own table: the answer at every
// camera and either side and far past, XQC:03's address new each round.
inline HostileKinds::DispatchFlood panasonicPanelDispatch()
{
    return answerFlood(
        numberedNames(PanasonicControllerDriver::queries()),
        [](const HostileKinds::DispatchName &name, std::span<const qint64> numbers,
           qint64 round) -> QByteArray {
            const QByteArray answer = answered(name, numbers.front());
            const bool addressed = name.name.startsWith(
                PanasonicControllerDriver::queries()[PanasonicControllerDriver::cameraAndAddress]
                    .key.toUtf8());
            return addressed ? answer + ":10:0:" + number(round % 256) + ":" + number(1 + round % 254)
                             : answer;
        });
}

// The Panasonic panel answers each query of the driver's table the next of its table's flood,
// followed by new fields up to the bound.
inline Started panasonicPanel()
{
    auto device = std::make_shared<HttpPeer>();
    device->answer = [](const HttpPeer::Request &) {
        return std::optional(HttpPeer::response(200, "XQC:03:01:192:168:0:10"));
    };
    const TableAnswers answers(panasonicPanelDispatch());
    // Where the query a request sends stands in the driver's table.
    const auto queryOf = [](const HostileHttpGate::Request &request) {
        const QString command = QString::fromUtf8(queryValue(request.target, "cmd"));
        const std::vector<DispatchedName> &queries = PanasonicControllerDriver::queries();
        return size_t(
            std::ranges::find_if(queries, [&](const DispatchedName &each) { return each.key == command; }) -
            queries.begin());
    };
    const size_t queries = PanasonicControllerDriver::queries().size();
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(),
        [answers, queryOf, queries](const HostileHttpGate::Request &request, qint64 index) -> QByteArray {
            const size_t query = queryOf(request);
            const QByteArray fields = query < queries ? answers.next(query) : QByteArray("XQC:03:1:10:0:0:1");
            return filled(fields, HttpBounds::panelBody, {},
                          [index](qint64 entry) -> QByteArray { return ":" + newName(index, entry); });
        });
    gate->answerBetween([answers, queryOf, queries](const HostileHttpGate::Request &request) {
        const size_t query = queryOf(request);
        return query < queries ? answers.between(query) : std::nullopt;
    });
    return {device, std::move(gate)};
}

// Every field of the Canon panel's "info.cgi" answer its driver reads, from its own table: the
// selected camera at every camera and either side and far past.
inline HostileKinds::DispatchFlood canonPanelDispatch()
{
    return answerFlood(numberedNames(CanonControllerDriver::infoFields()),
                       [](const HostileKinds::DispatchName &name, std::span<const qint64> numbers,
                          qint64) -> QByteArray { return answered(name, numbers.front()); });
}

// The Canon panel answers "info.cgi" with "key:=value" lines: every field of the driver's table,
// the next of its table's flood, and new keys up to the bound.
inline Started canonPanel()
{
    auto device = std::make_shared<HttpPeer>();
    device->answer = [](const HttpPeer::Request &) {
        return std::optional(HttpPeer::response(200, "s.camno:=1\ncamno:=1\n"));
    };
    const TableAnswers answers(canonPanelDispatch());
    const size_t fields = CanonControllerDriver::infoFields().size();
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(), [answers, fields](const HostileHttpGate::Request &, qint64 index) -> QByteArray {
            QByteArray lines;
            for (size_t field = 0; field < fields; ++field)
                lines += (field ? "\n" : "") + answers.next(field);
            return filled(lines, HttpBounds::panelBody, "\n", [index](qint64 entry) -> QByteArray {
                return "\n" + newName(index, entry) + ":=1";
            });
        });
    // An answer between the turns carries the next number of each field, where none of them is
    // one to go out at the bound.
    gate->answerBetween([answers, fields](const HostileHttpGate::Request &) -> std::optional<QByteArray> {
        QByteArray lines;
        for (size_t field = 0; field < fields; ++field) {
            const std::optional<QByteArray> line = answers.between(field);
            if (!line)
                return field == 0 ? std::nullopt : std::optional(lines + "\n");
            lines += (field ? "\n" : "") + *line;
        }
        return lines + "\n";
    });
    return {device, std::move(gate)};
}

} // namespace HostileHttp
