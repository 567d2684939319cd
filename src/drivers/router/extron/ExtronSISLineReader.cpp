/*
 * Splits incoming bytes at CR or LF and carries an unfinished line over to the next call. ingest
 * hands each piece to take, which adds it to the line or spots the prompt, and calls endLine at
 * each terminator, which decodes the line and resets the shared state for the next one.
 */
#include "drivers/router/extron/ExtronSISLineReader.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QByteArrayView prompt("Password:");

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end of the line an error too, instead of holding
    // it for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QStringList ExtronSISLineReader::ingest(QByteArrayView bytes)
{
    QStringList lines;
    for (qsizetype at = 0; at <= bytes.size();) {
        const auto end =
            std::find_if(bytes.begin() + at, bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
        take(bytes.sliced(at, end - bytes.begin() - at), lines);
        if (end == bytes.end())
            break;
        endLine(lines);
        at = end - bytes.begin() + 1;
    }
    return lines;
}

qsizetype ExtronSISLineReader::promptEnd(QByteArrayView part)
{
    for (qsizetype i = 0; i < part.size() && promptMatched_ >= 0; ++i) {
        const char c = part[i];
        if (promptMatched_ == 0 && (c == ' ' || c == '\t'))
            continue;
        if (c != prompt[promptMatched_]) {
            promptMatched_ = -1;
        } else if (++promptMatched_ == prompt.size()) {
            promptMatched_ = -1;
            return i + 1;
        }
    }
    return -1;
}

void ExtronSISLineReader::take(QByteArrayView part, QStringList &lines)
{
    if (dropping_ || part.isEmpty())
        return;
    // One byte beyond the limit is enough to tell that a line is too long: with 4090 bytes held,
    // at most 7 more are copied, and 4097 drops the line where 4096 keeps it.
    const QByteArrayView kept = part.first(std::min(part.size(), maxPending + 1 - line_.size()));
    if (const qsizetype end = promptEnd(kept); end >= 0) {
        line_.append(kept.first(end));
        lines.append(QString::fromUtf8(line_).trimmed());
        line_.clear();
        dropping_ = true;
        return;
    }
    line_.append(kept);
    if (line_.size() > maxPending) {
        line_.clear();
        dropping_ = true;
    }
}

void ExtronSISLineReader::endLine(QStringList &lines)
{
    // Clearing the flag here makes dropping last exactly until the terminator.
    if (!std::exchange(dropping_, false)) {
        if (const std::optional<QString> text = decodeUtf8(line_)) {
            const QString trimmed = text->trimmed();
            if (!trimmed.isEmpty())
                lines.append(trimmed);
        }
    }
    line_.clear();
    promptMatched_ = 0;
}
