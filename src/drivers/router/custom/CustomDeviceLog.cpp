#include "drivers/router/custom/CustomDeviceLog.h"

namespace {

qint64 weight(const QString &entry)
{
    return entry.toUtf8().size() + 1;
}

} // namespace

CustomDeviceLog::CustomDeviceLog(QObject *parent)
    : QObject(parent)
    , publishTimer_(publishDelayMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&publishTimer_, &ClockTimer::timeout, this, &CustomDeviceLog::flush);
}

void CustomDeviceLog::append(const QString &entry)
{
    lines_.append(entry);
    bytes_ += weight(entry);
    while (lines_.size() > entryLimit || (bytes_ > byteLimit && lines_.size() >= 2))
        bytes_ -= weight(lines_.takeFirst());
    if (!publishTimer_.isActive())
        publishTimer_.start();
}

void CustomDeviceLog::flush()
{
    if (publish)
        publish({{key, lines_.join(QLatin1Char('\n'))}});
}

QString CustomDeviceLog::describe(const QByteArray &data)
{
    QString text;
    for (const char c : data) {
        if (text.size() > 511)
            return text % QStringLiteral("… (") % QString::number(data.size()) % QStringLiteral(" bytes)");
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case 0x00:
            text += QStringLiteral("\\0");
            break;
        case 0x09:
            text += QStringLiteral("\\t");
            break;
        case 0x0A:
            text += QStringLiteral("\\n");
            break;
        case 0x0D:
            text += QStringLiteral("\\r");
            break;
        default:
            if (byte >= 0x20 && byte <= 0x7E)
                text += QLatin1Char(c);
            else
                text += QStringLiteral("\\x") %
                    QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        }
    }
    return text;
}

#include "moc_CustomDeviceLog.cpp"
