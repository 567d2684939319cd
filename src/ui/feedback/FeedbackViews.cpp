#include "ui/feedback/FeedbackViews.h"

#include "reports/ReportOutbox.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackWindow.h"
#include "ui/feedback/OutboxPane.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

QString FeedbackViews::commandTitle(ReportKind kind)
{
    switch (kind) {
    case ReportKind::bug:
        return QStringLiteral("Report a Problem…");
    case ReportKind::feature:
        return QStringLiteral("Suggest a Feature…");
    case ReportKind::feedback:
        return QStringLiteral("Send Feedback…");
    case ReportKind::performance:
        return QStringLiteral("Report Slowness…");
    }
    return {};
}

void FeedbackViews::openReport(ReportKind kind, const ReportContext &context)
{
    FeedbackCenter::shared().prepare(kind, context);
    FeedbackWindow::open();
}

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

void FeedbackViews::install()
{
    ViewServices &views = ViewServices::shared();
    views.feedbackMenuItems = [](QMenu &menu) {
        for (const ReportKind kind : reportKindNames.allCases())
            menu.addAction(commandTitle(kind), [kind] { openReport(kind, ReportContext::menu()); });
    };
    views.reportButton = [](const ReportButtonRequest &request, QWidget *parent) -> QWidget * {
        const ReportKind kind = reportKindNames.fromRaw(request.kind).value_or(ReportKind::bug);
        const ReportContext context = contextFrom(request.context);
        const QString title = request.title.isEmpty() ? commandTitle(kind) : request.title;
        QAbstractButton *button = nullptr;
        if (request.style == ReportButtonRequest::Style::button)
            button = new QPushButton(title, parent);
        else {
            auto *tool = new QToolButton(parent);
            tool->setText(title);
            tool->setAutoRaise(true);
            button = tool;
        }
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [kind, context] { openReport(kind, context); });
        return button;
    };
    views.helpFeedbackPane = [](QWidget *parent) -> QWidget * {
        return new OutboxPane(ReportOutbox::shared(), parent);
    };
}
