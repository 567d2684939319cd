#pragma once

#include "core/ErrorReporter.h"
#include "core/LogEntry.h"

#include <QJsonDocument>
#include <QString>

#include <ostream>

// Readable failure messages for the log and ledger tests: texts as text, records as JSON.

[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

[[maybe_unused]] static void PrintTo(const LogEntry &entry, std::ostream *out)
{
    *out << QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

[[maybe_unused]] static void PrintTo(const ReportableError &error, std::ostream *out)
{
    *out << QJsonDocument(error.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

[[maybe_unused]] static void PrintTo(const ErrorReporter::LedgerRow &row, std::ostream *out)
{
    *out << QJsonDocument(row.toJson()).toJson(QJsonDocument::Compact).toStdString();
}
