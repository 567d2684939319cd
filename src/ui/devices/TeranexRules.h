#pragma once

#include "drivers/devices/TeranexConfig.h"
#include "ui/devices/DeviceStyle.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// What the converter panel shows and writes, worked out from the converter's settings. Every
// reading is total: an unreported or odd value gives a dash, an unlit lamp or no entry.
namespace TeranexRules {

struct NamedLamp {
    QString title;
    LampLook look;
    bool operator==(const NamedLamp &) const = default;
};

// A picker's entries: what each shows and the text that identifies it; `selected` is the index
// of the entry matching the current value, or -1 when none does.
struct Entries {
    QStringList shown;
    QStringList ids;
    int selected = -1;
    bool operator==(const Entries &) const = default;
};

struct Range {
    double lower = 0;
    double upper = 0;
    bool operator==(const Range &) const = default;
};

bool isTrue(const QString &value);
QString orDash(const QString &value);

LampLook::Tone genlockTone(const TeranexConfig &config);
QList<NamedLamp> frontLamps(const TeranexConfig &config);
// The settings sheet's size for a main window of the given size.
QSize settingsSheetSize(double windowWidth, double windowHeight);

Entries sourceEntries(const QString &current);
Entries patternEntries(const QString &current);
Entries formatEntries(const QString &videoMode);
// The wire text to write when the operator picks a family; none writes nothing.
std::optional<QString> formatPick(const QString &videoMode, const QString &family);
// The rate picker of the located family, when it has two modes or more.
std::optional<Entries> rateEntries(const QString &videoMode);
std::optional<QString> ratePick(const QString &videoMode, const QString &rate);

// The ranges of a level pair's low and high sliders, each end kept one code from the other and
// both within the 4 … 1019 codes SDI allows.
std::pair<Range, Range> levelRanges(std::optional<qint64> low, std::optional<qint64> high);
QString closedCaptions(const TeranexConfig &config);

// One audio output cell: what it says aloud, given the input routed to it (none: nothing).
QString audioCellName(int output, std::optional<int> input);

// The slider's value as the converter reported it: a decimal number, else the neutral value.
double deviceValue(const QString &text, double neutral);
// A value in whole-number form (truncated toward zero); none for a value that is not finite or
// lies beyond 64 bits, which the row treats as its neutral value.
std::optional<qint64> wholeNumber(double value);
QString wholeText(double value, double neutral);
QString pinnedHelp(const QString &title, double lower);

} // namespace TeranexRules
