/*
 * Turns one pending ledger entry into the compact JSON of a handled-error report, built from the
 * inside out: the error goes into the crash object, and that into the document beside the app's
 * facts. Each call draws a new client_id, so two builds of the same entry differ; a caller that
 * needs the same bytes again must keep them.
 */
#include "diagnostics/ErrorReportDocument.h"

#include "diagnostics/Redactor.h"
#include "reports/AppIdentity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

QByteArray ErrorReportDocument::build(const ErrorReporter::PendingEntry &entry, const Redactor &redactor,
                                      const QString &installID)
{
    QJsonObject appInfo;
    const auto info = AppIdentity::info();
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        appInfo.insert(it.key(), it.value());
    const QJsonObject error{
        {QStringLiteral("category"), entry.row.category},
        {QStringLiteral("code"), entry.row.code},
        {QStringLiteral("operation"), entry.row.operation},
        {QStringLiteral("message"), redactor.redact(entry.row.lastMessage)},
    };
    // The count is the pending entry's, while the time and the message are the row's last ones.
    const QJsonObject crash{
        {QStringLiteral("source"), QStringLiteral("handled")},
        {QStringLiteral("kind"), QStringLiteral("error")},
        {QStringLiteral("count"), entry.count},
        {QStringLiteral("occurred_at"), Json::dateText(entry.row.last)},
        {QStringLiteral("error"), error},
    };
    // QJsonObject sorts its keys, so the order written here does not reach the output.
    const QJsonObject document{
        {QStringLiteral("schema"), 1},
        {QStringLiteral("type"), QStringLiteral("crash")},
        {QStringLiteral("client_id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
        {QStringLiteral("app"), QStringLiteral("vantrel")},
        {QStringLiteral("install_id"), installID},
        {QStringLiteral("app_info"), appInfo},
        {QStringLiteral("crash"), crash},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}
