#pragma once

#include "drivers/devices/ImageProConfig.h"

#include <QList>
#include <QString>

#include <optional>

// What the image processor's panel shows and writes, worked out from the "imagePro." settings
// the driver publishes. Every reading is total: a missing key gives a dash, a default name or
// no line, never an error. Much of what the panel sends the unit never reports back, so several
// lines are the driver's record of what was sent, and say so.
namespace ImageProRules {

using Pattern = ImageProConfig::TestPattern::Pattern;

// The parts that are present and not empty, joined; none when nothing is left.
std::optional<QString> joined(const QList<std::optional<QString>> &parts, const QString &separator);

// One identity fact of the Unit card.
struct Fact {
    QString label; // the legend, in capitals
    QString spokenLabel;
    std::optional<QString> value;
    std::optional<QString> note;
    bool operator==(const Fact &) const = default;
};
QString psuNote();
QString transitionNote();
std::optional<QString> modelValue(const ImageProConfig &config);
std::optional<QString> networkValue(const ImageProConfig &config);
std::optional<QString> cardsValue(const ImageProConfig &config);
std::optional<QString> powerValue(const ImageProConfig &config);
std::optional<QString> autoTakeText(const ImageProConfig &config);
QList<Fact> identityFacts(const ImageProConfig &config);
// The note, else the value, else nothing.
QString factTip(const Fact &fact);

struct InputRow {
    QString name;
    QString detail;
    bool lit = false;
    std::optional<QString> format;
    bool operator==(const InputRow &) const = default;
};
InputRow inputRow(const ImageProConfig &config, qint64 n);

QString outputName(const ImageProConfig &config, qint64 n);
QString auxName(const ImageProConfig &config, qint64 n);
QString sourceTitle(const ImageProConfig &config, qint64 s);
// "Sent: <source> — …" under an aux; none until the driver has recorded a route.
std::optional<QString> auxSentLine(const ImageProConfig &config, qint64 n);

// The line under an aux's pattern row, from the pattern the driver recorded as sent.
struct SentPattern {
    QString text;
    bool warning = false; // a pattern other than Off is up
    QString spokenLabel;
    QString spokenValue;
    bool operator==(const SentPattern &) const = default;
};
std::optional<SentPattern> sentPattern(const ImageProConfig &config, qint64 aux, const QString &auxName);

// The test pattern that waits for the operator's confirmation.
struct PendingPattern {
    qint64 aux = 0;
    QString auxName;
    Pattern pattern;
    QString identity() const;
    bool operator==(const PendingPattern &) const = default;
};
QString confirmTitle(const PendingPattern &pending);
QString confirmMessage(const PendingPattern &pending);

std::optional<QString> presetSentText(const ImageProConfig &config);
struct PresetRow {
    QString name;
    std::optional<QString> number; // the preset's number on the unit; none: it can't be recalled here
    bool operator==(const PresetRow &) const = default;
};
PresetRow presetRow(const ImageProConfig &config, qint64 id);
// The value of "imagePro.preset.recall" for a recall to program or to preview.
QString recallValue(const QString &number, bool program);

} // namespace ImageProRules
