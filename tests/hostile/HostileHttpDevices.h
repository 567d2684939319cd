#pragma once

// The HTTP device kinds behind a HostileHttpGate: each kind's fixture, as its own tests use it, and
// the answers the gate gives each of the driver's requests once hostile, at the largest body the
// driver's client takes (HttpBounds.h), in the form the device's API answers that request, so
// that the answer goes down the driver's whole parsing path, with new ids, keys and names every time.
#include "HostileHttpGate.h"

#include "core/CancelToken.h"
#include "core/ClockTimer.h"
#include "core/HttpBounds.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"
#include "drivers/camera/AWCameraFixture.h"
#include "drivers/camera/panel/HttpPeer.h"
#include "drivers/deck/KiProFixture.h"
#include "drivers/devices/ImageProConfig.h"
#include "drivers/devices/ImageProFixture.h"
#include "drivers/router/kumo/KumoFixture.h"
#include "drivers/router/kumo/KumoProtocol.h"
#include "links/PanasonicCameraTally.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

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

// KUMO: "config?action=get&paramid=…" answers {"value": …}; the poll reads every destination's
// "_Status" as a source number, each poll a new one, among new members. The router is the largest
// a KUMO may be, every port named as long as a name is kept: each connect reads every name one
// request at a time.
inline Started kumo()
{
    constexpr int sources = KumoProtocol::portLimit;
    constexpr int destinations = KumoProtocol::portLimit;
    auto device = std::make_shared<KumoFixture>(sources, destinations);
    const auto name = [](qint64 index) -> QByteArray {
        const QByteArray stem = "In " + number(index) + " ";
        return stem + QByteArray(deviceTextLimit - stem.size(), 'k');
    };
    for (int port = 1; port <= destinations; ++port) {
        device->params.insert(QStringLiteral("eParamID_XPT_Destination%1_Status").arg(port), port);
        device->params.insert(KumoProtocol::labelParam(PortKind::destination, port - 1),
                              QString::fromLatin1(name(port)));
    }
    for (int port = 1; port <= sources; ++port)
        device->params.insert(KumoProtocol::labelParam(PortKind::source, port - 1),
                              QString::fromLatin1(name(port)));
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(), [name](const HostileHttpGate::Request &request, qint64 index) {
            const QByteArray param = queryValue(request.target, "paramid");
            const QByteArray value =
                param.endsWith("_Status") ? number(1 + index % sources) : "\"" + name(index) + "\"";
            return jsonFilled("\"paramid\":\"" + param + "\",\"value\":" + value, index,
                              HttpBounds::kumoAnswer);
        });
    return {device, std::move(gate)};
}

// A Ki Pro's parameter list at the client's bound: the fixture's own descriptors, then as many
// more as fit, each with a dozen enumerated values, the most values a list of that size may hold.
inline QByteArray kiProListAtBound()
{
    QByteArray list = KiProFixture::defaultDescriptors();
    list.chop(list.size() - list.lastIndexOf(']'));
    list.reserve(HttpBounds::kiProList);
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

// Ki Pro: the parameter list at its bound whenever it is asked for, and once hostile,
// "config?action=get&paramid=…" answers {"name", "value", "value_name"} for the parameter asked,
// each poll a new value and name as long as the answer's bound leaves room for, among new members.
inline Started kiPro()
{
    auto device = std::make_shared<KiProFixture>();
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(), [](const HostileHttpGate::Request &request, qint64 index) {
            const QByteArray param = queryValue(request.target, "paramid");
            const QByteArray value = longName(index, 0, HttpBounds::kiProAnswer / 2 - 128);
            return jsonFilled("\"name\":\"" + param + "\",\"value\":\"" + value + "\",\"value_name\":\"" +
                                  value + "\"",
                              index, HttpBounds::kiProAnswer);
        });
    gate->answerAlways("/desc.json", kiProListAtBound());
    return {device, std::move(gate)};
}

