#include "drivers/devices/TeranexBlockReader.h"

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
    takeReplyLines(&blocks);
    qsizetype start = 0;
    while (true) {
        // A blank line may begin in the last byte already scanned.
        const qsizetype end = buffer_.indexOf("\n\n", std::max(start, scanned_ - 1));
        if (end < 0)
            break;
        const QByteArrayView block = QByteArrayView(buffer_).sliced(start, end - start);
        // Runs of blank lines between blocks hold nothing.
        if (block.size() > 0 && block != "\n")
            blocks.append(QString::fromUtf8(block));
        start = end + 2;
        scanned_ = start;
    }
    buffer_.remove(0, start);
    scanned_ = buffer_.size();
    takeReplyLines(&blocks);
    if (buffer_.size() > limit) {
        buffer_.clear();
        scanned_ = 0;
    }
    return blocks;
}

void TeranexBlockReader::takeReplyLines(QStringList *blocks)
{
    while (true) {
        // The replies are short: look no further than their length.
        const qsizetype end =
            QByteArrayView(buffer_).first(std::min<qsizetype>(buffer_.size(), 5)).indexOf('\n');
        if (end < 0 || !isReply(QByteArrayView(buffer_).first(end)))
            return;
        blocks->append(QString::fromLatin1(buffer_.first(end)));
        buffer_.remove(0, end + 1);
        scanned_ = 0;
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
