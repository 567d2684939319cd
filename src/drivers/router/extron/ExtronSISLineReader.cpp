#include "drivers/router/extron/ExtronSISLineReader.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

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

bool asksForPassword(QByteArrayView bytes)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::search(bytes.begin(), bytes.end(), prompt.begin(), prompt.end(),
                       [&lower](char a, char b) { return lower(a) == b; }) != bytes.end();
}

} // namespace

ExtronSISLineReader::Result ExtronSISLineReader::ingest(QByteArrayView bytes)
{
    Result result;
    lines_.append(bytes);
    while (const std::optional<QByteArray> raw = lines_.next()) {
        if (const std::optional<QString> line = decodeUtf8(*raw)) {
            const QString trimmed = line->trimmed();
            if (!trimmed.isEmpty())
                result.lines.append(trimmed);
        }
    }
    // The rest ends with the new bytes; a prompt may have begun in the ones before them.
    const QByteArrayView rest = lines_.pendingBytes();
    const qsizetype from = std::max<qsizetype>(0, rest.size() - bytes.size() - (prompt.size() - 1));
    if (asksForPassword(rest.sliced(from))) {
        result.passwordPrompt = true;
        lines_.clear();
    } else {
        lines_.discardOverflow();
    }
    return result;
}
