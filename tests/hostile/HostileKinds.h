#pragma once

// Every device kind the driver factory makes a network driver for, as the hostile checks start
// it: its fixture at the largest size its driver takes, the hostile peer in front of it, and
// the flood that peer sends once told, which is the worst its bounds allow: the most ports,
// keys, clips and entries at once, the longest names and values the driver keeps, and every one
// new in every chunk. Each shape is read from the bound constants themselves, so that raising a
// bound raises its flood. The engine's check and the real application's check share this table.
#include "BudgetTable.h"
#include "DispatchFlood.h"
#include "HostileDatagramGate.h"
#include "HostileGate.h"
#include "HostileHttpDevices.h"
#include "HostileSonyPanel.h"
#include "HostileSwitcher.h"

#include "control/ReportBounds.h"
#include "core/BackgroundWork.h"
#include "core/DispatchedName.h"
#include "core/DriverFactory.h"
#include "core/KeptValue.h"
#include "core/TextRules.h"
#include "drivers/camera/UDPCameraTransport.h"
#include "drivers/camera/VISCAController.h"
#include "drivers/camera/VISCAFramer.h"
#include "drivers/camera/VISCAHeadFixture.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "drivers/camera/panel/SonyControllerDriver.h"
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "drivers/deck/HyperDeckParser.h"
#include "drivers/devices/PJLinkCommand.h"
#include "drivers/devices/PJLinkFixture.h"
#include "drivers/devices/PJLinkSession.h"
#include "drivers/devices/TeranexBlockReader.h"
#include "drivers/devices/TeranexConfig.h"
#include "drivers/devices/TeranexDriver.h"
#include "drivers/devices/TeranexFixture.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/custom/CustomDeviceLog.h"
#include "drivers/router/extron/ExtronFixture.h"
#include "drivers/router/extron/ExtronSIS.h"
#include "drivers/router/extron/ExtronSISLine.h"
#include "drivers/router/extron/ExtronSISLineReader.h"
#include "drivers/router/lw3/LW3Fixture.h"
#include "drivers/router/lw3/LW3LineReader.h"
#include "drivers/router/lw3/LW3Parser.h"
#include "drivers/router/quartz/QuartzFixture.h"
#include "drivers/router/quartz/QuartzMessage.h"
#include "drivers/router/rcp3/UtahRCP3Fixture.h"
#include "drivers/router/rcp3/UtahRCP3Packet.h"
#include "drivers/router/rcp3/UtahRCP3Parser.h"
#include "drivers/router/swp08/SWP08Fixture.h"
#include "drivers/router/swp08/SWP08Message.h"
#include "drivers/router/swp08/SWP08Reader.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "drivers/router/videohub/VideohubProtocol.h"
#include "drivers/switcher/ATEMCommandLayout.h"
#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMSession.h"
#include "drivers/switcher/ATEMSwitcherFixture.h"
#include "support/FakeClock.h"
#include "support/HyperDeckFixture.h"
#include "support/SilentPeer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

namespace HostileKinds {

// A device as a row starts it: its fixture, and the hostile peer the driver dials.
struct Device {
    std::shared_ptr<QObject> fixture;
    std::unique_ptr<HostilePeer> peer;
    // What the record needs of the device beyond its port, if anything.
    std::function<void(RouterConnection &)> place = {};
    // What the operator does once the device is connected, before it turns hostile, if anything.
    std::function<void(RouterController &)> prime = {};
};

inline QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// A name `length` characters long, new in every chunk.
inline QByteArray longName(qint64 chunk, qint64 item, qsizetype length = deviceTextLimit)
{
    const QByteArray stem = "n" + number(chunk) + "-" + number(item) + "-";
    return stem + QByteArray(std::max<qsizetype>(length - stem.size(), 0), 'x');
}

// `lines(from, to)` makes the lines of ports `from` to `to` − 1; the ports go out in as few
// blocks under `header` as keep each block within `blockLimit` bytes.
inline QByteArray inBlocks(const QByteArray &header, int ports, qsizetype lineBytes, qsizetype blockLimit,
                           const std::function<QByteArray(int from, int to)> &lines)
{
    const int perBlock = int(std::max<qsizetype>((blockLimit - header.size() - 2) / lineBytes, 1));
    QByteArray text;
    for (int from = 0; from < ports; from += perBlock)
        text += header + '\n' + lines(from, std::min(from + perBlock, ports)) + '\n';
    return text;
}

// A device on TCP in front of its fixture, the fixture first made as large as `size` makes it.
template <typename Fixture>
Device sizedDevice(const std::function<void(Fixture &)> &size)
{
    auto fixture = std::make_shared<Fixture>();
    size(*fixture);
    return Device{fixture, std::make_unique<HostileGate>(fixture->port())};
}

template <typename Fixture>
Device tcpDevice()
{
    return sizedDevice<Fixture>([](Fixture &) {});
}

// ---- Every value a parser declares it keeps (`KeptValue`), at every port it is kept for: past
// its length, as long as would make that many of it hold the kind's whole budget were they kept
// whole (within the longest line its reader takes), so that a value kept without its bound fails
// the check; and a value not kept past its length at its length as well, the longest it keeps.
// Each is new in every chunk, and a chunk carries a megabyte of them or one value, so that what
// the flood is made of is not what the check measures. A row names its parser's table, and its
// flood sends every kind of it after the row's own shapes (`rows()`), so that a kind a parser
// declares tomorrow is flooded with no line of its own here.

struct KeptFlood {
    // The parser's kinds, the longest line its reader takes, and one value written as the device
    // sends it under its key.
    std::span<const KeptValue> kinds;
    qsizetype longest = 0;
    std::function<QByteArray(const QByteArray &key, const QByteArray &value)> line = {};
    // The budget of the row they are sent against; the row's own.
    qint64 heldMB = 0;

    qsizetype pastLength(const KeptValue &kind) const
    {
        const qint64 budget = heldMB * BudgetTable::mb;
        return qsizetype(std::clamp<qint64>(budget / (qint64(kind.count) * qint64(sizeof(QChar))),
                                            kind.length + 1, longest));
    }

    int portsPerChunk(const KeptValue &kind) const
    {
        return int(std::max<qint64>(1, BudgetTable::mb / (pastLength(kind) + kind.length + 64)));
    }

    qint64 chunks(const KeptValue &kind) const
    {
        return (qint64(kind.count) + portsPerChunk(kind) - 1) / portsPerChunk(kind);
    }

    // Chunks that send every value once.
    qint64 cycle() const
    {
        qint64 total = 0;
        for (const KeptValue &kind : kinds)
            total += chunks(kind);
        return total;
    }

    // The key `kind` is sent under for `port`.
    static QByteArray key(const KeptValue &kind, int port)
    {
        return QByteArray(kind.key).replace('#', number(port));
    }

