#include "drivers/router/quartz/QuartzLineReader.h"

#include "core/TextRules.h"

#include <QString>

QStringList QuartzLineReader::ingest(QByteArrayView bytes)
{
    QStringList lines;
    lines_.append(bytes);
    // An over-long line is dropped without a word; the lines after it are read.
    do {
        while (const std::optional<QByteArray> raw = lines_.next()) {
            const QString line = trimSpacesAndTabs(QString::fromUtf8(*raw));
            if (!line.isEmpty())
                lines.append(line);
        }
    } while (lines_.takeOverflow());
    return lines;
}
