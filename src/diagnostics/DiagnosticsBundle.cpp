#include "diagnostics/DiagnosticsBundle.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
constexpr int maximumPasses = 20;
constexpr qsizetype untrimmedEntries = 20;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Trimming only ever drops the oldest entries, so each pass is measured from the newest entries
// backwards, encoding each entry once and only as far back as can still fit: a long log is not
// encoded again and again.
class Encoder {
public:
    Encoder(const DiagnosticsBundle &bundle)
        : bundle_(bundle)
    {
        const QByteArray empty = compact(DiagnosticsBundle{bundle.schema, bundle.generatedAt, {}}.toJson());
        // {"generated_at":"…","schema":1,"sections":[]}: "sections" sorts last.
        head_ = empty.left(empty.size() - 2);
        for (const DiagnosticSection &section : bundle.sections) {
            keep_.append(section.entries ? section.entries->size() : -1);
            notes_.append(section.note);
            code_.append(std::vector<QByteArray>());
            skeletons_.append(skeleton(section, section.note));
        }
    }

    void trim(qint64 limit)
    {
        for (int pass = 0; size(limit) > limit && pass < maximumPasses && !keep_.isEmpty(); ++pass) {
            if (!trimOnce())
                break;
        }
    }

    // Every section of more than 20 entries keeps its newest two thirds; false when none has.
    bool trimOnce()
    {
        bool trimmed = false;
        for (qsizetype i = 0; i < keep_.size(); ++i) {
            if (keep_[i] <= untrimmedEntries)
                continue;
            keep_[i] = (2 * keep_[i]) / 3;
            notes_[i] = QStringLiteral("Older entries were left out to keep the report small.");
            skeletons_[i] = skeleton(bundle_.sections[i], notes_[i]);
            trimmed = true;
        }
        return trimmed;
    }

    // The size of the current encoding, or more than `cap` as soon as it is known to exceed it.
    qint64 size(qint64 cap)
    {
        qint64 total = head_.size() + 2 + std::max<qsizetype>(0, skeletons_.size() - 1);
        for (qsizetype i = 0; i < skeletons_.size() && total <= cap; ++i) {
            total += skeletons_[i].size();
            for (qsizetype k = 0; k < keep_[i] && total <= cap; ++k)
                total += entry(i, k).size() + (k > 0 ? 1 : 0);
        }
        return total;
    }

    QByteArray bytes()
    {
        QByteArray out = head_;
        for (qsizetype i = 0; i < skeletons_.size(); ++i) {
            if (i > 0)
                out += ',';
            if (keep_[i] < 0) {
                out += skeletons_[i];
                continue;
            }
            // {"entries":[],…}: "entries" sorts first among a section's keys.
            out += "{\"entries\":[";
            for (qsizetype k = keep_[i] - 1; k >= 0; --k) {
                out += entry(i, k);
                if (k > 0)
                    out += ',';
            }
            out += QByteArrayView(skeletons_[i]).sliced(entriesOpening.size() - 1);
        }
        return out + "]}";
    }

    // The bundle that `bytes()` encodes.
    DiagnosticsBundle kept() const
    {
        DiagnosticsBundle out{bundle_.schema, bundle_.generatedAt, {}};
        for (qsizetype i = 0; i < keep_.size(); ++i) {
            DiagnosticSection section = bundle_.sections[i];
            if (section.entries)
                section.entries = section.entries->mid(section.entries->size() - keep_[i]);
            section.note = notes_[i];
            out.sections.append(section);
        }
        return out;
    }

private:
    static constexpr QByteArrayView entriesOpening = "{\"entries\":[]";

    static QByteArray skeleton(const DiagnosticSection &section, const std::optional<QString> &note)
    {
        DiagnosticSection bare = section;
        if (bare.entries)
            bare.entries = QList<DiagnosticSection::Entry>();
        bare.note = note;
        return compact(bare.toJson());
    }

