#pragma once

#include "diagnostics/CrashRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Readers of what a crash leaves on disk. Pure functions of their input: they never throw, log
// or touch files, and any byte sequence gives a value or nothing.
namespace CrashParsers {
// One crash-report file (a header object, a line feed, a body object) of the application
// `bundleID`; nothing when it is not one.
std::optional<CrashRecord> parseIPS(const QByteArray &data, const QString &bundleID);
// "2024-05-01 10:11:12.34 +0200", "… 10:11:12 +0200" or with four digits of fraction.
std::optional<QDateTime> ipsDate(const std::optional<QString> &text);
// The first blank-separated piece that starts with a number: "Linux 6.1.0 (x)" gives 6.1.0.
QString osVersion(const QString &text);
// Linux numbering: 11 is "SIGSEGV", 7 "SIGBUS"; an unnamed number n gives "SIGn".
QString signalName(std::optional<int> number);
} // namespace CrashParsers
