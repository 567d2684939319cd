#pragma once

#include "core/Json.h"
#include "reports/ReportVocabulary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Where a report was started and, when started from an error, which error.
struct ReportContext {
    ReportSource source = ReportSource::menu;
    QString errorCategory;
    QString errorCode;
    QString operation;
    QString correlationID;
    std::optional<QDateTime> occurredAt;
    QString message;
    QString deviceKind;

    friend bool operator==(const ReportContext &, const ReportContext &) = default;

    // The context of reports started from a menu command or the feedback window itself.
    static const ReportContext &menu();

    bool isError() const { return !errorCategory.isEmpty() || !errorCode.isEmpty(); }
    // The first line of the message, at most 120 characters as the operator counts them.
    QString suggestedSummary() const;

    QJsonObject toJson() const;
    static Json::Result<ReportContext> fromJson(const QJsonObject &object);
};

size_t qHash(const ReportContext &context, size_t seed = 0);
