#include "core/HttpAnswer.h"

#include "core/HttpIntake.h"

#include <algorithm>

std::optional<QByteArray> HttpAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

QList<QByteArray> HttpAnswer::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    return values;
}

namespace {

// "16 MB", "64 KB": the bounds are whole binary units.
QString boundText(qint64 bytes)
{
    constexpr qint64 mb = 1024 * 1024;
    return bytes >= mb ? QString::number(bytes / mb) + QStringLiteral(" MB")
                       : QString::number(bytes / 1024) + QStringLiteral(" KB");
}

} // namespace

QString HttpAnswer::bodyTooLargeSentence(qint64 limit)
{
    return QStringLiteral("The answer ran past ") + boundText(limit) +
        QStringLiteral(", more than this app reads of it, so it was dropped.");
}

QString HttpAnswer::headersTooLargeSentence()
{
    return QStringLiteral("The answer's headers ran past ") + boundText(HttpIntake::headerBytesLimit) +
        QStringLiteral(" or ") + QString::number(HttpIntake::headerCountLimit) +
        QStringLiteral(" lines, more than this app reads of them, so it was dropped.");
}

QString HttpAnswer::brokenBodySentence()
{
    return QStringLiteral("The answer's compressed body could not be unpacked, so none of it was kept.");
}

QString HttpAnswer::nulInHeadSentence()
{
    return QStringLiteral(
        "The answer's headers held a NUL byte, which no HTTP answer holds, so it was dropped.");
}

QString HttpAnswer::noStatusSentence()
{
    return QStringLiteral("The answer's status line held no status code, so it was dropped.");
}

QString HttpAnswer::unknownCodingSentence(QByteArrayView coding)
{
    // The name is the peer's: only its start is told.
    return QStringLiteral("The answer came packed as ") +
        QString::fromLatin1(coding.first(std::min<qsizetype>(coding.size(), 32))).trimmed() +
        QStringLiteral(", which this app does not unpack, so none of it was kept.");
}

QString HttpAnswer::timedOutSentence()
{
    return QStringLiteral("The request timed out.");
}

QString HttpAnswer::cancelledSentence()
{
    return QStringLiteral("The request was cancelled.");
}
