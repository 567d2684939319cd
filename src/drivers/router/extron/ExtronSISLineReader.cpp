#include "drivers/router/extron/ExtronSISLineReader.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QByteArrayView prompt("password");

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Where the first "password" in any letter case ends, or -1.
qsizetype promptEnd(QByteArrayView bytes)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto found = std::search(bytes.begin(), bytes.end(), prompt.begin(), prompt.end(),
                                   [&lower](char a, char b) { return lower(a) == b; });
    return found == bytes.end() ? -1 : found - bytes.begin() + prompt.size();
}

} // namespace

QList<ExtronSISLineReader::Line> ExtronSISLineReader::ingest(QByteArrayView bytes)
{
    QList<Line> lines;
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

void ExtronSISLineReader::take(QByteArrayView part, QList<Line> &lines)
{
    if (dropping_ || part.isEmpty())
        return;
    // Only the new bytes, and the few before them that a prompt could straddle, are searched;
    // a prompt counts only within the first `maxPending` bytes of its line.
    const qsizetype from = std::max<qsizetype>(0, line_.size() - (prompt.size() - 1));
    line_.append(part.first(std::min(part.size(), maxPending + 1 - line_.size())));
    const qsizetype end =
        promptEnd(QByteArrayView(line_).first(std::min(line_.size(), maxPending)).sliced(from));
    if (end >= 0) {
        lines.append({QString::fromUtf8(line_.first(from + end)).trimmed(), true});
        line_.clear();
        dropping_ = true;
    } else if (line_.size() > maxPending) {
        line_.clear();
        dropping_ = true;
    }
}

void ExtronSISLineReader::endLine(QList<Line> &lines)
{
    if (!std::exchange(dropping_, false)) {
        if (const std::optional<QString> text = decodeUtf8(line_)) {
            const QString trimmed = text->trimmed();
            if (!trimmed.isEmpty())
                lines.append({trimmed, false});
        }
    }
    line_.clear();
}
