#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The image processor's state as "imagePro." device settings: its JSON-RPC replies flattened into
// keys, the command keys the panel writes parsed into commands, and typed reads for the panel.
// Everything here is pure and total: any reply or text gives a value, a smaller map or none.
//
// A preset number is a decimal number on the processor (3.1 is a preset of its own): it is kept
// as the text the processor gave and sent back as that number, never cut to an integer.
struct ImageProConfig {
    using Map = QMap<QString, QString>;

    // The most entries kept of one list (inputs, sources, outputs, aux destinations, presets,
    // card slots): the panel makes a row for each. The processor numbers the entries of each
    // list 0 to 999, so none lists more; a longer list is cut here, in the order it came.
    static constexpr qsizetype listLimit = 1000;

    // Each list the processor answers, as its flattening reads it: the method that asks for it,
    // the member of the response that holds it (none where the response is the list), the group
    // its keys go under, and each member of an entry kept, with its key. Every entry is numbered
    // by its "id", from idFirst to idLast on the processor; the lists are flattened from this
    // table, so a member read tomorrow is in it.
    struct ListField {
        QLatin1String key;
        QLatin1String member;
    };
    struct ListRead {
        QLatin1String method;
        QLatin1String container;
        QLatin1String group;
        std::vector<ListField> fields;
    };
    static const std::vector<ListRead> &lists();
    static constexpr qint64 idFirst = 0;
    static constexpr qint64 idLast = listLimit - 1;

    struct Key {
        static QString source(qint64 n, const QString &field);
        static QString output(qint64 n, const QString &field);
        static QString aux(qint64 n, const QString &field);
        static QString preset(qint64 n, const QString &field);
        static QString slot(qint64 n, const QString &field);
        static QString input(qint64 n, const QString &field);
    };

    struct TestPattern {
        struct Pattern {
            qint64 index = 0;
            QString name;
            bool operator==(const Pattern &) const = default;
        };
        static const QList<Pattern> &all();
        static std::optional<Pattern> pattern(qint64 index);
    };

    struct SetSource {
        qint64 aux = 0;
        qint64 source = 0;
        bool operator==(const SetSource &) const = default;
    };
    struct SetFreeze {
        qint64 aux = 0;
        bool on = false;
        bool operator==(const SetFreeze &) const = default;
    };
    struct SetTestPattern {
        qint64 aux = 0;
        qint64 index = 0;
        bool operator==(const SetTestPattern &) const = default;
    };
    struct RecallPreset {
        QString sno; // a decimal number, as written
        bool program = false;
        bool operator==(const RecallPreset &) const = default;
    };
    struct Take {
        bool operator==(const Take &) const = default;
    };
    struct Cut {
        bool operator==(const Cut &) const = default;
    };
    using Command = std::variant<SetSource, SetFreeze, SetTestPattern, RecallPreset, Take, Cut>;

    struct Rejected {
        QString sentence;
        bool operator==(const Rejected &) const = default;
    };
    struct NotCommand {
        bool operator==(const NotCommand &) const = default;
    };
    using CommandParse = std::variant<Command, Rejected, NotCommand>;

    Map raw;

    std::optional<QString> sourceName(qint64 n) const;
    std::optional<QString> presetSno(qint64 n) const; // none unless a decimal number
    std::optional<QString> slotType(qint64 n) const;
    std::optional<QString> slotStatus(qint64 n) const;
    std::optional<QString> inputName(qint64 n) const;
    std::optional<QString> inputSync(qint64 n) const;
    std::optional<QString> inputVideo(qint64 n) const;
    std::optional<QString> inputFormat(qint64 n) const;
    std::optional<QString> outputName(qint64 n) const;
    std::optional<QString> outputFormat(qint64 n) const;
    std::optional<QString> auxName(qint64 n) const;
    std::optional<bool> auxFrozen(qint64 n) const;
    std::optional<QString> auxSent(qint64 n) const;
    std::optional<TestPattern::Pattern> auxPatternSent(qint64 n) const;
    std::optional<QString> presetName(qint64 n) const;
    // The comma list under `key`; unreadable pieces are skipped.
    QList<qint64> intList(const QString &key) const;

    // Each takes a reply's "response" (undefined when it had none).
    static Map flattenFrameSettings(const QJsonValue &response);
    static Map flattenPowerStatus(const QJsonValue &response);
    static Map flattenInputs(const QJsonValue &response);
    static Map flattenSources(const QJsonValue &response);
    static Map flattenOutputs(const QJsonValue &response);
    static Map flattenDestinations(const QJsonValue &response);
    static Map flattenPresets(const QJsonValue &response);

    static CommandParse parseCommand(const QString &key, const QString &value);

    // A whole text that is an optional sign, digits and an optional fraction.
    static std::optional<double> decimal(QStringView text);

    bool operator==(const ImageProConfig &) const = default;
};
