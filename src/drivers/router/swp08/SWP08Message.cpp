#include "drivers/router/swp08/SWP08Message.h"

namespace SWP08Message {

namespace {

std::expected<void, DriverError> checkPort(int port, const char *role)
{
    if (port >= 0 && port < portLimit)
        return {};
    return std::unexpected(DriverError::protocolError(
        QStringLiteral("SW-P-08 reaches ports 1 to %1 only; %2 %3 is beyond that limit.")
            .arg(portLimit)
            .arg(QLatin1StringView(role))
            .arg(qint64{port} + 1)));
}

char multiplierPart(int port)
{
    return static_cast<char>(port / 128);
}

char remainder(int port)
{
    return static_cast<char>(port % 128);
}

} // namespace

QByteArray ackBytes()
{
    return QByteArray{} + dle + ack;
}

QByteArray nakBytes()
{
    return QByteArray{} + dle + nak;
}

QByteArray frame(QByteArrayView data)
{
    Q_ASSERT(data.size() <= maxDataSize);
    QByteArray body(data.toByteArray());
    body.append(static_cast<char>(data.size()));
    quint8 sum = 0;
    for (const char byte : body)
        sum += static_cast<quint8>(byte);
    body.append(static_cast<char>(static_cast<quint8>(-sum)));

    QByteArray out;
    out.reserve(body.size() * 2 + 4);
    out.append(dle).append(stx);
    for (const char byte : body) {
        out.append(byte);
        if (byte == dle)
            out.append(dle);
    }
    out.append(dle).append(etx);
    return out;
}

std::expected<QByteArray, DriverError> connectPayload(int source, int destination, int level)
{
    if (auto checked = checkPort(destination, "destination"); !checked)
        return std::unexpected(checked.error());
    if (auto checked = checkPort(source, "source"); !checked)
        return std::unexpected(checked.error());
    QByteArray data;
    data.append(static_cast<char>(connectCommand));
    data.append(static_cast<char>(level & (levelLimit - 1)));
    data.append(static_cast<char>((multiplierPart(destination) << 4) | multiplierPart(source)));
    data.append(remainder(destination));
    data.append(remainder(source));
    return data;
}

std::expected<QByteArray, DriverError> interrogatePayload(int destination)
{
    if (auto checked = checkPort(destination, "destination"); !checked)
        return std::unexpected(checked.error());
    QByteArray data;
    data.append(static_cast<char>(interrogateCommand));
    data.append('\0');
    data.append(static_cast<char>(multiplierPart(destination) << 4));
    data.append(remainder(destination));
    return data;
}

} // namespace SWP08Message
