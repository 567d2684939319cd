#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The words and values of the deck vocabulary: transport and slot words, the clip list of the
// "clips" key, multi-line values, the recording formats a model offers, disk sizes and
// recording times. Pure functions only.
namespace HyperDeckConfig {

enum class Transport { preview, stopped, play, forward, rewind, jog, shuttle, record };
enum class SlotStatus { empty, mounting, error, mounted };

// Exact, case-sensitive words; anything else gives none.
std::optional<Transport> transport(QStringView word);
QString word(Transport transport);
bool isMoving(Transport transport);
std::optional<SlotStatus> slotStatus(QStringView word);
QString word(SlotStatus status);

struct Clip {
    qint64 id = 0;
    QString name;
    QString start;
    QString duration;
    bool operator==(const Clip &) const = default;
};

// One line per clip (id, name, start, duration separated by tabs), joined by LF.
QString encodeClips(const QList<Clip> &clips);
// Adds one clip's line to what `encodeClips` makes.
void appendClip(QString &text, const Clip &clip);
QList<Clip> decodeClips(const std::optional<QString> &text);
// The non-blank lines of a multi-line value, each trimmed of horizontal white space.
QStringList lines(const std::optional<QString> &text);
// The one-word state of a deck in lists and group rows.
QString rosterWord(Transport transport);

struct FileFormatFamily {
    QString name;
    QStringList formats;
    bool operator==(const FileFormatFamily &) const = default;
};

struct FileFormatChoices {
    QStringList listed;
    QStringList unlisted;
    QList<FileFormatFamily> families() const;
};

// The words the deck settings offer for each configuration choice, in order.
const QStringList &videoInputs();
const QStringList &timecodeInputs();
const QStringList &timecodeOutputs();
const QStringList &timecodePreferences();
const QStringList &audioInputs();
const QStringList &audioCodecs();
const QStringList &recordTriggers();
const QStringList &referenceSources();

const QStringList &fileFormatsOnEveryModel();
const QStringList &fileFormatsOn4KProAndExtreme();
const QStringList &fileFormats();
const QStringList &fileFormatFamilies();
QString fileFormatLabel(const QString &format);
FileFormatChoices fileFormatChoices(const std::optional<QString> &reportedModel);

// A byte count in decimal gigabytes or terabytes; none for text that is not a whole number.
std::optional<QString> formatBytes(const std::optional<QString> &text);
// "4h 0m", "59m"; none for text that is not a positive whole number of seconds.
std::optional<QString> formatRecordingTime(const std::optional<QString> &text);

// A whole number: optional sign and decimal digits only, within 64 bits.
std::optional<qint64> wholeNumber(QStringView text);
// Trims spaces, tabs and the other space separators, never line breaks.
QString trimHorizontal(QStringView text);

} // namespace HyperDeckConfig