    // The `slice`th chunk of a cycle, its values those of the flood's chunk `chunk`.
    QByteArray operator()(qint64 slice, qint64 chunk) const
    {
        qint64 at = slice % cycle();
        for (const KeptValue &kind : kinds) {
            if (at >= chunks(kind)) {
                at -= chunks(kind);
                continue;
            }
            QList<qsizetype> lengths{pastLength(kind)};
            if (kind.longer == KeptValue::Longer::dropped)
                lengths.append(kind.length);
            const int first = int(at) * portsPerChunk(kind) + kind.first;
            QByteArray text;
            for (int port = first; port < first + portsPerChunk(kind) && port <= kind.last(); ++port)
                for (const qsizetype length : lengths)
                    text += line(key(kind, port),
                                 QByteArray(kind.shape).replace("%1", longName(chunk, port, length)));
            return text;
        }
        return {};
    }
};

// ---- A text parser's dispatch table: every name it handles with every number of its field.

// The name a text table's entry is flooded and checked under: its wire text with "#" where the
// number goes, unique where several entries share a key.
inline QByteArray dispatchedName(const DispatchedName &entry)
{
    return (entry.key + entry.numbered).toUtf8();
}

// Every entry of `table`, with every number its field is read within, the numbers either side
// and one far past, each written by `line` from its wire text and a value new each round, as
// many as `chunkBytes` holds in a chunk; `split` cuts a chunk as the kind's reader cuts it.
inline DispatchFlood textDispatch(std::vector<DispatchedName> table,
                                  std::function<QByteArray(const QByteArray &wire, qint64 round)> line,
                                  qsizetype chunkBytes,
                                  std::function<QList<QByteArray>(const QByteArray &)> split)
{
    DispatchFlood flood;
    QHash<QByteArray, DispatchedName> entries;
    for (const DispatchedName &entry : table) {
        DispatchName name{dispatchedName(entry), {}};
        if (entry.numbers())
            name.fields.push_back(NumberingField{0, 0, entry.first, entry.last});
        entries.insert(name.name, entry);
        flood.names.push_back(name);
    }
    flood.message = [entries, line = std::move(line)](const DispatchName &name,
                                                      std::span<const qint64> numbers, qint64 round) {
        return line(entries.value(name.name).wire(numbers.empty() ? 0 : numbers.front()).toUtf8(), round);
    };
    flood.chunkBytes = chunkBytes;
    flood.split = std::move(split);
    return std::move(flood.prepare());
}

// `wire` with its value: where "%1" stands, or after it.
inline QByteArray valued(QByteArray wire, const QByteArray &value)
{
    return wire.contains("%1") ? wire.replace("%1", value) : wire + value;
}

// The messages of `text` that end in `end`, each with its end.
inline QList<QByteArray> endedBy(const QByteArray &text, const QByteArray &end)
{
    QList<QByteArray> messages;
    for (qsizetype from = 0, at = 0; (at = text.indexOf(end, from)) >= 0; from = at + end.size())
        messages.append(text.mid(from, at + end.size() - from));
    return messages;
}

// The names a parser's table of `Handling`s dispatches on, as its flood names them.
template <typename Handling>
std::vector<DispatchedName> tableNames(const std::vector<Handling> &handlings)
{
    std::vector<DispatchedName> names;
    for (const Handling &handling : handlings)
        names.push_back(handling.name);
    return names;
}

// The name of every entry of a parser's table, as `name` writes it.
template <typename Table, typename Name>
QList<QByteArray> namesOf(const Table &table, Name name)
{
    QList<QByteArray> names;
    for (const auto &entry : table)
        names.append(name(entry));
    return names;
}

template <typename Handling>
QList<QByteArray> handledNames(const std::vector<Handling> &handlings)
{
    return namesOf(tableNames(handlings), dispatchedName);
}

// ---- Videohub: every label of both sides at the longest a label is kept, every route and lock,
// settings blocks whose every key is new, as many as a block takes of as many characters as
// fill the block and the kind's settings bound together, and blocks it does not read under the
// longest headers.

inline constexpr int videohubPorts = std::min<int>(VideohubProtocol::portLimit, ReportBounds::ports);

inline Device videohubDevice()
{
    return sizedDevice<VideohubFixture>([](VideohubFixture &hub) {
        hub.inputs = videohubPorts;
        hub.outputs = videohubPorts;
    });
}

// Every value the parser keeps, each in a block of its own.
inline KeptFlood videohubKept()
{
    return KeptFlood{VideohubParser::kept, VideohubProtocol::pendingLimit - 1024,
                     [](const QByteArray &key, const QByteArray &value) -> QByteArray {
                         return key + ' ' + value + "\n\n";
                     }};
}

// Every block the parser reads, each numbered one at every port and past them, a block a line.
inline DispatchFlood videohubDispatch()
{
    return textDispatch(
        tableNames(VideohubParser::handlings()),
        [](const QByteArray &wire, qint64 round) -> QByteArray { return wire + number(round) + "\n\n"; },
        VideohubProtocol::pendingLimit / 2, [](const QByteArray &text) { return endedBy(text, "\n\n"); });
}

inline QByteArray videohubFlood(qint64 chunk)
{
    constexpr qsizetype configurationKeysLimit = VideohubParser::configurationKeysLimit;
    constexpr qsizetype configurationCharsLimit = VideohubParser::configurationCharsLimit;
    constexpr qsizetype labelLine = 5 + deviceTextLimit + 1;
    switch (chunk % 5) {
    case 0:
    case 1:
        return inBlocks(chunk % 5 == 0 ? "INPUT LABELS:" : "OUTPUT LABELS:", videohubPorts, labelLine,
                        VideohubProtocol::pendingLimit, [chunk](int from, int to) {
                            QByteArray text;
                            for (int port = from; port < to; ++port)
                                text += number(port) + ' ' + longName(chunk, port) + '\n';
                            return text;
                        });
    case 2: {
        QByteArray text = "VIDEO OUTPUT ROUTING:\n";
        for (int port = 0; port < videohubPorts; ++port)
            text += number(port) + ' ' + number((port + chunk) % videohubPorts) + '\n';
        text += "\nVIDEO OUTPUT LOCKS:\n";
        for (int port = 0; port < videohubPorts; ++port)
            text += number(port) + ' ' + "OLU"[(port + chunk) % 3] + '\n';
        return text + '\n';
    }
    case 3:
        // A block the application does not read, named anew at the longest a line may be: the
        // status the operator reads names it.
        return longName(chunk, 0, VideohubProtocol::pendingLimit - 8) + ":\n0 1\n\n";
    default: {
        constexpr qsizetype keys = configurationKeysLimit;
        constexpr qsizetype perKey =
            std::min(configurationCharsLimit / keys,
                     ReportBounds::videohubSettings.chars / ReportBounds::videohubSettings.keys);
        QByteArray text = "CONFIGURATION:\n";
        for (qsizetype line = 0; line < keys; ++line) {
            const QByteArray key = "Flood " + number(chunk * keys + line);
            text += key + ": " + longName(chunk, line, perKey - key.size()) + '\n';
        }
        return text + '\n';
    }
    }
}

// ---- HyperDeck: every field it keeps at the longest name and value, changed in every notice;
// the longest clip list a reply may carry, with as many clips as a reply takes lines and names
// as long as fill it; the replies it keeps whole at their longest; and its failures, each at the
// longest line.

inline Device hyperDeckDevice()
{
    return sizedDevice<HyperDeckFixture>([](HyperDeckFixture &deck) { deck.slotCount = 32; });
}

// The failure codes a deck answers a command with, each a refusal the operator reads (107, an
// empty timeline, and 111, remote off, have texts of their own; 120 turns a second client away).
inline constexpr int hyperDeckFailures[] = {100, 101, 102, 103, 104, 105, 106, 108, 109,
                                            110, 112, 150, 151, 160, 161, 162, 163};

// Every value the parser keeps from a reply beside its fields, each a reply of its own.
inline KeptFlood hyperDeckKept()
{
    return KeptFlood{HyperDeckParser::kept,
                     std::min(HyperDeckParser::lineLimit, HyperDeckParser::blockLimit) - 1024,
                     [](const QByteArray &key, const QByteArray &value) -> QByteArray {
                         return key + '\n' + value + "\n\n";
                     }};
}

// Every reply the parser reads by its code, a slot's at every slot and past them, its fields new
// each round.
inline DispatchFlood hyperDeckDispatch()
{
    return textDispatch(
        tableNames(HyperDeckParser::handlings()),
        [](const QByteArray &wire, qint64 round) -> QByteArray {
            return valued(wire, number(round)) + "\n\n";
        },
        64 * 1024, [](const QByteArray &text) { return endedBy(text, "\n\n"); });
}

inline QByteArray hyperDeckFlood(qint64 chunk)
{
    using P = HyperDeckParser;
    switch (chunk % 3) {
    case 0: {
        // Field names carry the chunk, so that once every field is kept the new ones are refused
        // and the kept ones change their values.
        constexpr qsizetype line = P::fieldNameLimit + P::fieldValueLimit + 3;
        const qsizetype fields =
            std::min<qsizetype>({P::fieldLimit, P::blockLineLimit - 1, P::blockLimit / line - 1});
        QByteArray text = "508 transport info:\n";
        for (qsizetype field = 0; field < fields; ++field) {
            const QByteArray name = longName(chunk % 2, field, P::fieldNameLimit - 8) + " flood";
            text += name + ": " + longName(chunk, field, P::fieldValueLimit) + '\n';
        }
        return text + '\n';
    }
    case 1: {
        const qsizetype clips = P::blockLineLimit - 2;
        const qsizetype lineBytes = P::blockLimit / (clips + 2);
        QByteArray text = "205 clips info:\nclip count: " + number(clips) + '\n';
        for (qsizetype clip = 1; clip <= clips; ++clip) {
            const QByteArray head = number(clip) + ": ";
            const QByteArray tail = " 00:00:00:00 00:00:10:00\n";
            text += head + longName(chunk, clip, lineBytes - head.size() - tail.size()) + tail;
        }
        return text + '\n';
    }
    default: {
        // Failures in turn, each at the longest line the reader takes, worded anew every time.
        QByteArray text;
        for (qint64 line = 0; line < 2; ++line) {
            const int code = hyperDeckFailures[(chunk + line) % std::size(hyperDeckFailures)];
            text += number(code) + ' ' + longName(chunk, line, P::lineLimit - 8) + '\n';
        }
        return text;
    }
    }
}

// ---- SW-P-08: a connected notice for every destination on every level, each routing anew.

// `numbers` written big-endian into `body` where each of `fields` says.
inline void writeNumbers(QByteArray &body, const std::vector<NumberingField> &fields,
                         std::span<const qint64> numbers)
{
    for (size_t field = 0; field < fields.size(); ++field)
        for (int byte = 0; byte < fields[field].width; ++byte)
            body[fields[field].at + byte] =
                char(numbers[field] >> (8 * (fields[field].width - 1 - byte)) & 0xFF);
}

// The command's name in a binary table, as its flood and the check name it.
inline QByteArray commandName(int command)
{
    return "command " + number(command);
}

// Every command the reader decodes, with all 256 values of its matrix and level byte and the
// ends and a spread of its multiplier and destination, from a source new each round; the
// messages as a router frames them, cut as the reader cuts them.
inline DispatchFlood swp08Dispatch()
{
    DispatchFlood flood;
    for (const SWP08Reader::Reading &reading : SWP08Reader::readings()) {
        DispatchName name{commandName(reading.command), {}};
        for (const NumberedBytes &bytes : reading.numbering)
            name.fields.push_back(NumberingField{bytes.at, bytes.width, 0, 0, bytes.bits});
        flood.names.push_back(name);
    }
    flood.message = [](const DispatchName &name, std::span<const qint64> numbers,
                       qint64 round) -> QByteArray {
        QByteArray data(5, char(round & 0x7F));
        data[0] = char(name.name.mid(8).toInt());
        writeNumbers(data, name.fields, numbers);
        return SWP08Fixture::frame(data);
    };
    flood.chunkBytes = 64 * 1024;
    flood.split = [](const QByteArray &bytes) {
        QList<QByteArray> frames;
        for (qsizetype at = 0, from = -1; at + 1 < bytes.size(); ++at) {
            if (bytes[at] != SWP08Message::dle)
                continue;
            if (bytes[at + 1] == SWP08Message::stx)
                from = at;
            else if (bytes[at + 1] == SWP08Message::etx && from >= 0)
                frames.append(bytes.mid(from, at + 2 - from));
            ++at;
        }
        return frames;
    };
    return std::move(flood.prepare());
}

inline QList<QByteArray> swp08Handled()
{
    return namesOf(SWP08Reader::readings(),
                   [](const SWP08Reader::Reading &reading) { return commandName(reading.command); });
}

inline QByteArray swp08Flood(qint64 chunk)
{
    QByteArray bytes;
    for (int level = 0; level < SWP08Message::levelLimit; ++level)
        for (int destination = 0; destination < SWP08Message::portLimit; ++destination)
            bytes += SWP08Fixture::frame(SWP08Fixture::crosspoint(
                0x04, level, destination, int((chunk + destination) % SWP08Message::portLimit)));
    return bytes;
}

// ---- LW3: every name of both sides at the longest a name is kept, and the whole routing and
// port status of every output, each new.

inline constexpr int lw3Ports = std::min<int>(LW3Parser::maxPortNumber, ReportBounds::ports);
inline Device lw3Device()
{
    return sizedDevice<LW3Fixture>([](LW3Fixture &router) {
        router.inputs = lw3Ports;
        router.outputs = lw3Ports;
    });
}

inline KeptFlood lw3Kept()
{
    return KeptFlood{LW3Parser::kept, LW3LineReader::maxPending - 1024,
                     [](const QByteArray &key, const QByteArray &value) -> QByteArray {
                         return "CHG " + key + '=' + value + "\r\n";
                     }};
}

// Every property the parser reads, each numbered one at every port and past them.
inline DispatchFlood lw3Dispatch()
{
    return textDispatch(
        tableNames(LW3Parser::handlings()),
        [](const QByteArray &wire, qint64 round) -> QByteArray {
            return "CHG " + wire + '=' + number(round) + "\r\n";
        },
        LW3LineReader::maxPending / 2, [](const QByteArray &text) { return endedBy(text, "\r\n"); });
}

inline QByteArray lw3Flood(qint64 chunk)
{
    QByteArray text;
    for (const char side : {'I', 'O'})
        for (int port = 1; port <= lw3Ports; ++port)
            text += QByteArray("CHG /MEDIA/NAMES/VIDEO.") + side + number(port) + '=' +
                longName(chunk, port) + "\r\n";
    QByteArray routes = "CHG /MEDIA/XP/VIDEO.DestinationConnectionStatus=";
    for (int output = 1; output <= lw3Ports; ++output)
        routes += (output > 1 ? ";I" : "I") + number((output + chunk) % lw3Ports + 1);
    return text + routes + "\r\n";
}

// ---- Quartz, Extron, RCP-3: a router as large as each protocol addresses, every destination
// routed anew in every chunk (on every level RCP-3 carries).

inline void interrogatedSize(RouterConnection &record, int ports)
{
    record.simSourceCount = ports;
    record.simDestinationCount = ports;
}

// Every line the parser reads, a crosspoint at every destination and past them, from a source
// new each round.
inline DispatchFlood quartzDispatch()
{
    return textDispatch(
        tableNames(QuartzMessage::readings()),
        [](const QByteArray &wire, qint64 round) -> QByteArray {
            return valued(wire, number(round % QuartzMessage::portLimit + 1)) + "\r\n";
        },
        64 * 1024, [](const QByteArray &text) { return endedBy(text, "\r\n"); });
}

inline QByteArray quartzFlood(qint64 chunk)
{
    QByteArray text;
    for (int destination = 1; destination <= QuartzMessage::portLimit; ++destination)
        text += ".UV" + number(destination) + ',' +
            number((chunk + destination) % QuartzMessage::portLimit + 1) + "\r\n";
    return text;
}

inline Device extronDevice()
{
    return sizedDevice<ExtronFixture>([](ExtronFixture &matrix) {
        matrix.inputs = ExtronSIS::largestSize;
        matrix.outputs = ExtronSIS::largestSize;
    });
}

// A matrix asking for a password turns the session away.
inline const QByteArray extronPasswordPrompt = "Password:";

// Every form of line the parser reads, a tie at every output and past them, from an input new
// each round, and errors coded anew each round (never the one that ends the session, E26).
inline DispatchFlood extronDispatch()
{
    std::vector<DispatchedName> names = tableNames(ExtronSISLine::readings());
    std::erase_if(names,
                  [](const DispatchedName &name) { return dispatchedName(name) == extronPasswordPrompt; });
    return textDispatch(
        names,
        [](const QByteArray &wire, qint64 round) -> QByteArray {
            return (wire == "E%1" ? valued(wire, "1" + number(round))
                                  : valued(wire, number(round % ExtronSIS::largestSize + 1))) +
                "\r\n";
        },
        64 * 1024, [](const QByteArray &text) { return endedBy(text, "\r\n"); });
}

inline QByteArray extronFlood(qint64 chunk)
{
    QByteArray text;
    for (int output = 1; output <= ExtronSIS::largestSize; ++output)
        text += "Out" + number(output) + " In" + number((chunk + output) % ExtronSIS::largestSize + 1) +
            " All\r\n";
    // Every error the matrix words, each a refusal the operator reads (E26 ends the session), and
    // one of a code as long as a line, new in every chunk.
    for (const char *code :
         {"E01", "E10", "E11", "E12", "E13", "E14", "E17", "E22", "E24", "E25", "E27", "E28", "E31"})
        text += QByteArray(code) + "\r\n";
    const QByteArray digits = number(chunk);
    return text + 'E' + digits + QByteArray(ExtronSISLineReader::maxPending - digits.size() - 8, '9') +
        "\r\n";
}

inline Device rcp3Device()
{
    return sizedDevice<UtahRCP3Fixture>([](UtahRCP3Fixture &router) {
        router.sources = UtahRCP3Parser::portLimit;
        router.destinations = UtahRCP3Parser::portLimit;
        router.levels = UtahRCP3::maxLevels;
    });
}

// Every packet the parser reads from the router interface, with the ends and a spread of each
// field that numbers a destination or a mask of levels, its other bytes new each round; the
// packets as the controller frames them, cut by the length each header gives.
inline DispatchFlood rcp3Dispatch()
{
    DispatchFlood flood;
    for (const UtahRCP3Parser::Handling &handling : UtahRCP3Parser::handlings()) {
        DispatchName name{commandName(handling.type), {}};
        for (const NumberedBytes &bytes : handling.numbering)
            name.fields.push_back(NumberingField{bytes.at, bytes.width, 0, 0, bytes.bits});
        flood.names.push_back(name);
    }
    flood.message = [](const DispatchName &name, std::span<const qint64> numbers,
                       qint64 round) -> QByteArray {
        const int type = name.name.mid(8).toInt();
        const auto handling =
            std::ranges::find(UtahRCP3Parser::handlings(), type, &UtahRCP3Parser::Handling::type);
        QByteArray data(handling->recordData, Qt::Uninitialized);
        for (qsizetype at = 0; at < data.size(); ++at)
            data[at] = char((round * 31 + at * 7 + 1) & 0xFF);
        writeNumbers(data, name.fields, numbers);
        return controllerFrame(UtahRCP3::routerInterface, quint8(type), data);
    };
    flood.chunkBytes = 64 * 1024;
    flood.split = [](const QByteArray &bytes) {
        QList<QByteArray> packets;
        for (qsizetype at = 0; at + UtahRCP3::headerSize <= bytes.size();) {
            const qsizetype size =
                UtahRCP3::headerSize + qsizetype(quint8(bytes[at + 4])) * 256 + quint8(bytes[at + 5]);
            packets.append(bytes.mid(at, size));
            at += size;
        }
        return packets;
    };
    return std::move(flood.prepare());
}

inline QList<QByteArray> rcp3Handled()
{
    return namesOf(UtahRCP3Parser::handlings(),
                   [](const UtahRCP3Parser::Handling &handling) { return commandName(handling.type); });
}

inline QByteArray rcp3Flood(qint64 chunk)
{
    QByteArray bytes;
    for (int destination = 0; destination < UtahRCP3Parser::portLimit; ++destination)
        bytes += controllerFrame(
            0x12, 0x5F,
            UtahRCP3Fixture::crosspoint(int((chunk + destination) % UtahRCP3Parser::portLimit), destination,
                                        0xFFFFFFFFu));
    return bytes;
}

// ---- Teranex: blocks of as many keys as the converter keeps, at the longest key and value it
// keeps, under new titles, each block within the reader's bound.

// Keys a block carries, and titles in turn: as many as make every key the converter keeps, and
// then one more, so that once every key is kept the blocks change the kept ones and new ones are
// refused.
inline constexpr qsizetype teranexLine = TeranexConfig::keyTextLimit + TeranexConfig::valueTextLimit + 3;
inline constexpr qsizetype teranexKeys =
    std::min<qsizetype>(TeranexConfig::keyLimit, TeranexBlockReader::limit / teranexLine - 1);

inline qint64 teranexTitles()
{
    return TeranexConfig::keyLimit / teranexKeys + 2;
}

// Every value the converter keeps, each in a block of its own within the reader's bound.
inline KeptFlood teranexKept()
{
    return KeptFlood{TeranexConfig::kept, TeranexBlockReader::limit - 1024,
                     [](const QByteArray &key, const QByteArray &value) -> QByteArray {
                         return key + ": " + value + "\n\n";
                     }};
}

// Every block the driver reads by its first line, the audio block at every output and past
// them, its values new each round.
inline DispatchFlood teranexDispatch()
{
    return textDispatch(
        tableNames(TeranexDriver::handlings()),
        [](const QByteArray &wire, qint64 round) -> QByteArray {
            return valued(wire, number(round)) + "\n\n";
        },
        64 * 1024, [](const QByteArray &text) { return endedBy(text, "\n\n"); });
}

inline QByteArray teranexFlood(qint64 chunk)
{
    const QByteArray title = "FLOOD " + number(chunk % teranexTitles());
    // A key is kept under its title: "title/key" at the longest a key is kept.
    const qsizetype keyText = TeranexConfig::keyTextLimit - title.size() - 1;
    QByteArray text = title + ":\n";
    for (qsizetype key = 0; key < teranexKeys; ++key)
        text += longName(0, key, keyText) + ": " + longName(chunk, key, TeranexConfig::valueTextLimit) + '\n';
    return text + '\n';
}

// ---- ATEM: input properties for more ids than the switcher keeps, each with a new name as long
// as the command carries, a datagram's worth each.

inline int atemInputsPerDatagram()
{
    return int(ATEMPacket::maxPayload / ATEMSwitcherFixture::inputProperties(0, QString()).size());
}

// Datagrams until every id of twice the kept inputs has been sent once.
inline qint64 atemDatagramsPerCycle()
{
    return 2 * qint64(ATEMSession::inputLimit) / atemInputsPerDatagram() + 1;
}

inline QByteArray atemFlood(qint64 chunk)
{
    const int perDatagram = atemInputsPerDatagram();
    QByteArray payload;
    for (int input = 0; input < perDatagram; ++input) {
        const qint64 id = (chunk * perDatagram + input) % (2 * qint64(ATEMSession::inputLimit));
        payload +=
            ATEMSwitcherFixture::inputProperties(int(id), QString::fromLatin1(longName(chunk, id, 20)));
    }
    return payload;
}

// Every command the session reads, as its dispatch table describes it, with all 256 values of
// each byte that numbers a part of the switcher (an M/E and each of its keyers, each box of each
// SuperSource) and the ends and a spread of a wider one; its other bytes new each round. A
// command that numbers nothing is the switcher speaking of itself (its version, its name, its
// topology): it is sent as the switcher's dump sent it, so that the session stays the one it
// connected as.
inline DispatchFlood atemDispatch()
{
    static const QHash<QString, QByteArray> dumped = [] {
        QHash<QString, QByteArray> bodies;
        for (const QByteArray &payload : ATEMSwitcherFixture::standardDump())
            for (const ATEMPacket::Block &block :
                 ATEMPacket::commands(QByteArray(ATEMPacket::headerSize, 0) + payload))
                bodies.insert(block.name, block.body);
        return bodies;
    }();
    DispatchFlood flood;
    for (const ATEMCommandLayout &layout : ATEMSession::commandLayouts()) {
        DispatchName name{layout.name, {}};
        for (const ATEMNumbering &field : layout.numbering)
            if (field.appliesTo(true))
                name.fields.push_back(NumberingField{field.offset, field.width});
        flood.names.push_back(name);
    }
    flood.message = [](const DispatchName &name, std::span<const qint64> numbers,
                       qint64 round) -> QByteArray {
        const QString command = QString::fromLatin1(name.name);
        if (name.fields.empty() && dumped.contains(command))
            return ATEMPacket::command(name.name.constData(), dumped.value(command));
        const auto layout =
            std::ranges::find_if(ATEMSession::commandLayouts(),
                                 [&](const ATEMCommandLayout &each) { return name.name == each.name; });
        QByteArray body(std::max(layout->minimum, 24), Qt::Uninitialized);
        for (qsizetype at = 0; at < body.size(); ++at)
            body[at] = char((round * 31 + at * 7 + 1) & 0xFF);
        for (size_t field = 0; field < name.fields.size(); ++field)
            for (int byte = 0; byte < name.fields[field].width; ++byte)
                body[name.fields[field].at + byte] =
                    char(numbers[field] >> (8 * (name.fields[field].width - 1 - byte)) & 0xFF);
        return ATEMPacket::command(name.name.constData(), body);
    };
    flood.chunkBytes = ATEMPacket::maxPayload;
    flood.split = [](const QByteArray &payload) {
        QList<QByteArray> messages;
        for (const ATEMPacket::Block &block :
             ATEMPacket::commands(QByteArray(ATEMPacket::headerSize, 0) + payload))
            messages.append(ATEMPacket::command(block.name.toLatin1().constData(), block.body));
        return messages;
    };
    return std::move(flood.prepare());
}

// ---- PJLink: answers nobody asked for, a new name on every one, and lines as long as the reader
// takes.

// Every answer a setting is read from, its value new each round.
inline DispatchFlood pjlinkDispatch()
{
    return textDispatch(
        tableNames(PJLinkCommand::answered()),
        [](const QByteArray &wire, qint64 round) -> QByteArray {
            return "%1" + valued(wire, number(round)) + '\r';
        },
        4096, [](const QByteArray &text) { return endedBy(text, "\r"); });
}

inline QByteArray pjlinkFlood(qint64 chunk)
{
    QByteArray text;
    for (int line = 0; line < 64; ++line)
        text += "%1NAME=" + longName(chunk, line, PJLinkSession::bufferLimit - 8) + '\r' +
            "%2INF2=" + longName(chunk, line, PJLinkSession::bufferLimit - 8) + '\r';
    return text;
}

// ---- VISCA over TCP: acknowledgements and completions for sockets never used, and replies
// without an end as long as the framer holds.

// Every kind of message the controller reads, at every socket its byte numbers and with every
// other value of that byte, an answer's payload new each round.
inline DispatchFlood viscaDispatch()
{
    DispatchFlood flood;
    for (const VISCAController::Handling &handling : VISCAController::handlings())
        flood.names.push_back(DispatchName{commandName(handling.kind),
                                           {NumberingField{handling.numbering.at, handling.numbering.width, 0,
                                                           0, handling.numbering.bits}}});
    flood.message = [](const DispatchName &name, std::span<const qint64> numbers,
                       qint64 round) -> QByteArray {
        const int kind = name.name.mid(8).toInt();
        QByteArray message("\x90");
        message += char(kind | numbers.front());
        if (kind == 0x50)
            message += QByteArray(4, char(round & 0x0F));
        else if (kind == 0x60)
            message += char(0x02);
        return message + '\xFF';
    };
    flood.chunkBytes = 16 * 1024;
    flood.split = [](const QByteArray &bytes) { return endedBy(bytes, "\xFF"); };
    return std::move(flood.prepare());
}

inline QList<QByteArray> viscaHandled()
{
    return namesOf(VISCAController::handlings(),
                   [](const VISCAController::Handling &handling) { return commandName(handling.kind); });
}

inline QByteArray viscaFlood(qint64 chunk)
{
    QByteArray bytes;
    for (int reply = 0; reply < 4096; ++reply) {
        const char socket = char(0x40 | ((chunk + reply) % 16));
        bytes += QByteArray("\x90") + socket + '\xFF';
        bytes += QByteArray("\x90") + char(socket + 0x10) + '\xFF';
        bytes += QByteArray("\x90\x50") + QByteArray(VISCAFramer::partialLimit + 8, '\x01') + '\xFF';
    }
    return bytes;
}

inline Device viscaDevice()
{
    auto fixture = std::make_shared<VISCAHeadFixture>();
    return Device{fixture, std::make_unique<HostileGate>(fixture->tcpPort())};
}

// ---- Custom TCP: lines of new text, each read longer than a log entry keeps.

inline QByteArray customFlood(qint64 chunk)
{
    QByteArray text;
    while (text.size() < CustomDeviceLog::byteLimit)
        text += longName(chunk, text.size(), 1023) + '\n';
    return text;
}

// ---- The UDP kinds: a custom device the operator has sent one command, a VISCA head on UDP in
// front of its loopback fixture, and a Sony panel with a camera behind the driver's relay.

inline Device customUdpDevice()
{
    Device device{nullptr, std::make_unique<HostileDatagramGate>()};
    device.prime = [](RouterController &controller) {
        controller.sendDeviceCommand(QStringLiteral("custom.send"), QStringLiteral("UE9XRVIgT04NCg=="));
    };
    return device;
}

inline Device viscaUdpDevice()
{
    auto fixture = std::make_shared<VISCAHeadFixture>();
    return Device{fixture, std::make_unique<HostileDatagramGate>(fixture->udpPort())};
}

inline Device sonyPanelDevice()
{
    auto panel = std::make_unique<HostileSonyPanel>();
    HostileSonyPanel *raw = panel.get();
    Device device{nullptr, std::move(panel)};
    device.place = [raw](RouterConnection &record) {
        record.host = HostileSonyPanel::panelAddress;
        for (int camera = 1; camera <= int(HostileSonyPanel::standIns.size()); ++camera) {
            SonyProxyRoute route;
            route.camera = camera;
            route.listenHost = HostileSonyPanel::standIns.at(camera - 1);
            route.listenPort = raw->standInPort(camera - 1);
            route.cameraHost = HostileSonyPanel::cameraAddress;
            route.cameraPort = raw->headPort();
            record.sonyProxyRoutes.append(route);
        }
    };
    return device;
}

// The largest datagram UDP carries over IPv4.
inline constexpr qsizetype largestDatagram = 65507;

// Text the device sends back, a whole datagram of it, new in every one.
inline QByteArray customUdpFlood(qint64 chunk)
{
    const QByteArray stem = "flood " + number(chunk) + ' ';
    return stem + QByteArray(largestDatagram - stem.size(), 'u');
}

// Datagrams at the largest size UDP carries, in the VISCA-over-IP envelope or in one that lies:
// replies, acknowledgements and completions for sockets never used, error replies, and inquiry
// answers, one after the other until the datagram is full, their values new in every datagram.
// The body is made once, so that making the flood costs the main thread little of what it measures.
// The head's messages as its dispatch table says, each datagram in the VISCA-over-IP envelope of
// a reply.
inline DispatchFlood viscaUdpDispatch()
{
    constexpr qsizetype header = 8;
    DispatchFlood flood = viscaDispatch();
    // One message a datagram, as the head sends them.
    flood.chunkBytes = 1;
    flood.envelope = [](const QByteArray &messages, qint64 slice) -> QByteArray {
        QByteArray datagram(header, Qt::Uninitialized);
        qToBigEndian<quint16>(0x0111, datagram.data());
        qToBigEndian<quint16>(quint16(messages.size()), datagram.data() + 2);
        qToBigEndian<quint32>(quint32(slice), datagram.data() + 4);
        return datagram + messages;
    };
    flood.split = [](const QByteArray &datagram) { return endedBy(datagram.mid(header), "\xFF"); };
    return std::move(flood.prepare());
}

inline QByteArray viscaUdpFlood(qint64 chunk)
{
    constexpr qsizetype header = 8;
    static const QByteArray body = [] {
        QByteArray payload;
        for (qint64 reply = 0; payload.size() < largestDatagram - header - 16; ++reply) {
            const char socket = char(reply % 16);
            payload += QByteArray("\x90") + char(0x40 | socket) + '\xFF';
            payload += QByteArray("\x90") + char(0x50 | socket) + '\xFF';
            payload += QByteArray("\x90") + char(0x60 | socket) + QByteArray("\x02\xFF");
            payload += QByteArray("\x90\x50") + QByteArray(8, '\x00') + '\xFF';
        }
        return payload;
    }();
    static const quint16 types[] = {0x0111, 0x0201, 0x0100, 0x0F01};
    QByteArray datagram(header, Qt::Uninitialized);
    qToBigEndian<quint16>(types[chunk % 4], datagram.data());
    qToBigEndian<quint16>(quint16(chunk % 3 ? body.size() : UDPCameraTransport::payloadLimit),
                          datagram.data() + 2);
    qToBigEndian<quint32>(quint32(chunk), datagram.data() + 4);
    datagram += body;
    // The first answer's pan and tilt, new in every datagram.
    for (int nibble = 0; nibble < 8; ++nibble)
        datagram[header + 10 + 2 + nibble] = char((chunk >> (nibble * 4)) & 0x0F);
    return datagram;
}

// An address of `octets` octets with `value` in them, the first most significant, written as the
// devices write it: an IPv4 address in dotted decimal, a hardware address in hex joined by '-'.
inline QByteArray sonyAddress(qint64 value, int octets)
{
    QByteArrayList parts;
    for (int octet = octets; octet-- > 0;) {
        const int byte = int(value >> (8 * octet) & 0xFF);
        parts.append(octets == 4 ? number(byte)
                                 : QByteArray::number(byte, 16).toUpper().rightJustified(2, '0'));
    }
    return parts.join(octets == 4 ? '.' : '-');
}

// Every field the panel's answers are read by, from the parser's own table: every address with
// its ends and a spread of its octets, every camera number a name carries and those either side
// and far past, and the other values new each round; as many fields of one key as an answer
// holds, framed as the devices frame an answer.
inline DispatchFlood sonyDispatch()
{
    using SonyControllerDiscovery::IdentityField;
    DispatchFlood flood;
    QHash<QByteArray, IdentityField> fields;
    for (const IdentityField &field : SonyControllerDiscovery::identityFields()) {
        DispatchName name{dispatchedName(field.name), {}};
        if (field.octets > 0)
            name.fields.push_back(NumberingField{0, field.octets, 0, 0, 8 * field.octets});
        else if (field.name.numbers())
            name.fields.push_back(NumberingField{0, 0, field.name.first, field.name.last});
        fields.insert(name.name, field);
        flood.names.push_back(name);
    }
    flood.message = [fields](const DispatchName &name, std::span<const qint64> numbers,
                             qint64 round) -> QByteArray {
        const IdentityField field = fields.value(name.name);
        const qint64 numbered = numbers.empty() ? 0 : numbers.front();
        QByteArray value = field.name.wire(numbered).toUtf8();
        if (field.octets > 0)
            value += sonyAddress(numbered, field.octets);
        else if (!field.name.numbers())
            value += "v" + number(round);
        return value + '\xFF';
    };
    flood.chunkBytes = SonyControllerDiscovery::replyLimit - 2;
    flood.envelope = [](const QByteArray &fields, qint64) -> QByteArray { return '\x02' + fields + '\x03'; };
    // The fields of an answer as the parser cuts them: what is read of the datagram, unframed.
    flood.split = [](const QByteArray &datagram) {
        QByteArray body = datagram.left(SonyControllerDiscovery::replyLimit);
        if (body.startsWith('\x02'))
            body.remove(0, 1);
        if (body.endsWith('\x03'))
            body.chop(1);
        return endedBy(body, "\xFF");
    };
    return std::move(flood.prepare());
}

inline QList<QByteArray> sonyHandled()
{
    return namesOf(
        SonyControllerDiscovery::identityFields(),
        [](const SonyControllerDiscovery::IdentityField &field) { return dispatchedName(field.name); });
}

// A cycle of the row's own shapes: two discovery answers with a new name and address in each, as
// long as the reader takes, then relay datagrams as long as the relay reads, as many as the
// cycle's answers with the dispatch's, so that the stand-ins take half the flood.
inline qint64 sonyCycle()
{
    static const qint64 cycle = 2 + 2 + sonyDispatch().cycle();
    return cycle;
}

inline QByteArray sonyFlood(qint64 chunk)
{
    if (chunk % sonyCycle() >= 2)
        return QByteArray::number(chunk).leftJustified(SonyVISCAProxy::datagramLimit, '\x81');
    const QByteArray octet = number(chunk % 250 + 1);
    QByteArray answer = SonyDeviceFixture::fields(
        {"MODEL:RM-IP" + number(chunk), "SOFTVERSION:" + number(chunk), "NAME:" + longName(chunk, 0, 64),
         "MAC:08-00-46-00-01-" + octet, "IPADR:10.1." + number(chunk / 250 % 250) + '.' + octet,
         "PAD:" + QByteArray(SonyControllerDiscovery::replyLimit, 'p')});
    return answer.left(SonyControllerDiscovery::replyLimit - 1) + '\x03';
}

// An HTTP kind's fixture behind its hostile gate.
template <auto start>
Device httpDevice()
{
    auto [fixture, peer] = start();
    return Device{fixture, std::move(peer)};
}

// Runs the devices' session until `done` or `maxFakeMs` of the program's time, which moves on
// only while no peer is answering one of the driver's requests and no work of the program's runs
// on its pool (a list read there takes real time, not the program's), for at most a few seconds
// of real time at a stretch, so that nothing that never finishes can hold it for ever.
inline bool runAnswered(FakeClock &clock, const std::vector<Device> &devices,
                        const std::function<bool()> &done, qint64 maxFakeMs, qint64 stepMs)
{
    using Steady = std::chrono::steady_clock;
    const auto answering = [&] {
        return BackgroundWork::pool().activeThreadCount() > 0 ||
            std::any_of(devices.begin(), devices.end(),
                        [](const Device &device) { return device.peer->answering(); });
    };
    for (qint64 spent = 0;; spent += stepMs) {
        const Steady::time_point heldSince = Steady::now();
        do
            LoopbackWire::settle();
        while (answering() && Steady::now() - heldSince < std::chrono::seconds(5));
        if (done())
            return true;
        if (spent > maxFakeMs)
            return false;
        clock.advance(stepMs);
    }
}

struct Row {
    const char *kind;
    RouterVendor vendor;
    std::function<Device()> start;
    HostilePeer::Flood flood;
    // The panel the application shows for the kind.
    const char *panel;
    // Chunks of the flood that send each of its shapes once.
    qint64 cycle = 1;
    // Bytes of the burst where the kind's own count does not follow from its chunks: an HTTP
    // burst counts the answers at the bound and the endless ones the client ends.
    qint64 fixedBurst = 0;
    std::function<void(RouterConnection &)> configure = [](RouterConnection &) {};
    // Every value the kind's parser keeps from its peer across lines, blocks or datagrams, its
    // own table, which the flood sends after the row's own shapes; or, where the kind keeps none
    // (crosspoint numbers alone, or state each message replaces whole), why not.
    std::optional<KeptFlood> kept = std::nullopt;
    const char *keepsNothing = nullptr;
    // Every name the kind's parser dispatches on, from its own table, with every number of each
    // field that names a part of the device; sent after the row's own shapes and kept values.
    std::optional<DispatchFlood> dispatch = std::nullopt;
    // The names of that table, read from the parser as the check reads them.
    std::function<QList<QByteArray>()> handled = {};
    // Names of it the flood leaves out, each a peer turning the session away, and so no flood.
    QList<QByteArray> turnsAway = {};
    // Where the kind's driver dispatches on no name its peer sends, why not.
    const char *noDispatch = nullptr;
    // Whether its gate answers the driver's requests with the names of `dispatch`, an answer's
    // fields a chunk of it (an HTTP kind), rather than its flood sending them.
    bool answered = false;
    // Times the burst sends every shape of the flood over: once where the names of a binary table
    // with every value of each numbering field are most of the cycle, which reaches and passes
    // every bound once sent.
    qint64 rounds = 4;

