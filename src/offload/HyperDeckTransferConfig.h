#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The text coding of an offload device's published decks and clips, shared by the engine, the
// simulated device, the offload panel and the erase runner. Pure functions, callable anywhere.
namespace HyperDeckTransferConfig {

struct DeckRow {
    QString id; // the source's UUID, upper case with hyphens
    QString name;
    QString host;
    bool operator==(const DeckRow &) const = default;
};

struct ClipRow {
    QString name;
    qint64 size = 0;
    QString state; // "listed", "queued", …, or "failed " and a reason
    qint64 done = 0;
    QString modified; // YYYYMMDDhhmmss in UTC as the deck lists it; may be empty
    QString landedAs; // the full path of a second copy landed beside the first
    QString path; // the clip's full path on the deck
    QString proof; // "", "sampled" or "whole"
    bool operator==(const ClipRow &) const = default;
};

// One line per row, fields joined by tabs, lines by line feeds; breaks and tabs inside a field
// become spaces.
QString encodeDecks(const QList<DeckRow> &rows);
QString encodeRows(const QList<ClipRow> &rows);
// Never fail: a clip line that cannot be read becomes a failed row named after the line.
QList<DeckRow> decodeDecks(const std::optional<QString> &text);
QList<ClipRow> decodeRows(const std::optional<QString> &text);

// The recording time of a 14-digit UTC stamp; none for any other text.
std::optional<QDateTime> recordedAt(const QString &stamp);
// The same time in seconds since 1970-01-01 UTC, without building a date-time.
std::optional<qint64> recordedSeconds(const QString &stamp);
// The stamp in the operator's locale with relative dates; the stamp itself when it is no time.
QString formatStamp(const QString &stamp);
QString formatStampShort(const QString &stamp);
// A byte count in decimal units, "12.5 MB", whole amounts without a decimal ("650 MB").
QString formatBytes(qint64 count);
// "12.5 MB/s"; "—" for nothing moving.
QString formatSpeed(double bytesPerSecond);
// The last component of the deck's published ".folder" path.
QString deckFolderName(const QString &deckID, const QMap<QString, QString> &settings);

// Per-deck key names: "xfer.deck." + id + suffix.
QString deckKey(const QString &deckID, QStringView suffix);
QString deckFormatStarted(const QString &deckID);
QString deckFormatLog(const QString &deckID);
QString deckSpeedLong(const QString &deckID);
QString deckChecking(const QString &deckID);
QString deckLandingSkip(const QString &deckID);
QString deckLandingDetail(const QString &deckID);

} // namespace HyperDeckTransferConfig
