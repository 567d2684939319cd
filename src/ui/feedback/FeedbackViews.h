#pragma once

#include "reports/ReportContext.h"

#include <QVariantMap>

// The feedback views' place in the application: the Help menu's report commands, the report
// buttons beside errors and the Help & Feedback settings pane.
namespace FeedbackViews {
// Fills the feedback slots of ViewServices; called once by the application's start-up.
void install();
QString commandTitle(ReportKind kind);
// Prepares a report of this kind and context and shows the feedback window.
void openReport(ReportKind kind, const ReportContext &context);
// A report button's context, as the views hand it over (ReportContext's field names).
ReportContext contextFrom(const QVariantMap &map);
} // namespace FeedbackViews
