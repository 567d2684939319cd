#pragma once

#include "core/KeptValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

// What a converter reports, kept flat: "<block>/<key>" to the value it sent, verbatim. Also the
// fixed tables the converter panel and the group actions are built from: the adjustable
// controls, the test patterns and input ports, and the output standards in families.
struct TeranexConfig {
    struct Control {
        QString block;
        QString key;
        QString title;
        double lower = 0;
        double upper = 0;
        double neutral = 0;
        QString unit;

        QString id() const { return block + QLatin1Char('/') + key; }
        bool operator==(const Control &) const = default;
    };

    struct OutputMode {
        QString rate;
        QString wire; // the standard's text on the wire, for instance "1080p59.94"
        // How older units spell it: without the dot, and without the system name for standard
        // definition ("1080p5994", "525i5994").
        QString dotless;
        bool operator==(const OutputMode &) const = default;
    };
    struct OutputFamily {
        QString name;
        QList<OutputMode> modes;
        bool operator==(const OutputFamily &) const = default;
    };

    // A converter reports a few hundred settings, each a short line of a word, a number or a
    // format's name; keys past these, which only a peer making them up would send, are not kept.
    static constexpr qsizetype keyLimit = 2048;
    static constexpr qsizetype keyTextLimit = 256;
    static constexpr qsizetype valueTextLimit = 256;
    // The value of a setting of any block, the key standing for every one of them. Values are
    // written back to the converter as they were read, so a longer one is not kept rather than
    // kept cut.
    static constexpr KeptValue setting{"VIDEO ADJUST:\nSetting #", "%1", keyLimit, valueTextLimit,
                                       KeptValue::Longer::dropped};
    static constexpr std::array kept{setting};

    QMap<QString, QString> values;

    // Keeps the block's pairs within the limits; gives every pair kept, changed or not, under its
    // full key. A value past its bound is not kept and the key's older value goes with it, as it
    // is no longer the converter's; such keys are added to `notKept`.
    QMap<QString, QString> merge(const QString &block, const QMap<QString, QString> &pairs,
                                 QStringList *notKept = nullptr);
    // Holds `value` under the full key, sharing both texts, when both are within their bounds and
    // the keys within their limit; the key as held (the one held before for a known key), or none
    // when nothing was held.
    const QString *set(const QString &key, const QString &value);
    QString string(const QString &block, const QString &key) const;
    std::optional<qint64> integer(const QString &block, const QString &key) const;
    // The six stored presets' names, "Preset 1" … "Preset 6" where a slot has none.
    QStringList presetNames() const;

    bool operator==(const TeranexConfig &) const = default;

    static const QList<Control> &procAmpControls();
    static const QList<Control> &colorControls();
    static const QList<Control> &noiseControls();
    static const QStringList &testPatterns();
    static const QStringList &videoSources();
    static const QList<OutputFamily> &outputFamilies();

    // The family and rate of a wire text in either spelling; none for an unknown text.
    static std::optional<std::pair<OutputFamily, QString>> locate(const QString &wire);
    // The mode of the family that best keeps the preferred rate (a field rate matches its frame
    // rate, 24 matches 60); none without a preferred rate or when nothing fits.
    static std::optional<OutputMode> mode(const OutputFamily &family,
                                          const std::optional<QString> &preferring);
    // The mode's text spelled as the unit spelled what it reported: the dotless form for a unit
    // that reported a dotless text, the current form otherwise.
    static QString wireLike(const OutputMode &mode, const QString &reported);

    // An optional sign and decimal digits, nothing else, within 64 bits.
    static std::optional<qint64> integer(QStringView text);
    // The value stored under the block and key ("block/key") of a flat map, or the empty text.
    static QString string(const QMap<QString, QString> &values, const QString &block, const QString &key);
};
