#pragma once

#include "diagnostics/DiagnosticsProvider.h"

#include <QDateTime>
#include <QList>

#include <functional>

class CrashStore;

// The sections every problem report can carry without the device registry: the report's
// context, the app and the computer, two settings, the error ledger, activity failures, the
// last day of the log, the recent crashes and a responsiveness probe.
namespace BuiltInDiagnostics {
QList<DiagnosticsProvider> providers();

DiagnosticsProvider context();
DiagnosticsProvider app();
DiagnosticsProvider settings();
DiagnosticsProvider errors();
DiagnosticsProvider activity();
DiagnosticsProvider log();
// The newest ten records of the store, usually CrashStore::shared().
DiagnosticsProvider crashes(const CrashStore &store);
DiagnosticsProvider performance();

// Runs `work` on the main thread and waits for it; the providers themselves run on workers.
// False when the program quit first and the work was dropped unrun.
bool runOnMainThread(const std::function<void()> &work);

// Called once as the program starts; "App open for" and "CPU since launch" count from it.
void markStarted();
QDateTime started();

// "2d 3h 5m" from an hour on, "12m 40s" below.
QString openFor(qint64 seconds);
QString memorySize(quint64 bytes);
// "Ask each time", "Send automatically" or "Don’t send".
QString crashModeText();
// The typical (median) and worst of five main-thread answer times.
QString answerTimes(QList<double> samplesMs);
} // namespace BuiltInDiagnostics
