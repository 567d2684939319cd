/*
 * Converts between the bytes of a configuration file and a ConfigArchive. Both directions use text
 * dates, so they have to change together.
 */
#include "sync/ConfigDocument.h"

#include <QJsonDocument>

std::expected<ConfigDocument, QString> ConfigDocument::read(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Each failing step returns at once with its own sentence: the parser's, the one below for a
    // root such as [], or the archive decoder's.
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(error.errorString());
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The document is not a JSON object."));
    auto archive = ConfigArchive::fromJson(document.object(), ConfigArchive::Dates::text);
    if (!archive)
        return std::unexpected(archive.error());
    return ConfigDocument{std::move(*archive)};
}

QByteArray ConfigDocument::bytes() const
{
    // A JSON object keeps its keys sorted, so the indented form is the sorted one.
    return QJsonDocument(archive.toJson(ConfigArchive::Dates::text)).toJson(QJsonDocument::Indented);
}
