#include "ui/feedback/FeedbackCenter.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "registry/ConnectionStore.h"
#include "reports/Analytics.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/ScreenshotCapture.h"

#include <QUuid>

FeedbackCenter::FeedbackCenter(QObject *parent)
    : QObject(parent)
{ }

FeedbackDraft *FeedbackCenter::draft() const
{
    return draft_;
}

FeedbackCenter &FeedbackCenter::shared()
{
    static FeedbackCenter *const center = new FeedbackCenter;
    return *center;
}

FeedbackDraft *FeedbackCenter::makeDraft(ReportKind kind, const ReportContext &given)
{
    ReportContext context = given;
    if (context.isError() && context.correlationID.isEmpty()) {
        context.correlationID =
            QStringLiteral("c-") + QUuid::createUuid().toString(QUuid::Id128).left(8).toLower();
        if (!context.occurredAt)
            context.occurredAt = Clock::now();
        QString line =
            QStringLiteral("report started about %1 %2").arg(context.errorCategory, context.errorCode);
        if (!context.operation.isEmpty())
            line += QStringLiteral(" during ") + context.operation;
        AppLog::warning(LogSubsystem::feedback, line + QStringLiteral(": ") + context.message,
                        context.correlationID);
    }
    auto *draft = new FeedbackDraft(kind, context, store_, this);
    draft->offeredSnapshot = ScreenshotCapture::captureWorkingWindow();
    draft->startCollecting();
    const QString kindName = reportKindNames.rawValue(kind);
    const QString source = reportSourceNames.rawValue(context.source);
    Analytics::shared().feedbackEvent(
        QStringLiteral("feedback_opened"),
        {{QStringLiteral("kind"), kindName}, {QStringLiteral("source"), source}});
    if (kind == ReportKind::bug)
        Analytics::shared().feedbackEvent(QStringLiteral("bug_report_started"),
                                          {{QStringLiteral("source"), source}});
    AppLog::info(LogSubsystem::feedback, QStringLiteral("report opened: %1 from %2").arg(kindName, source),
                 context.correlationID.isEmpty() ? std::nullopt : std::optional(context.correlationID));
    return draft;
}

void FeedbackCenter::setDraft(FeedbackDraft *draft)
{
    if (draft_ && draft_ != draft)
        draft_->deleteLater();
    draft_ = draft;
    Q_EMIT draftChanged();
}

void FeedbackCenter::prepare(ReportKind kind, const ReportContext &context)
{
    if (draft_ && draft_->phase() == FeedbackDraft::Phase::editing && !draft_->isUntouched()) {
        waiting_ = Request{kind, context};
        Q_EMIT waitingChanged();
        return;
    }
    setDraft(makeDraft(kind, context));
}

void FeedbackCenter::switchToWaiting()
{
    if (!waiting_)
        return;
    const Request request = *std::exchange(waiting_, std::nullopt);
    Q_EMIT waitingChanged();
    setDraft(makeDraft(request.kind, request.context));
}

void FeedbackCenter::windowClosed()
{
    if (draft_ && (draft_->phase() == FeedbackDraft::Phase::saved || draft_->isUntouched()))
        setDraft(nullptr);
}

void FeedbackCenter::discard()
{
    setDraft(nullptr);
    waiting_.reset();
    Q_EMIT waitingChanged();
}

#include "moc_FeedbackCenter.cpp"
