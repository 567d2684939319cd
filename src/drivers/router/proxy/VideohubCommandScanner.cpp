#include "drivers/router/proxy/VideohubCommandScanner.h"

#include "core/TextRules.h"

#include <optional>
#include <utility>

namespace {

std::optional<int> indexOf(QStringView text)
{
    const std::optional<int> value = VideohubProtocol::readInteger(text);
    if (!value || *value < 0 || *value >= VideohubProtocol::portLimit)
        return std::nullopt;
    return value;
}

std::optional<PanelClaim::Kind> lockOf(const QString &letter)
{
    const QString upper = letter.toUpper();
    if (upper == u"O")
        return PanelClaim::Lock{true};
    if (upper == u"U" || upper == u"F")
        return PanelClaim::Lock{false};
    return std::nullopt;
}

// The first word, then everything after the one space that ends it; none unless both exist.
std::optional<std::pair<QStringView, QStringView>> splitWord(QStringView line)
{
    while (line.startsWith(u' '))
        line = line.sliced(1);
    const qsizetype space = line.indexOf(u' ');
    if (space < 0 || space + 1 == line.size())
        return std::nullopt;
    return std::pair{line.first(space), line.sliced(space + 1)};
}

} // namespace

VideohubCommandScanner::VideohubCommandScanner()
    : buffer_(QByteArray("\n\n"), VideohubProtocol::pendingLimit)
{ }

QList<VideohubCommandScanner::Block> VideohubCommandScanner::ingest(const QByteArray &chunk)
{
    QList<Block> blocks;
    if (overflowed_)
        return blocks;
    // A panel's stream rarely holds a carriage return: looking for one first spares a copy and a
    // pattern search of every chunk, which under a flood of junk was a quarter of the relay thread's work.
    if (!chunk.contains('\r')) {
        buffer_.append(chunk);
    } else {
        QByteArray bytes = chunk;
        bytes.removeIf([](char byte) { return byte == '\r'; });
        buffer_.append(bytes);
    }
    while (const std::optional<QByteArray> text = buffer_.next()) {
        // Invalid UTF-8 becomes U+FFFD and never fails the block.
        if (std::optional<Block> block = VideohubProtocol::splitBlock(QString::fromUtf8(*text)))
            blocks.append(std::move(*block));
    }
    // Nothing after an over-long block is read: the panel is no longer speaking the protocol.
    if (buffer_.takeOverflow()) {
        overflowed_ = true;
        buffer_.clear();
    }
    return blocks;
}

QList<VideohubCommandScanner::Request> VideohubCommandScanner::claims(const Block &block)
{
    const QString header = block.key();
    const bool routing = header == VideohubProtocol::routingHeader;
    const bool locks = header == VideohubProtocol::locksHeader;
    QList<Request> requests;
    if (!routing && !locks)
        return requests;
    for (const QString &line : block.body) {
        const auto words = splitWord(line);
        const std::optional<int> destination = words ? indexOf(words->first) : std::nullopt;
        if (!destination)
            continue;
        const QString value = trimSpacesAndTabs(words->second).toString();
        if (routing) {
            if (const std::optional<int> source = indexOf(value))
                requests.append({*destination, PanelClaim::Route{*source}});
        } else if (const std::optional<PanelClaim::Kind> lock = lockOf(value)) {
            requests.append({*destination, *lock});
        }
    }
    return requests;
}
