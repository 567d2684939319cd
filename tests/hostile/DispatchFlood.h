#pragma once

// Every name a parser dispatches on (a command, a block header, a property key), sent with every
// number its wire format carries in each field that names a part of the device (a port, an M/E,
// a keyer, a box): all 256 values of a byte, and for a wider field its ends and a spread across
// it. A parser keeps what it is told per such number, so a parser that keys its state on one
// without bounding it grows with this flood. The names come from the parser's own table, so a
// name it handles tomorrow is flooded with no line of its own here; the other values of each
// message are new every round.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

namespace HostileKinds {

// A field of a message that names a part of the device.
struct NumberingField {
    // Where the number is: a byte offset into a binary body, or the placeholder's place (0 for the
    // first "#" of a text key, 1 for the second).
    qsizetype at = 0;
    // Its width in bytes on a binary wire; 0 for a decimal number in text.
    int width = 1;
    // The numbers a decimal field is read within; a binary field reads what its width holds.
    qint64 first = 0;
    qint64 last = 0;
    // The low bits of a binary field that hold the number, where it shares its bytes (0: all).
    int bits = 0;
};

// Every value a field of one byte (or fewer bits) carries; of a wider one its ends, the numbers
// around its middle and 256 numbers spread across it; of a decimal one every number it is read
// within, the numbers either side of that and one far past it.
inline std::vector<qint64> numbersOf(const NumberingField &field)
{
    std::vector<qint64> numbers;
    const int bits = field.bits > 0 ? field.bits : 8 * std::min(field.width, 4);
    if (field.width >= 1 && bits <= 8) {
        for (qint64 value = 0; value < (qint64(1) << bits); ++value)
            numbers.push_back(value);
        return numbers;
    }
    if (field.width > 1) {
        const qint64 top = (qint64(1) << bits) - 1;
        const qint64 middle = top / 2;
        numbers = {0, 1, middle, middle + 1, top - 1, top};
        for (qint64 step = 1; step < 256; ++step)
            numbers.push_back(top / 256 * step + step % 7);
    } else {
        for (qint64 value = field.first - 1; value <= field.last + 1; ++value)
            numbers.push_back(value);
        numbers.push_back(field.last * 1000 + 7);
    }
    std::ranges::sort(numbers);
    const auto [from, to] = std::ranges::unique(numbers);
    numbers.erase(from, to);
    return numbers;
}

struct DispatchName {
    QByteArray name;
    std::vector<NumberingField> fields;
};

struct DispatchFlood {
    std::vector<DispatchName> names;
    // One message of `name` with `numbers` in its numbering fields, its other values those of
    // round `round`.
    std::function<QByteArray(const DispatchName &name, std::span<const qint64> numbers, qint64 round)>
        message;
    // The most bytes one chunk carries (a datagram's payload, a share of a stream's chunk).
    qsizetype chunkBytes = 0;
    // The chunk as the transport carries it (a datagram's envelope), where it wraps the messages.
    std::function<QByteArray(const QByteArray &messages, qint64 slice)> envelope = {};
    // The messages of a chunk, cut as the kind's reader cuts them.
    std::function<QList<QByteArray>(const QByteArray &chunk)> split;

    // What `prepare` works out once, so that making a chunk costs what the chunk carries.
    struct Plan {
        std::vector<std::vector<qint64>> numbers;
        qint64 combinations = 1;
        qint64 perChunk = 1;
        qint64 chunks = 0;
    };
    std::vector<Plan> plans;

    DispatchFlood &prepare()
    {
        plans.clear();
        for (const DispatchName &name : names) {
            Plan plan;
            std::vector<qint64> widest;
            for (const NumberingField &field : name.fields) {
                plan.numbers.push_back(numbersOf(field));
                plan.combinations *= qint64(plan.numbers.back().size());
                widest.push_back(plan.numbers.back().back());
            }
            plan.perChunk =
                std::max<qint64>(1, chunkBytes / std::max<qsizetype>(1, message(name, widest, 0).size()));
            plan.chunks = (plan.combinations + plan.perChunk - 1) / plan.perChunk;
            plans.push_back(std::move(plan));
        }
        return *this;
    }

    // The numbers of the `index`th combination, the first field changing slowest.
    std::vector<qint64> combination(size_t name, qint64 index) const
    {
        const Plan &plan = plans[name];
        std::vector<qint64> numbers(plan.numbers.size());
        for (size_t field = numbers.size(); field-- > 0;) {
            const std::vector<qint64> &values = plan.numbers[field];
            numbers[field] = values[size_t(index % qint64(values.size()))];
            index /= qint64(values.size());
        }
        return numbers;
    }

    // Chunks that send every name with every combination of its numbers once.
    qint64 cycle() const
    {
        qint64 total = 0;
        for (const Plan &plan : plans)
            total += plan.chunks;
        return total;
    }

    // The `slice`th chunk of a cycle, its other values those of round `round`.
    QByteArray operator()(qint64 slice, qint64 round) const
    {
        qint64 at = slice % std::max<qint64>(cycle(), 1);
        for (size_t name = 0; name < plans.size(); ++name) {
            const Plan &plan = plans[name];
            if (at >= plan.chunks) {
                at -= plan.chunks;
                continue;
            }
            const qint64 first = at * plan.perChunk;
            QByteArray bytes;
            for (qint64 index = first; index < std::min(first + plan.perChunk, plan.combinations); ++index)
                bytes += message(names[name], combination(name, index), round);
            return envelope ? envelope(bytes, slice) : bytes;
        }
        return {};
    }
};

} // namespace HostileKinds
