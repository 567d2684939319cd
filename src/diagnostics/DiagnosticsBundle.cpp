#include "diagnostics/DiagnosticsBundle.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
constexpr int maximumPasses = 20;
constexpr qsizetype untrimmedEntries = 20;

// One pass: every section of more than 20 entries keeps its newest two thirds.
bool trimOnce(DiagnosticsBundle &bundle)
{
    bool trimmed = false;
    for (DiagnosticSection &section : bundle.sections) {
        if (!section.entries || section.entries->size() <= untrimmedEntries)
            continue;
        const qsizetype n = section.entries->size();
        section.entries->remove(0, n - (2 * n) / 3);
        section.note = QStringLiteral("Older entries were left out to keep the report small.");
        trimmed = true;
    }
    return trimmed;
}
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
    DiagnosticsBundle working = *this;
    QByteArray current = QJsonDocument(working.toJson()).toJson(QJsonDocument::Compact);
    for (int pass = 0; current.size() > limit && pass < maximumPasses && !working.sections.isEmpty();
         ++pass) {
        if (!trimOnce(working))
            break;
        current = QJsonDocument(working.toJson()).toJson(QJsonDocument::Compact);
    }
    return current;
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
