#pragma once

#include "drivers/deck/HyperDeckConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The deck's own file naming as the preview models it: prefix "_" [time "_"] number "." extension,
// the time ten digits "yyMMddHHmm" from the deck's clock. Which parts the system decides and which
// the deck decides, the next file's name, and whether a file shows the deck's clock running ahead.
namespace RecordNamePreview {

struct Parts {
    QString head;
    std::optional<QString> stamp; // middle dots standing for the deck's time field
    QString number;
    QString ext;
    bool operator==(const Parts &) const = default;
};

struct Suffix {
    QString number;
    QString ext;
    bool operator==(const Suffix &) const = default;
};

std::optional<Parts> parts(const QString &prefix, const QString &position,
                           const QList<HyperDeckConfig::Clip> &clips,
                           const std::optional<QString> &deckPrefix, const std::optional<QString> &stamping);
QString withPositionApplied(const QString &prefix, const QString &position);
std::optional<Suffix> suffix(const QString &fileName);
QString nextNumber(const QString &number);
std::optional<QString> deckField(const QString &fileName, const QString &prefix);
std::optional<QString> stampField(const QString &fileName, const std::optional<QString> &heldPrefix);
std::optional<QDateTime> stampedTime(const QString &text, const QTimeZone &zone);
std::optional<QString> deckClockNote(const QString &stamp, const QDateTime &now, const QTimeZone &zone,
                                     bool underHeldPrefix);
// How long the note reads as it does at `now`: until this computer's minute turns or the minutes
// the deck is ahead by count one down, whichever comes first.
qint64 deckClockNoteStaysMs(const QString &stamp, const QDateTime &now, const QTimeZone &zone);
// What speech output reads for a preview.
QString spoken(const Parts &parts);

} // namespace RecordNamePreview
