#include "drivers/devices/TeranexBlockReader.h"

#include <utility>

namespace {

bool isReply(QByteArrayView line)
{
    return line == "ACK" || line == "NAK" || line == "NACK";
}

} // namespace

QStringList TeranexBlockReader::take(const QByteArray &bytes)
{
    buffer_.append(bytes);
    QStringList blocks;
    qsizetype start = 0;
    while (true) {
        // A reply may come before any block, however many came in the same read.
        if (!skipping_)
            start = takeReplyLines(start, &blocks);
        // A blank line may begin in the last byte already scanned.
        const qsizetype end = buffer_.indexOf("\n\n", std::max(start, scanned_ - 1));
        if (end < 0)
            break;
        const QByteArrayView block = QByteArrayView(buffer_).sliced(start, end - start);
        // Runs of blank lines between blocks hold nothing; a block past the limit is dropped
        // whole, whether it came in one read or in many.
        if (!std::exchange(skipping_, false) && block.size() > 0 && block != "\n" && block.size() <= limit)
            blocks.append(QString::fromUtf8(block));
        start = end + 2;
        scanned_ = start;
    }
    buffer_.remove(0, start);
    scanned_ = buffer_.size();
    // With no blank line in sight the block is longer than this already; the line feed it
    // may end in stays, as the first half of the blank line.
    if (skipping_ || buffer_.size() - 1 > limit) {
        skipping_ = true;
        buffer_ = buffer_.endsWith('\n') ? QByteArray("\n") : QByteArray();
        scanned_ = 0;
    }
    return blocks;
}

qsizetype TeranexBlockReader::takeReplyLines(qsizetype start, QStringList *blocks) const
{
    while (true) {
        // The replies are short: look no further than their length.
        const QByteArrayView rest = QByteArrayView(buffer_).sliced(start);
        const qsizetype end = rest.first(std::min<qsizetype>(rest.size(), 5)).indexOf('\n');
        if (end < 0 || !isReply(rest.first(end)))
            return start;
        blocks->append(QString::fromLatin1(rest.first(end)));
        start += end + 1;
    }
}

QStringView TeranexBlockReader::firstLine(QStringView block)
{
    for (QStringView line : block.tokenize(u'\n', Qt::SkipEmptyParts))
        return line;
    return {};
}

std::optional<TeranexBlockReader::Settings> TeranexBlockReader::settingsOf(QStringView block)
{
    Settings settings;
    bool first = true;
    for (QStringView line : block.tokenize(u'\n', Qt::SkipEmptyParts)) {
        if (std::exchange(first, false)) {
            if (!line.endsWith(u':'))
                return std::nullopt;
            settings.header = line.chopped(1).toString();
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = line.first(colon).trimmed();
        if (!key.isEmpty())
            settings.pairs.insert(key.toString(), line.sliced(colon + 1).trimmed().toString());
    }
    if (settings.pairs.isEmpty())
        return std::nullopt;
    return settings;
}
