#include "registry/DeviceProbe.h"

#include "core/TextRules.h"
#include "registry/DeviceProbeAnswer.h"
#include "registry/DeviceProbeExchange.h"

#include <QCoro/QCoroSignal>

#include <memory>

namespace {

enum class Block { none, greeting, deviceInfo };

const QLatin1StringView connectionInfo("500 connection info");
const QLatin1StringView connectionInfoBlock("500 connection info:");
const QLatin1StringView deviceInfoBlock("204 device info:");

QString trimmed(QStringView text, bool (*strip)(QChar))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && strip(text[start]))
        ++start;
    while (end > start && strip(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

QString trimSpaces(QStringView text)
{
    return trimSpacesAndTabs(text).toString();
}

QString trimLine(QStringView text)
{
    return trimmed(text, [](QChar c) { return isSpaceOrTab(c) || isLineBreak(c); });
}

// Every line, empty ones included; CR LF is one break, and text after the last break is a line.
QStringList lines(const QString &text)
{
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        result.append(trimLine(QStringView(text).mid(start, i - start)));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    result.append(trimLine(QStringView(text).mid(start)));
    return result;
}

// Splits at the first colon that ends a non-empty part, so a leading colon does not count
// and "key:" alone has only one part.
QStringList keyAndValue(const QString &line)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != QLatin1Char(':'))
            continue;
        if (i > start) {
            parts.append(line.mid(start, i - start));
            start = i + 1;
            break;
        }
        start = i + 1;
    }
    if (start < line.size())
        parts.append(line.mid(start));
    return parts;
}

void readBlockLine(const QString &line, Block block, DeviceProbe::DeviceInfo &info)
{
    const QStringList parts = keyAndValue(line);
    if (parts.size() != 2)
        return;
    const QString key = trimSpaces(parts[0]).toLower();
    const QString value = trimSpaces(parts[1]);
    if (value.isEmpty())
        return;
    if (key == QLatin1StringView("model")) {
        if (block == Block::deviceInfo || !info.model)
            info.model = value;
    } else if (block == Block::deviceInfo && key == QLatin1StringView("name")) {
        info.name = value;
    } else if (block == Block::deviceInfo && key == QLatin1StringView("unique id")) {
        info.uniqueID = value;
    }
}

QCoro::Task<std::optional<QString>> exchange(DeviceProbeExchange::Mode mode, QString host, int port,
                                             std::chrono::nanoseconds timeout,
                                             std::optional<CancelToken> token)
{
    if (token && token->isCancelled())
        co_return std::nullopt;
    DeviceProbeExchange exchange(mode, host, port, DeviceProbe::deadlineMilliseconds(timeout));
    if (token)
        QObject::connect(token->notifier(), &CancelState::cancelled, &exchange, &DeviceProbeExchange::cancel);
    if (!exchange.isDone())
        co_await qCoro(&exchange, &DeviceProbeExchange::finished);
    co_return exchange.result();
}

} // namespace

const QList<DeviceProbe::Candidate> &DeviceProbe::candidates()
{
    static const QList<Candidate> table = {
        {9990, RouterVendor::blackmagicVideohub},
        {9993, RouterVendor::blackmagicHyperDeck},
        {9800, RouterVendor::blackmagicTeranex},
        {6107, RouterVendor::lightware},
    };
    return table;
}

QList<DeviceProbe::Candidate> DeviceProbe::ports(std::optional<RouterVendor> chosen)
{
    if (chosen == RouterVendor::blackmagicMultiView)
        chosen = RouterVendor::blackmagicVideohub;
    QList<Candidate> first;
    QList<Candidate> rest;
    for (const Candidate &candidate : candidates())
        (chosen == candidate.vendor ? first : rest).append(candidate);
    return first + rest;
}

