#include "drivers/router/lw3/LW3LineReader.h"

#include <QString>

QList<LW3LineReader::Line> LW3LineReader::ingest(QByteArrayView bytes)
{
    QList<Line> lines;
    lines_.append(bytes);
    while (true) {
        while (std::optional<QByteArray> line = lines_.next()) {
            line->removeIf([](char byte) { return byte == '\r'; });
            lines.append({QString::fromUtf8(*line)});
        }
        if (!lines_.takeOverflow())
            return lines;
        lines.append({QString(), true});
    }
}
