#pragma once

#include "reports/ReportContext.h"
#include "ui/feedback/FeedbackMenuItems.h"

#include <QVariantMap>

// The feedback views' place in the application: the Help menu's report items, the report
// buttons beside errors, the Help & Feedback settings pane, the crash notice under the device
// list and the window opener for reports asked for outside the views.
namespace FeedbackViews {
// Fills the feedback slots of ViewServices; called once by the application's start-up with the
// maker's web addresses of this build.
void install(const FeedbackMenuItems::Addresses &addresses = {});
// A report button's context, as the views hand it over (ReportContext's field names).
ReportContext contextFrom(const QVariantMap &map);
} // namespace FeedbackViews
