#include "drivers/router/extron/ExtronSISLineReader.h"

#include <QStringDecoder>

#include <optional>

namespace {

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}

ExtronSISLineReader::Result ExtronSISLineReader::ingest(QByteArrayView bytes)
{
    Result result;
    const qsizetype scanned = m_buffer.size();
    m_buffer.append(bytes);
    qsizetype start = 0;
    for (qsizetype i = scanned; i < m_buffer.size(); ++i) {
        if (m_buffer[i] != '\r' && m_buffer[i] != '\n')
            continue;
        if (const std::optional<QString> line = decodeUtf8(QByteArrayView(m_buffer).sliced(start, i - start))) {
            const QString trimmed = line->trimmed();
            if (!trimmed.isEmpty())
                result.lines.append(trimmed);
        }
        start = i + 1;
    }
    m_buffer.remove(0, start);
    const std::optional<QString> rest = decodeUtf8(m_buffer);
    if (rest && rest->contains(QStringLiteral("password"), Qt::CaseInsensitive)) {
        result.passwordPrompt = true;
        m_buffer.clear();
    } else if (m_buffer.size() > maxPending) {
        m_buffer.clear();
        m_buffer.squeeze();
    }
    return result;
}
