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
#include "drivers/camera/AWCameraFixture.h"
#include "drivers/camera/panel/HttpPeer.h"
#include "drivers/deck/KiProFixture.h"
#include "drivers/devices/ImageProFixture.h"
#include "drivers/router/kumo/KumoFixture.h"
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
// "_Status" as a source number, each poll a new one, among new members.
inline Started kumo()
{
    // The smallest KUMO, 16 x 4: every connect reads each port's name one request at a time.
    constexpr int sources = 16;
    constexpr int destinations = 4;
    auto device = std::make_shared<KumoFixture>(sources, destinations);
    for (int port = 1; port <= destinations; ++port)
        device->params.insert(QStringLiteral("eParamID_XPT_Destination%1_Status").arg(port), port);
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(), [](const HostileHttpGate::Request &request, qint64 index) {
            const QByteArray param = queryValue(request.target, "paramid");
            const QByteArray value = param.endsWith("_Status") ? number(1 + index % sources)
                                                               : QByteArray("\"In " + number(index) + "\"");
            return jsonFilled("\"paramid\":\"" + param + "\",\"value\":" + value, index,
                              HttpBounds::kumoAnswer);
        });
    return {device, std::move(gate)};
}

// Ki Pro: "config?action=get&paramid=…" answers {"name", "value", "value_name"} for the parameter
// asked, each poll a new value as long as a clip name, among new members.
inline Started kiPro()
{
    auto device = std::make_shared<KiProFixture>();
    auto gate = std::make_unique<HostileHttpGate>(
        device->port(), [](const HostileHttpGate::Request &request, qint64 index) {
            const QByteArray param = queryValue(request.target, "paramid");
            const QByteArray value = "v" + number(index) + QByteArray(250, 'v');
            return jsonFilled("\"name\":\"" + param + "\",\"value\":\"" + value + "\",\"value_name\":\"" +
                                  value + "\"",
                              index, HttpBounds::kiProAnswer);
        });
    return {device, std::move(gate)};
}

// Image Pro: a JSON-RPC 2.0 result for the method asked. Each list names a new set of ids, as many
// as the driver keeps (4,096) with names of 200 characters, and each entry carries a new member
// long enough that the answer reaches the bound.
inline QByteArray imageProAnswer(const HostileHttpGate::Request &request, qint64 index)
{
    const QString method =
        QJsonDocument::fromJson(request.body).object().value(QLatin1String("method")).toString();
    const qint64 bound = HttpBounds::imageProReply;
    const qint64 entries = 4096;
    const qint64 entrySize = bound / entries - 64;
    QByteArray list = "[";
    for (qint64 entry = 0; entry < entries; ++entry) {
        const qint64 id = index * entries + entry;
        const QByteArray name = "N" + number(id) + QByteArray(200 - 1 - number(id).size(), 'n');
        QByteArray item = "{\"id\":" + number(id) + ",\"Name\":\"" + name +
            "\",\"FrzMode\":0,\"SyncStatus\":\"Good\",\"VideoStatus\":\"Valid\",\"Format\":\"1080p50\",\"x" +
            number(id) + "\":\"";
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
