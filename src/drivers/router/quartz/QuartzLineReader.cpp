#include "drivers/router/quartz/QuartzLineReader.h"

#include <QString>

namespace {

QString trimmedOfBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

}

QStringList QuartzLineReader::ingest(QByteArrayView bytes)
{
    QStringList lines;
    for (const char byte : bytes) {
        if (byte != '\r' && byte != '\n') {
            m_buffer.append(byte);
            continue;
        }
        const QString line = trimmedOfBlanks(QString::fromUtf8(m_buffer));
        if (!line.isEmpty())
            lines.append(line);
        m_buffer.clear();
    }
    if (m_buffer.size() > maxPending) {
        m_buffer.clear();
        m_buffer.squeeze();
    }
    return lines;
}