    // Bytes of the burst: every shape of the flood several times over, and so each of the kind's
    // bounds reached and passed several times; a megabyte at least, for the kinds whose chunks
    // are small (a crosspoint's route log fills and turns over many times in it).
    qint64 burst() const
    {
        if (fixedBurst > 0)
            return fixedBurst;
        qint64 cycleBytes = 0;
        for (qint64 chunk = 0; chunk < cycle; ++chunk)
            cycleBytes += flood(chunk).size();
        return std::max(rounds * cycleBytes, BudgetTable::mb);
    }
};

inline void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.kind;
}

// `row` with every value its parser keeps sent after its own shapes, one chunk of them in turn
// with the cycle of the row's own, against the row's own budget.
inline Row withKept(Row row)
{
    if (!row.kept)
        return row;
    KeptFlood kept = *row.kept;
    kept.heldMB = BudgetTable::find(row.kind)->heldMB;
    row.kept = kept;
    const qint64 own = row.cycle;
    const qint64 total = own + kept.cycle();
    row.flood = [own, total, kept, shapes = row.flood](qint64 chunk) {
        const qint64 shape = chunk % total;
        return shape < own ? shapes(chunk / total * own + shape) : kept(shape - own, chunk);
    };
    row.cycle = total;
    return row;
}

