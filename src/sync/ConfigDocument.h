#pragma once

#include "sync/ConfigArchive.h"

#include <QByteArray>
#include <QString>

#include <expected>

// A configuration archive as a file: indented JSON with sorted keys and dates as ISO 8601 text,
// carrying the extension "vantrelconfig" and a MIME type of its own derived from JSON.
struct ConfigDocument {
    ConfigArchive archive;

    static QString extension() { return QStringLiteral("vantrelconfig"); }
    static QString mimeType() { return QStringLiteral("application/x-vantrel-config"); }

    // The reader's sentence when the bytes are no JSON object or miss a key.
    static std::expected<ConfigDocument, QString> read(const QByteArray &bytes);
    QByteArray bytes() const;
};
