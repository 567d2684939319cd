#pragma once

#include "groups/CustomCommand.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the custom device panel and its command editor show and send, worked out from a command
// and from the driver's transcript.
namespace CustomCommandRules {

struct Footer {
    bool valid = false;
    QString text; // the preview when valid, else the reason it cannot be sent
    bool operator==(const Footer &) const = default;
};

enum class LineTone { received, failure, other };

Footer footer(const CustomCommand &command);
// Save needs a name that is not only spaces and tabs, and a payload that encodes.
bool canSave(const CustomCommand &command);
QString delayText(double seconds);
// One step of the delay stepper, kept within 0 … 10 and on tenths.
double steppedDelay(double seconds, int steps);
// The value of "custom.send" for the command: its wire bytes in Base64; none when they do not encode.
std::optional<QString> sendValue(const CustomCommand &command);
CustomCommand duplicate(const CustomCommand &command);

QStringList transcriptLines(const QString &transcript);
LineTone lineTone(const QString &line);
// How a shown transcript becomes a new one: drop `dropped` lines at the top, then append `added`.
// A new one that does not continue the shown one drops every shown line.
struct TranscriptStep {
    qsizetype dropped = 0;
    QStringList added;
    bool operator==(const TranscriptStep &) const = default;
};
TranscriptStep transcriptStep(const QStringList &shown, const QStringList &next);

} // namespace CustomCommandRules
