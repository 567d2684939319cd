/*
 * Builds the JSON document of a feedback report from the draft's values. The operator's answers
 * are cleaned in `fields`, which `encoded` calls and then surrounds with the context, the app's
 * facts and one entry per attachment. The report kind decides which answers and which choices
 * appear, and `diagnosticsIncluded` decides how much identifies this installation. `writeSorted`
 * makes the final bytes, so the order of the inserts does not matter.
 */
#include "diagnostics/FeedbackDocument.h"

#include "core/Graphemes.h"
#include "core/Json.h"
#include "diagnostics/Redactor.h"
#include "reports/AppIdentity.h"
#include "reports/DiagnosticsIdentity.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr qsizetype summaryLimit = 160;
constexpr qsizetype descriptionLimit = 8000;
constexpr qsizetype answerLimit = 4000;

QJsonObject contextObject(const ReportContext &context)
{
    QJsonObject object{{QStringLiteral("source"), reportSourceNames.rawValue(context.source)}};
    const std::pair<const char *, const QString *> texts[] = {
        {"error_category", &context.errorCategory},
        {"error_code", &context.errorCode},
        {"operation", &context.operation},
        {"correlation_id", &context.correlationID},
    };
    // An empty text leaves its key out, so the reader sees an absent key and not an empty string.
    for (const auto &[key, value] : texts) {
        if (!value->isEmpty())
            object.insert(QLatin1StringView(key), *value);
    }
    if (context.occurredAt)
        object.insert(QStringLiteral("occurred_at"), Json::dateText(*context.occurredAt));
    return object;
}

QJsonObject appInfo(bool whole)
{
    static const QStringList brief = {QStringLiteral("version"), QStringLiteral("build"),
                                      QStringLiteral("platform"), QStringLiteral("os_version")};
    QJsonObject object;
    const QMap<QString, QString> info = AppIdentity::info();
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        // Without diagnostics just the four brief keys pass; one that AppIdentity does not supply
        // is simply missing.
        if (whole || brief.contains(it.key()))
            object.insert(it.key(), it.value());
    }
    return object;
}
} // namespace

QString FeedbackDocument::cleaned(const QString &text, const Redactor &redactor, qsizetype limit)
{
    // The cut comes last: cutting first could leave half a secret at the limit, which the redactor
    // might no longer recognise.
    return Graphemes::prefix(redactor.redact(text.trimmed()), limit);
}

QByteArray FeedbackDocument::writeSorted(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted and never escapes a solidus; a solidus can only stand
    // inside a string, so escaping every one is exact.
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // The C++ literal is a backslash and a solidus, so "a/b" goes out as "a\/b", which a JSON
    // parser reads back as "a/b".
    bytes.replace("/", "\\/");
    return bytes;
}

QJsonObject FeedbackDocument::fields(const Redactor &redactor) const
{
    QJsonObject fields{{QStringLiteral("summary"), cleaned(summary, redactor, summaryLimit)},
                       {QStringLiteral("description"), cleaned(details, redactor, descriptionLimit)}};
    // Answers that belong to another kind stay out even if the draft still holds them; those of
    // this kind go in even when empty.
    if (kind == ReportKind::bug) {
        fields.insert(QStringLiteral("expected"), cleaned(expected, redactor, answerLimit));
        fields.insert(QStringLiteral("steps"), cleaned(steps, redactor, answerLimit));
    }
    if (kind == ReportKind::feature)
        fields.insert(QStringLiteral("why"), cleaned(why, redactor, answerLimit));
    return fields;
}

QByteArray FeedbackDocument::encoded(const Redactor &redactor) const
{
    const QJsonObject fields = this->fields(redactor);
    QJsonArray files;
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        const File &file = attachments.at(i);
        // The part name is the attachment's place in the list: file0, file1 and so on. The bytes
        // are not in the document, just their SHA-256, so whatever sends the files must name them
        // by the same order.
        files.append(QJsonObject{
            {QStringLiteral("part"), QString(QStringLiteral("file") + QString::number(i))},
            {QStringLiteral("name"), file.name},
            {QStringLiteral("sha256"),
             QString::fromLatin1(QCryptographicHash::hash(file.data, QCryptographicHash::Sha256).toHex())},
        });
    }

    QJsonObject document;
    document.insert(QStringLiteral("schema"), 1);
    document.insert(QStringLiteral("client_id"), id);
    document.insert(QStringLiteral("app"), QStringLiteral("vantrel"));
    document.insert(QStringLiteral("kind"), reportKindNames.rawValue(kind));
    document.insert(QStringLiteral("fields"), fields);
    document.insert(QStringLiteral("context"), contextObject(context));
    document.insert(QStringLiteral("app_info"), appInfo(diagnosticsIncluded));
    document.insert(QStringLiteral("diagnostics_included"), diagnosticsIncluded);
    document.insert(QStringLiteral("attachments"), files);
    // Severity, topic and symptom have defaults in every draft, so each is written just for the
    // kinds it applies to; otherwise a default would read as the operator's choice.
    if (hasSeverity(kind))
        document.insert(QStringLiteral("severity"), reportSeverityNames.rawValue(severity));
    if (kind == ReportKind::feedback)
        document.insert(QStringLiteral("topic"), feedbackTopicNames.rawValue(topic));
    if (kind == ReportKind::performance)
        document.insert(QStringLiteral("symptom"), performanceSymptomNames.rawValue(symptom));
    // An address typed before the reply was switched off stays out. Spaces and tabs go from both
    // ends; those inside the address stay.
    if (wantsReply) {
        QString address = email;
        while (address.startsWith(u' ') || address.startsWith(u'\t'))
            address.remove(0, 1);
        while (address.endsWith(u' ') || address.endsWith(u'\t'))
            address.chop(1);
        document.insert(QStringLiteral("contact"), QJsonObject{{QStringLiteral("email"), address}});
    }
    // The installation's identifier goes along with the diagnostics; without them the key is
    // absent.
    if (diagnosticsIncluded)
        document.insert(QStringLiteral("install_id"), DiagnosticsIdentity::installID());
    return writeSorted(document);
}