// `row` with every name its parser dispatches on sent after its own shapes, a chunk of them in
// turn with the cycle of the row's own, each cycle a round of new values. The flood shares one
// table of numbers, however often it is copied: a peer's copy, made while the heap is measured,
// would otherwise count a long table (every camera number a name holds) against the driver.
inline Row withDispatch(Row row)
{
    if (!row.dispatch || row.answered)
        return row;
    const qint64 own = row.cycle;
    const qint64 total = own + row.dispatch->cycle();
    row.flood = [own, total, dispatch = std::make_shared<const DispatchFlood>(*row.dispatch),
                 shapes = row.flood](qint64 chunk) {
        const qint64 shape = chunk % total;
        return shape < own ? shapes(chunk / total * own + shape) : (*dispatch)(shape - own, chunk / total);
    };
    row.cycle = total;
    return row;
}

// Why an HTTP kind's driver dispatches on no name its peer sends.
inline constexpr const char *httpAsks =
    "it asks for each value by a path and a number of its own, within the "
    "counts it reads, and its gate answers every request at the bound";

inline const std::vector<Row> &rows()
{
    using HostileHttp::endlessChunk;
    constexpr qint64 mb = BudgetTable::mb;
    const auto tcp = [](RouterConnection &record) { record.customTransportRaw = QStringLiteral("tcp"); };
    const auto udp = [](RouterConnection &record) { record.customTransportRaw = QStringLiteral("udp"); };
    static const std::vector<Row> named{
        {.kind = "Videohub",
         .vendor = RouterVendor::blackmagicVideohub,
         .start = videohubDevice,
         .flood = videohubFlood,
         .panel = "RoutingArea",
         .cycle = 5,
         .kept = videohubKept(),
         .dispatch = videohubDispatch(),
         .handled = [] { return handledNames(VideohubParser::handlings()); }},
        {.kind = "HyperDeck",
         .vendor = RouterVendor::blackmagicHyperDeck,
         .start = hyperDeckDevice,
         .flood = hyperDeckFlood,
         .panel = "HyperDeckView",
         .cycle = 3,
         .kept = hyperDeckKept(),
         .dispatch = hyperDeckDispatch(),
         .handled = [] { return handledNames(HyperDeckParser::handlings()); }},
        {.kind = "SW-P-08",
         .vendor = RouterVendor::genericSWP08,
         .start = tcpDevice<SWP08Fixture>,
         .flood = swp08Flood,
         .panel = "RoutingArea",
         .configure = [](RouterConnection &record) { interrogatedSize(record, SWP08Message::portLimit); },
         .keepsNothing = "crosspoint numbers alone, within SWP08Message portLimit and levelLimit",
         .dispatch = swp08Dispatch(),
         .handled = swp08Handled,
         .rounds = 1},
        {.kind = "LW3",
         .vendor = RouterVendor::lightware,
         .start = lw3Device,
         .flood = lw3Flood,
         .panel = "RoutingArea",
         .kept = lw3Kept(),
         .dispatch = lw3Dispatch(),
         .handled = [] { return handledNames(LW3Parser::handlings()); }},
        {.kind = "Quartz",
         .vendor = RouterVendor::evertzQuartz,
         .start = tcpDevice<QuartzFixture>,
         .flood = quartzFlood,
         .panel = "RoutingArea",
         .configure = [](RouterConnection &record) { interrogatedSize(record, QuartzMessage::portLimit); },
         .keepsNothing = "crosspoint numbers alone, within QuartzMessage portLimit",
         .dispatch = quartzDispatch(),
         .handled = [] { return handledNames(QuartzMessage::readings()); }},
        {.kind = "Extron",
         .vendor = RouterVendor::extronXTP,
         .start = extronDevice,
         .flood = extronFlood,
         .panel = "RoutingArea",
         .configure = [](RouterConnection &record) { interrogatedSize(record, ExtronSIS::largestSize); },
         .keepsNothing = "crosspoint numbers alone, within ExtronSIS largestSize, and a model named from "
                         "its own table",
         .dispatch = extronDispatch(),
         .handled = [] { return handledNames(ExtronSISLine::readings()); },
         .turnsAway = {extronPasswordPrompt}},
        {.kind = "RCP-3",
         .vendor = RouterVendor::utahScientific,
         .start = rcp3Device,
         .flood = rcp3Flood,
         .panel = "RoutingArea",
         .keepsNothing = "crosspoint numbers and locks alone, within UtahRCP3Parser portLimit",
         .dispatch = rcp3Dispatch(),
         .handled = rcp3Handled,
         .rounds = 1},
        {.kind = "Teranex",
         .vendor = RouterVendor::blackmagicTeranex,
         .start = tcpDevice<TeranexFixture>,
         .flood = teranexFlood,
         .panel = "TeranexView",
         .cycle = teranexTitles(),
         .kept = teranexKept(),
         .dispatch = teranexDispatch(),
         .handled = [] { return handledNames(TeranexDriver::handlings()); }},
        {.kind = "ATEM",
         .vendor = RouterVendor::blackmagicATEM,
         .start =
             [] {
                 return Device{nullptr, std::make_unique<HostileSwitcher>()};
             },
         .flood = atemFlood,
         .panel = "ATEMView",
         .cycle = atemDatagramsPerCycle(),
         .keepsNothing = "binary commands of fixed widths, a name no longer than its field, inputs "
                         "within ATEMSession inputLimit, and each part a command numbers only within "
                         "what the switcher says it has",
         .dispatch = atemDispatch(),
         .handled =
             [] {
                 return namesOf(ATEMSession::commandLayouts(),
                                [](const ATEMCommandLayout &layout) { return layout.name; });
             },
         .rounds = 2},
        {.kind = "PJLink",
         .vendor = RouterVendor::pjlinkProjector,
         .start = tcpDevice<PJLinkFixture>,
         .flood = pjlinkFlood,
         .panel = "ProjectorView",
         .keepsNothing = "one answer to each of its own queries, one line within PJLinkSession "
                         "bufferLimit, replaced by the next",
         .dispatch = pjlinkDispatch(),
         .handled = [] { return handledNames(PJLinkCommand::answered()); }},
        {.kind = "VISCA",
         .vendor = RouterVendor::viscaCamera,
         .start = viscaDevice,
         .flood = viscaFlood,
         .panel = "CameraView",
         .keepsNothing = "the head's state as numbers, replaced by each answer",
         .dispatch = viscaDispatch(),
         .handled = viscaHandled},
        {.kind = "custom TCP",
         .vendor = RouterVendor::custom,
         .start = tcpDevice<SilentPeer>,
         .flood = customFlood,
         .panel = "CustomDeviceView",
         .configure = tcp,
         .keepsNothing =
             "a log of lines, within CustomDeviceLog entryLimit and byteLimit, the oldest going first",
         .noDispatch = "every line goes to its log whole, read for no name"},
        {.kind = "custom UDP",
         .vendor = RouterVendor::custom,
         .start = customUdpDevice,
         .flood = customUdpFlood,
         .panel = "CustomDeviceView",
         .configure = udp,
         .keepsNothing = "nothing it is sent is read",
         .noDispatch = "nothing it is sent is read"},
        {.kind = "VISCA UDP",
         .vendor = RouterVendor::viscaCamera,
         .start = viscaUdpDevice,
         .flood = viscaUdpFlood,
         .panel = "CameraView",
         .cycle = 12,
         .configure = udp,
         .keepsNothing = "the head's state as numbers, replaced by each answer",
         .dispatch = viscaUdpDispatch(),
         .handled = viscaHandled},
        {.kind = "Sony panel",
         .vendor = RouterVendor::sonyController,
         .start = sonyPanelDevice,
         .flood = sonyFlood,
         .panel = "ControllerView",
         .cycle = sonyCycle(),
         .keepsNothing = "one identity answer and one camera answer a stand-in, each replaced by the next",
         .dispatch = sonyDispatch(),
         .handled = sonyHandled},
        {.kind = "KUMO",
         .vendor = RouterVendor::ajaKumo,
         .start = httpDevice<HostileHttp::kumo>,
         .flood = endlessChunk,
         .panel = "RoutingArea",
         .fixedBurst = 16 * mb,
         .keepsNothing = "values come in HTTP answers read whole, each within its HttpBounds bound, and "
                         "are flooded by its gate's answers",
         .dispatch = HostileHttp::kumoDispatch(),
         .handled =
             [] {
                 return namesOf(KumoProtocol::reads(),
                                [](const KumoProtocol::Read &read) { return dispatchedName(read.param); });
             },
         .answered = true},
        {.kind = "Image Pro",
         .vendor = RouterVendor::barcoImagePro,
         .start = httpDevice<HostileHttp::imagePro>,
         .flood = endlessChunk,
         .panel = "ImageProView",
         .fixedBurst = 64 * mb,
         .keepsNothing = "values come in HTTP answers read whole, each within its HttpBounds bound, and "
                         "are flooded by its gate's answers",
         .dispatch = HostileHttp::imageProDispatch(),
         .handled =
             [] {
                 return namesOf(ImageProConfig::lists(), [](const ImageProConfig::ListRead &list) {
                     return QByteArray(list.method.data(), list.method.size());
                 });
             },
         .answered = true},
        {.kind = "Ki Pro",
         .vendor = RouterVendor::ajaKiPro,
         .start = httpDevice<HostileHttp::kiPro>,
         .flood = endlessChunk,
         .panel = "HyperDeckView",
         .fixedBurst = 4 * mb,
         .keepsNothing = "values come in HTTP answers read whole, each within its HttpBounds bound, and "
                         "are flooded by its gate's answers",
         .dispatch = HostileHttp::kiProDispatch(),
         .handled =
             [] {
                 return namesOf(KiProDriver::readings(), [](const KiProDriver::ParameterRead &read) {
                     return read.parameter.toUtf8();
                 });
             },
         .answered = true},
        {.kind = "Panasonic AW",
         .vendor = RouterVendor::panasonicCamera,
         .start = httpDevice<HostileHttp::panasonicCamera>,
         .flood = endlessChunk,
         .panel = "CameraView",
         .fixedBurst = 4 * mb,
         .keepsNothing = "values come in HTTP answers read whole, each within its HttpBounds bound, and "
                         "are flooded by its gate's answers",
         .noDispatch = httpAsks},
        {.kind = "Panasonic panel",
         .vendor = RouterVendor::panasonicController,
         .start = httpDevice<HostileHttp::panasonicPanel>,
         .flood = endlessChunk,
         .panel = "ControllerView",
         .fixedBurst = 4 * mb,
         .keepsNothing = "values come in HTTP answers read whole, each within its HttpBounds bound, and "
                         "are flooded by its gate's answers",
         .dispatch = HostileHttp::panasonicPanelDispatch(),
         .handled = [] { return namesOf(PanasonicControllerDriver::queries(), dispatchedName); },
         .answered = true},
        {.kind = "Canon panel",
         .vendor = RouterVendor::canonController,
         .start = httpDevice<HostileHttp::canonPanel>,
         .flood = endlessChunk,
         .panel = "ControllerView",
         .fixedBurst = 4 * mb,
         .keepsNothing = "values come in HTTP answers read whole, each within its HttpBounds bound, and "
                         "are flooded by its gate's answers",
         .dispatch = HostileHttp::canonPanelDispatch(),
         .handled = [] { return namesOf(CanonControllerDriver::infoFields(), dispatchedName); },
         .answered = true},
    };
    static const std::vector<Row> all = [] {
        std::vector<Row> flooded;
        std::ranges::transform(named, std::back_inserter(flooded),
                               [](const Row &row) { return withDispatch(withKept(row)); });
        return flooded;
    }();
    return all;
}

