#pragma once

#include "core/ErrorReporter.h"

#include <QByteArray>

class Redactor;

// The error report the service receives for one pending ledger row: a "crash" document whose
// "source" "handled" and "kind" "error" tell it from a crash. Only the message is redacted; the
// category, code and operation are the program's own words.
namespace ErrorReportDocument {
QByteArray build(const ErrorReporter::PendingEntry &entry, const Redactor &redactor,
                 const QString &installID);
}