// Image Pro: a JSON-RPC 2.0 result for the method asked. Each list names a new set of ids, as many
// as the driver keeps with names as long as it keeps, and each entry carries a new member long
// enough that the answer reaches the bound.
inline QByteArray imageProAnswer(const HostileHttpGate::Request &request, qint64 index)
{
    const QString method =
        QJsonDocument::fromJson(request.body).object().value(QLatin1String("method")).toString();
    const qint64 bound = HttpBounds::imageProReply;
    const qint64 entries = ImageProConfig::listLimit;
    const qint64 entrySize = bound / entries - 64;
    QByteArray list = "[";
    for (qint64 entry = 0; entry < entries; ++entry) {
        const qint64 id = index * entries + entry;
        // Every text the driver keeps of an entry, new and as long as it keeps a text.
        const auto text = [id](const char *field) -> QByteArray {
            const QByteArray stem = field + number(id);
            return "\"" + stem + QByteArray(deviceTextLimit - stem.size(), 'n') + "\"";
        };
        QByteArray item = "{\"id\":" + number(id) + ",\"Name\":" + text("N") + ",\"FrzMode\":" + text("F") +
            ",\"SyncStatus\":" + text("S") + ",\"VideoStatus\":" + text("V") + ",\"Format\":" + text("M") +
            ",\"LockMode\":" + text("L") + ",\"presetSno\":" + number(id) + ".5,\"x" + number(id) + "\":\"";
        item += QByteArray(std::max<qint64>(entrySize - item.size() - 3, 0), 'x') + "\"}";
        if (entry > 0)
            list += ',';
        list += item;
    }
    list += "]";
    QByteArray response = list;
    if (method == QLatin1String("listDestinations"))
        response = "{\"ScreenDestination\":[],\"AuxDestination\":" + list + "}";
    else if (!method.startsWith(QLatin1String("list")))
        response = "{}";
    const QByteArray head =
        "{\"jsonrpc\":\"2.0\",\"id\":\"" + number(index) + "\",\"result\":{\"success\":0,\"response\":";
    return head + response + "}" +
        QByteArray(std::max<qint64>(bound - head.size() - response.size() - 2, 0), ' ') + "}";
}

inline Started imagePro()
{
    auto device = std::make_shared<Held<ImageProFixture>>();
    auto gate = std::make_unique<HostileHttpGate>(quint16(device->fixture.port()), imageProAnswer);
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

// The Panasonic panel answers "XQC:03" with the selected camera and its address; each poll names
// a new one, followed by new fields up to the bound.
inline Started panasonicPanel()
{
    auto device = std::make_shared<HttpPeer>();
    device->answer = [](const HttpPeer::Request &) {
        return std::optional(HttpPeer::response(200, "XQC:03:01:192:168:0:10"));
    };
    auto gate =
        std::make_unique<HostileHttpGate>(device->port(), [](const HostileHttpGate::Request &, qint64 index) {
            const QByteArray head = "XQC:03:" + number(1 + index % 99) + ":10:0:" + number(index % 256) +
                ":" + number(1 + index % 254);
            return filled(head, HttpBounds::panelBody, {},
                          [index](qint64 entry) -> QByteArray { return ":" + newName(index, entry); });
        });
    return {device, std::move(gate)};
}

// The Canon panel answers "info.cgi" with "key:=value" lines; each poll selects a new camera and
// brings new keys up to the bound.
inline Started canonPanel()
{
    auto device = std::make_shared<HttpPeer>();
    device->answer = [](const HttpPeer::Request &) {
        return std::optional(HttpPeer::response(200, "s.camno:=1\ncamno:=1\n"));
    };
    auto gate =
        std::make_unique<HostileHttpGate>(device->port(), [](const HostileHttpGate::Request &, qint64 index) {
            return filled(
                "camno:=" + number(1 + index % 200), HttpBounds::panelBody, "\n",
                [index](qint64 entry) -> QByteArray { return "\n" + newName(index, entry) + ":=1"; });
        });
    return {device, std::move(gate)};
}

} // namespace HostileHttp
