#pragma once

#include "diagnostics/DiagnosticSection.h"

#include <QByteArray>
#include <QSet>

// The diagnostics that go with one problem report.
struct DiagnosticsBundle {
    int schema = 1;
    QDateTime generatedAt;
    QList<DiagnosticSection> sections;

    friend bool operator==(const DiagnosticsBundle &, const DiagnosticsBundle &) = default;

    // Without the sections the operator switched off.
    DiagnosticsBundle excluding(const QSet<QString> &ids) const;
    // Compact JSON with sorted keys; while it is over `limit`, every section of more than 20
    // entries loses its oldest third, at most 20 times. It may stay over the limit.
    QByteArray encoded(qint64 limit) const;
    // What `encoded` sends, as a bundle too: the sections with the entries that were kept and the
    // trimming note, so that what the operator reviews is the very data that goes.
    struct Trimmed;
    Trimmed trimmed(qint64 limit) const;
    // The plain text the operator reviews and copies.
    QString text() const;

    QJsonObject toJson() const;
    static Json::Result<DiagnosticsBundle> fromJson(const QJsonObject &object);
};

struct DiagnosticsBundle::Trimmed {
    DiagnosticsBundle bundle;
    QByteArray data;
};
