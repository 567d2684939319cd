#include "ui/feedback/FeedbackViews.h"

#include "diagnostics/CrashReporter.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/CrashNotice.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackWindowRoot.h"
#include "ui/feedback/HelpFeedbackPane.h"
#include "ui/feedback/ReportProblemButton.h"

#include <QMenu>
#include <QUrl>

ReportContext FeedbackViews::contextFrom(const QVariantMap &map)
{
    ReportContext context;
    context.source = reportSourceNames.fromRaw(map.value(QStringLiteral("source")).toString())
                         .value_or(ReportSource::menu);
    context.errorCategory = map.value(QStringLiteral("errorCategory")).toString();
    context.errorCode = map.value(QStringLiteral("errorCode")).toString();
    context.operation = map.value(QStringLiteral("operation")).toString();
    context.correlationID = map.value(QStringLiteral("correlationID")).toString();
    const QDateTime at = map.value(QStringLiteral("occurredAt")).toDateTime();
    if (at.isValid())
        context.occurredAt = at.toUTC();
    context.message = map.value(QStringLiteral("message")).toString();
    context.deviceKind = map.value(QStringLiteral("deviceKind")).toString();
    return context;
}

void FeedbackViews::install(const FeedbackMenuItems::Addresses &addresses)
{
    const QUrl privacy(addresses.privacyPage);
    FeedbackCenter::shared().setWebSite(
        addresses.domain, privacy.isEmpty() ? QUrl() : privacy.resolved(QUrl(QStringLiteral("#reports"))));
    // Reports asked for outside the views (the transfer error alert) open the window.
    static const QMetaObject::Connection opener =
        QObject::connect(&FeedbackCenter::shared(), &FeedbackCenter::openRequested, &FeedbackCenter::shared(),
                         &FeedbackWindowRoot::open);
    ViewServices &views = ViewServices::shared();
    views.feedbackMenuItems = [addresses](QMenu &menu) { FeedbackMenuItems::fill(menu, addresses); };
    views.reportButton = [](const ReportButtonRequest &request, QWidget *parent) -> QWidget * {
        const ReportKind kind = reportKindNames.fromRaw(request.kind).value_or(ReportKind::bug);
        const QString title = request.title.isEmpty() ? FeedbackMenuItems::title(kind) : request.title;
        auto *button = new ReportProblemButton(kind, contextFrom(request.context), title,
                                               ReportProblemButton::Style(int(request.style)),
                                               request.hostedInSheet, parent);
        if (request.contextWhenPressed)
            button->setContextWhenPressed(
                [read = request.contextWhenPressed] { return contextFrom(read()); });
        return button;
    };
    // Code that is not a view prepares the report, then asks the opener for the window.
    views.startReport = [](const ReportButtonRequest &request) {
        FeedbackCenter::shared().prepare(reportKindNames.fromRaw(request.kind).value_or(ReportKind::bug),
                                         contextFrom(request.context));
        FeedbackCenter::shared().requestWindow();
    };
    views.helpFeedbackPane = [](QWidget *parent) -> QWidget * {
        return new HelpFeedbackPane(CrashReporter::shared(), parent);
    };
    views.crashNotice = [](QWidget *parent) -> QWidget * {
        return new CrashNotice(CrashReporter::shared(), parent);
    };
}