    // The k-th newest entry of section i, encoded on first use.
    const QByteArray &entry(qsizetype i, qsizetype k)
    {
        std::vector<QByteArray> &code = code_[i];
        while (qsizetype(code.size()) <= k) {
            const QList<DiagnosticSection::Entry> &entries = *bundle_.sections[i].entries;
            DiagnosticSection one{{}, {}, {}, std::nullopt, QList{entries[entries.size() - 1 - code.size()]},
                                  {}};
            const QJsonArray array = one.toJson().value(u"entries").toArray();
            code.push_back(QJsonDocument(array).toJson(QJsonDocument::Compact).sliced(1).chopped(1));
        }
        return code[size_t(k)];
    }

    const DiagnosticsBundle &bundle_;
    QByteArray head_;
    QList<qsizetype> keep_; // -1 for a section without entries
    QList<std::optional<QString>> notes_;
    QList<QByteArray> skeletons_;
    QList<std::vector<QByteArray>> code_;
};
} // namespace

DiagnosticsBundle DiagnosticsBundle::excluding(const QSet<QString> &ids) const
{
    DiagnosticsBundle copy{schema, generatedAt, {}};
    for (const DiagnosticSection &section : sections) {
        if (!ids.contains(section.id))
            copy.sections.append(section);
    }
    return copy;
}

QByteArray DiagnosticsBundle::encoded(qint64 limit) const
{
    Encoder encoder(*this);
    encoder.trim(limit);
    return encoder.bytes();
}

DiagnosticsBundle::Trimmed DiagnosticsBundle::trimmed(qint64 limit) const
{
    Encoder encoder(*this);
    encoder.trim(limit);
    return {encoder.kept(), encoder.bytes()};
}

QString DiagnosticsBundle::text() const
{
    QString out;
    for (const DiagnosticSection &section : sections) {
        out += QStringLiteral("\u25A0 ") + section.title + u'\n';
        if (section.note)
            out += QStringLiteral("  (") + *section.note + QStringLiteral(")\n");
        for (const DiagnosticSection::Item &item : section.items.value_or(QList<DiagnosticSection::Item>()))
            out += QStringLiteral("  ") + item.key + QStringLiteral(": ") + item.value + u'\n';
        for (const DiagnosticSection::Entry &entry :
             section.entries.value_or(QList<DiagnosticSection::Entry>())) {
            out += QStringLiteral("  ") + Json::dateText(entry.at) + QStringLiteral("  ") + entry.level +
                QStringLiteral("  ") + entry.subsystem + QStringLiteral("  ") + entry.message;
            if (entry.correlationID)
                out += QStringLiteral("  [") + *entry.correlationID + u']';
            out += u'\n';
        }
        out += u'\n';
    }
    return out;
}

QJsonObject DiagnosticsBundle::toJson() const
{
    QJsonArray array;
    for (const DiagnosticSection &section : sections)
        array.append(section.toJson());
    return {
        {QStringLiteral("schema"), schema},
        {QStringLiteral("generated_at"), Json::dateText(generatedAt)},
        {QStringLiteral("sections"), array},
    };
}

Json::Result<DiagnosticsBundle> DiagnosticsBundle::fromJson(const QJsonObject &object)
{
    const auto schema = Json::requiredInteger(object, QLatin1StringView("schema"));
    if (!schema)
        return std::unexpected(schema.error());
    const auto generated = Json::requiredDate(object, QLatin1StringView("generated_at"));
    if (!generated)
        return std::unexpected(generated.error());
    const QJsonValue sections = object.value(u"sections");
    if (!sections.isArray())
        return std::unexpected(Json::missingKey(QLatin1StringView("sections")));
    DiagnosticsBundle bundle{int(*schema), *generated, {}};
    for (const QJsonValue &value : sections.toArray()) {
        auto section = DiagnosticSection::fromJson(value.toObject());
        if (!section)
            return std::unexpected(section.error());
        bundle.sections.append(*section);
    }
    return bundle;
}
