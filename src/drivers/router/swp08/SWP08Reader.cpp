#include "drivers/router/swp08/SWP08Reader.h"

#include "drivers/router/swp08/SWP08Message.h"

#include <algorithm>

using namespace SWP08Message;

QList<SWP08Reader::Item> SWP08Reader::ingest(QByteArrayView bytes)
{
    QList<Item> items;
    for (const char byte : bytes) {
        if (lastWasDLE_) {
            lastWasDLE_ = false;
            afterDLE(byte, items);
        } else if (byte == dle) {
            lastWasDLE_ = true;
        } else if (inFrame_) {
            appendToBody(byte, items);
        }
    }
    return items;
}

void SWP08Reader::afterDLE(char byte, QList<Item> &items)
{
    switch (byte) {
    case stx:
        inFrame_ = true;
        frameBytes_.clear();
        break;
    case etx:
        if (inFrame_)
            items.append(processFrame(frameBytes_));
        inFrame_ = false;
        frameBytes_.clear();
        break;
    case ack:
        items.append(Acknowledged{});
        break;
    case nak:
        items.append(Refused{});
        break;
    case dle:
        if (inFrame_)
            appendToBody(byte, items);
        break;
    default:
        break;
    }
}

// No valid body is longer than 255 DATA bytes plus BTC and CHK: a longer one is refused at once
// and the rest of it dropped, so a router that never ends a message cannot make us buffer more.
void SWP08Reader::appendToBody(char byte, QList<Item> &items)
{
    if (frameBytes_.size() >= maxBodySize) {
        items.append(Reply{nakBytes()});
        inFrame_ = false;
        frameBytes_.clear();
        return;
    }
    frameBytes_.append(byte);
}

namespace {

std::optional<SWP08Reader::Item> crosspoint(QByteArrayView data)
{
    if (data.size() < 5)
        return std::nullopt;
    const auto byteAt = [&](int i) { return static_cast<int>(static_cast<quint8>(data[i])); };
    const int multiplier = byteAt(2);
    return SWP08Reader::CrosspointReport{
        .level = byteAt(1) & 0x0F,
        .destination = ((multiplier & 0x70) >> 4) * 128 + byteAt(3),
        .source = (multiplier & 0x07) * 128 + byteAt(4),
    };
}

} // namespace

const std::vector<SWP08Reader::Reading> &SWP08Reader::readings()
{
    const std::vector<NumberedBytes> levelAndDestination{{1, 1}, {2, 2}};
    static const std::vector<Reading> table{
        {tallyCommand, levelAndDestination, crosspoint},
        {connectedCommand, levelAndDestination, crosspoint},
    };
    return table;
}

QList<SWP08Reader::Item> SWP08Reader::processFrame(QByteArrayView body)
{
    const qsizetype n = body.size();
    quint8 sum = 0;
    for (const char byte : body)
        sum += static_cast<quint8>(byte);
    if (n < 3 || sum != 0 || static_cast<quint8>(body[n - 2]) != n - 2)
        return {Reply{nakBytes()}};

    QList<Item> items{Reply{ackBytes()}};
    const QByteArrayView data = body.first(n - 2);
    const quint8 command = data.isEmpty() ? 0 : static_cast<quint8>(data[0]);
    const auto reading =
        std::ranges::find_if(readings(), [command](const Reading &each) { return each.command == command; });
    if (reading == readings().end())
        return items;
    if (const std::optional<Item> item = reading->read(data))
        items.append(*item);
    return items;
}
