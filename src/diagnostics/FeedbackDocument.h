#pragma once

#include "reports/ReportContext.h"
#include "reports/ReportVocabulary.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class Redactor;

// The report document of one feedback report, built from the draft's plain values: what the
// operator wrote (cleaned and cut), where the report was started, who this build is, and the
// name and fingerprint of each attachment.
struct FeedbackDocument {
    struct File {
        QString name;
        QByteArray data;
    };

    QString id; // the report's lower-case UUID
    ReportKind kind = ReportKind::bug;
    QString summary;
    QString details;
    QString expected;
    QString steps;
    QString why;
    ReportSeverity severity = ReportSeverity::medium;
    FeedbackTopic topic = FeedbackTopic::general;
    PerformanceSymptom symptom = PerformanceSymptom::slow;
    bool wantsReply = false;
    QString email;
    ReportContext context;
    bool diagnosticsIncluded = false;
    QList<File> attachments;

    // Compact JSON, keys sorted at every level and every "/" written "\/". What the operator
    // typed passes `redactor` whole (device pseudonyms, secrets, personal data, addresses), so
    // nothing the form promises to hide leaves in the clear. Empty only if writing fails.
    QByteArray encoded(const Redactor &redactor) const;
    // The "fields" object of `encoded`: what the operator typed, as it leaves.
    QJsonObject fields(const Redactor &redactor) const;

    // The operator's text as it goes out: trimmed, redacted, then cut to `limit` characters.
    static QString cleaned(const QString &text, const Redactor &redactor, qsizetype limit);
    // JSON as the report service reads it: sorted keys and an escaped solidus.
    static QByteArray writeSorted(const QJsonObject &object);
};
