#pragma once

#include "diagnostics/DiagnosticSection.h"
#include "reports/ReportContext.h"
#include "reports/ReportVocabulary.h"

#include <functional>
#include <memory>
#include <optional>

class Redactor;

// What every provider is told about the report whose diagnostics it gathers.
struct DiagnosticsRequest {
    ReportKind kind = ReportKind::bug;
    ReportContext context;
    QString reportID;
    // Every text a provider puts into a section passes through it.
    std::shared_ptr<const Redactor> redactor;
};

// One source of one section. `collect` runs on a worker thread, beside the other providers; it
// cannot fail, and gives no section when it has nothing to show.
struct DiagnosticsProvider {
    QString id;
    QString title;
    int order = 0;
    double timeoutSeconds = 2;
    std::function<std::optional<DiagnosticSection>(const DiagnosticsRequest &)> collect;
};
