#include "drivers/router/lw3/LW3LineReader.h"

#include <QString>

LW3LineReader::Result LW3LineReader::ingest(QByteArrayView bytes)
{
    Result result;
    lines_.append(bytes);
    while (std::optional<QByteArray> line = lines_.next()) {
        line->removeIf([](char byte) { return byte == '\r'; });
        result.lines.append(QString::fromUtf8(*line));
    }
    result.overflowed = lines_.discardOverflow();
    return result;
}
