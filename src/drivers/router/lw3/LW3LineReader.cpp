#include "drivers/router/lw3/LW3LineReader.h"

#include <QString>

LW3LineReader::Result LW3LineReader::ingest(QByteArrayView bytes)
{
    Result result;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        for (const char byte : bytes.sliced(start, i - start)) {
            if (byte != '\r')
                m_buffer.append(byte);
        }
        result.lines.append(QString::fromUtf8(m_buffer));
        m_buffer.clear();
        start = i + 1;
    }
    for (const char byte : bytes.sliced(start)) {
        if (byte != '\r')
            m_buffer.append(byte);
    }
    if (m_buffer.size() > maxPending) {
        m_buffer.clear();
        m_buffer.squeeze();
        result.overflowed = true;
    }
    return result;
}
