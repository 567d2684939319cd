#include "drivers/router/quartz/QuartzLineReader.h"

#include "core/TextRules.h"

#include <QString>

QStringList QuartzLineReader::ingest(QByteArrayView bytes)
{
    QStringList lines;
    lines_.append(bytes);
    while (const std::optional<QByteArray> raw = lines_.next()) {
        const QString line = trimSpacesAndTabs(QString::fromUtf8(*raw));
        if (!line.isEmpty())
            lines.append(line);
    }
    lines_.discardOverflow();
    return lines;
}
