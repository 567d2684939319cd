#pragma once

#include "core/EnumNames.h"

// What a report is about, stored and sent by the raw texts below, listed in picker order.
enum class ReportKind { bug, feature, feedback, performance };
enum class ReportSeverity { low, medium, high, critical };
enum class FeedbackTopic { general, design, workflow };
enum class PerformanceSymptom { slow, freeze, resources, other };
// Where a report was started.
enum class ReportSource { menu, settings, error, crash, log };

inline constexpr auto reportKindNames = enumNames<ReportKind>("bug", "feature", "feedback", "performance");
inline constexpr auto reportSeverityNames = enumNames<ReportSeverity>("low", "medium", "high", "critical");
inline constexpr auto feedbackTopicNames = enumNames<FeedbackTopic>("general", "design", "workflow");
inline constexpr auto performanceSymptomNames =
    enumNames<PerformanceSymptom>("slow", "freeze", "resources", "other");
inline constexpr auto reportSourceNames =
    enumNames<ReportSource>("menu", "settings", "error", "crash", "log");

// Only problems carry a severity, and only they include diagnostics until the operator decides.
inline bool hasSeverity(ReportKind kind)
{
    return kind == ReportKind::bug || kind == ReportKind::performance;
}

inline bool diagnosticsByDefault(ReportKind kind)
{
    return hasSeverity(kind);
}
