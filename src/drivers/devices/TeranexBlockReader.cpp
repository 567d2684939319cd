#include "drivers/devices/TeranexBlockReader.h"

namespace {

QStringList linesOf(QByteArrayView block)
{
    QStringList lines;
    for (QByteArrayView line : QLatin1StringView(block).tokenize(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.append(QString::fromUtf8(line.data(), line.size()));
    return lines;
}

bool isReply(QByteArrayView line)
{
    return line == "ACK" || line == "NAK" || line == "NACK";
}

} // namespace

QList<QStringList> TeranexBlockReader::take(const QByteArray &bytes)
{
    buffer_.append(bytes);
    QList<QStringList> blocks;
    takeReplyLines(&blocks);
    qsizetype start = 0;
    while (true) {
        // A blank line may begin in the last byte already scanned.
        const qsizetype end = buffer_.indexOf("\n\n", std::max(start, scanned_ - 1));
        if (end < 0)
            break;
        QStringList lines = linesOf(QByteArrayView(buffer_).sliced(start, end - start));
        if (!lines.isEmpty())
            blocks.append(std::move(lines));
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

void TeranexBlockReader::takeReplyLines(QList<QStringList> *blocks)
{
    while (true) {
        // The replies are short: look no further than their length.
        const qsizetype end =
            QByteArrayView(buffer_).first(std::min<qsizetype>(buffer_.size(), 5)).indexOf('\n');
        if (end < 0 || !isReply(QByteArrayView(buffer_).first(end)))
            return;
        blocks->append(QStringList{QString::fromLatin1(buffer_.first(end))});
        buffer_.remove(0, end + 1);
        scanned_ = 0;
    }
}
