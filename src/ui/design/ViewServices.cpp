/*
 * Flattens a recorded error into the keyed map a report carries, and owns the one set of view
 * makers.
 */
#include "ui/design/ViewServices.h"

#include "core/ReportableError.h"

QVariantMap ReportButtonRequest::contextOf(const ReportableError &error)
{
    return {{QStringLiteral("source"), QStringLiteral("error")},
            {QStringLiteral("errorCategory"), error.category},
            {QStringLiteral("errorCode"), error.code},
            {QStringLiteral("operation"), error.operation},
            {QStringLiteral("correlationID"), error.correlationID},
            {QStringLiteral("occurredAt"), error.at},
            {QStringLiteral("message"), error.message},
            {QStringLiteral("deviceKind"), error.deviceKind}};
}

ViewServices &ViewServices::shared()
{
    // Made on the first call, with every slot empty until a subsystem fills it.
    static ViewServices services;
    return services;
}