qint64 DeviceProbe::deadlineMilliseconds(std::chrono::nanoseconds timeout)
{
    const qint64 ns = timeout.count();
    if (ns <= 0)
        return 0;
    return (ns + 500'000) / 1'000'000;
}

QCoro::Task<std::optional<QString>> DeviceProbe::greeting(QString host, int port,
                                                          std::chrono::nanoseconds timeout,
                                                          std::optional<CancelToken> token)
{
    return exchange(DeviceProbeExchange::Mode::greeting, std::move(host), port, timeout, std::move(token));
}

QCoro::Task<std::optional<QString>> DeviceProbe::converse(QString host, int port,
                                                          std::chrono::nanoseconds timeout,
                                                          std::optional<CancelToken> token)
{
    return exchange(DeviceProbeExchange::Mode::conversation, std::move(host), port, timeout,
                    std::move(token));
}

QCoro::Task<std::optional<DeviceProbe::Identity>> DeviceProbe::hyperDeckIdentity(
    QString host, int port, std::chrono::nanoseconds timeout, std::optional<CancelToken> token)
{
    const QString address = trimSpaces(host);
    if (address.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> text = co_await converse(address, port, timeout, std::move(token));
    if (!text)
        co_return std::nullopt;
    if (!text->contains(connectionInfo) && !text->contains(QLatin1StringView("HyperDeck")))
        co_return classify(*text, port, RouterVendor::blackmagicHyperDeck);
    const DeviceInfo info = parseDeviceInfo(*text);
    Identity identity;
    identity.vendor = RouterVendor::blackmagicHyperDeck;
    identity.port = port;
    identity.model = info.model ? info.model : modelName(*text);
    identity.name = info.name;
    if (info.uniqueID)
        identity.hardwareID = RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, *info.uniqueID);
    co_return identity;
}

std::optional<DeviceProbe::Identity> DeviceProbe::classify(const QString &text, int port,
                                                           RouterVendor fallback)
{
    Identity identity;
    identity.port = port;
    identity.model = modelName(text);
    const auto has = [&text](const char *word) { return text.contains(QLatin1StringView(word)); };
    if (has("500 connection info") || has("HyperDeck"))
        identity.vendor = RouterVendor::blackmagicHyperDeck;
    else if (has("TERANEX DEVICE:") || has("Teranex") || has("VIDEO OUTPUT:"))
        identity.vendor = RouterVendor::blackmagicTeranex;
    else if (has("PROTOCOL PREAMBLE") || has("VIDEOHUB DEVICE"))
        identity.vendor =
            identity.model && identity.model->contains(QLatin1StringView("multiview"), Qt::CaseInsensitive)
            ? RouterVendor::blackmagicMultiView
            : RouterVendor::blackmagicVideohub;
    else
        identity.vendor = fallback;
    return identity;
}

DeviceProbe::DeviceInfo DeviceProbe::parseDeviceInfo(const QString &text)
{
    DeviceInfo info;
    if (text.isEmpty())
        return info;
    Block block = Block::none;
    for (const QString &line : lines(text)) {
        if (line.startsWith(deviceInfoBlock))
            block = Block::deviceInfo;
        else if (line.startsWith(connectionInfoBlock))
            block = Block::greeting;
        else if (line.isEmpty())
            block = Block::none;
        else if (block != Block::none)
            readBlockLine(line, block, info);
        else if (DeviceProbeAnswer::isRefusal(line))
            info.refused = true;
    }
    return info;
}

std::optional<QString> DeviceProbe::modelName(const QString &text)
{
    static const QLatin1StringView prefixes[] = {QLatin1StringView("Model name:"),
                                                 QLatin1StringView("model:"), QLatin1StringView("Model:")};
    for (const QString &line : lines(text)) {
        const QString bare = trimSpaces(line);
        for (const QLatin1StringView prefix : prefixes) {
            if (!bare.startsWith(prefix))
                continue;
            const QString rest = trimSpaces(QStringView(bare).mid(prefix.size()));
            if (!rest.isEmpty())
                return rest;
        }
    }
    return std::nullopt;
}