// The kinds no row floods, and why: no peer on the network to turn hostile, or a check of its own.
inline std::optional<const char *> notFlooded(RouterVendor vendor)
{
    switch (vendor) {
    case RouterVendor::simulator:
        return "simulated in the program";
    case RouterVendor::blackmagicCapture:
    case RouterVendor::blackmagicMediaPlayer:
        return "a capture card in this computer";
    case RouterVendor::deckGroup:
        return "a group of other devices";
    case RouterVendor::hyperDeckTransport:
        return "the offload check";
    default:
        return std::nullopt;
    }
}

// The row that floods the vendor's driver: its own, or the row of a vendor its driver serves the
// same way (a MultiView speaks the Videohub protocol, an Ultrix SW-P-08, a SuperSource is a
// switcher's).
inline const Row *rowFor(RouterVendor vendor)
{
    RouterConnection wanted;
    wanted.vendor = vendor;
    const DriverFactory::DriverType type = DriverFactory::driverType(wanted);
    const Row *same = nullptr;
    for (const Row &row : rows()) {
        if (row.vendor == vendor)
            return &row;
        RouterConnection record;
        record.vendor = row.vendor;
        if (!same && DriverFactory::driverType(record) == type)
            same = &row;
    }
    return same;
}

} // namespace HostileKinds
