#include "ui/feedback/FeedbackDraft.h"

#include "core/AppLog.h"
#include "core/BackgroundWork.h"
#include "core/Graphemes.h"
#include "core/RunDetached.h"
#include "diagnostics/DiagnosticsCollector.h"
#include "diagnostics/FeedbackDocument.h"
#include "diagnostics/FeedbackSecrets.h"
#include "diagnostics/Redactor.h"
#include "reports/Analytics.h"
#include "reports/ReportOutbox.h"
#include "ui/feedback/ReportImages.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>

namespace {
constexpr qsizetype summaryLimit = 160;

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString suggested(const ReportContext &context, const Redactor &redactor)
{
    return Graphemes::prefix(redactor.redact(context.suggestedSummary()), summaryLimit);
}
} // namespace

FeedbackDraft::FeedbackDraft(ReportKind kind, const ReportContext &context, const ConnectionStore *store,
                             QObject *parent)
    : QObject(parent)
    , id(newID())
    , context(context)
    , kind_(kind)
    , includeDiagnostics_(diagnosticsByDefault(kind))
    , redactor_(std::make_shared<Redactor>(FeedbackSecrets::gather(store)))
{
    if (context.isError())
        summary = suggested(context, *redactor_);
}

FeedbackDraft::~FeedbackDraft() = default;

void FeedbackDraft::setKind(ReportKind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    // The switch follows the kind until the operator has set it once.
    if (!diagnosticsTouched_)
        includeDiagnostics_ = diagnosticsByDefault(kind);
    Q_EMIT changed();
}

void FeedbackDraft::setIncludeDiagnostics(bool include)
{
    diagnosticsTouched_ = true;
    includeDiagnostics_ = include;
    Q_EMIT changed();
}

void FeedbackDraft::resumeEditing()
{
    phase_ = Phase::editing;
    Q_EMIT changed();
}

std::optional<DiagnosticsBundle> FeedbackDraft::approvedDiagnostics() const
{
    if (!includeDiagnostics_ || !diagnostics_)
        return std::nullopt;
    return diagnostics_->excluding(excludedSections);
}

std::optional<QString> FeedbackDraft::detailsProblem() const
{
    if (details.trimmed().isEmpty())
        return QStringLiteral("This one is needed.");
    return std::nullopt;
}

std::optional<QString> FeedbackDraft::emailProblem() const
{
    if (!wantsReply)
        return std::nullopt;
    static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!address.match(QString(email).remove(blanks)).hasMatch())
        return QStringLiteral("Enter an email address, or turn off the reply.");
    return std::nullopt;
}

bool FeedbackDraft::secretWarning() const
{
    for (const QString *text : {&summary, &details, &expected, &steps, &why}) {
        if (Redactor::applySecretRules(*text) != *text)
            return true;
    }
    return false;
}

bool FeedbackDraft::canSend() const
{
    const QString title = summary.trimmed();
    return Graphemes::prefix(title, 2) != title && !detailsProblem() && !emailProblem() &&
        phase_ == Phase::editing && !(includeDiagnostics_ && !diagnostics_) && preparing_ == 0;
}

bool FeedbackDraft::isUntouched() const
{
    return details.isEmpty() && expected.isEmpty() && steps.isEmpty() && why.isEmpty() &&
        attachments_.isEmpty() && (summary.isEmpty() || summary == suggested(context, *redactor_));
}

qint64 FeedbackDraft::attachmentBytes() const
{
    qint64 total = 0;
    for (const ReportAttachment &attachment : attachments_)
        total += attachment.data.size();
    return total;
}

void FeedbackDraft::startCollecting()
{
    if (collectionStarted_)
        return;
    collectionStarted_ = true;
    collecting_ = true;
    runDetached(collect(++generation_));
    Q_EMIT changed();
}

void FeedbackDraft::recollect()
{
    collectionStarted_ = false;
    diagnostics_.reset();
    trimForSending();
    startCollecting();
}

QCoro::Task<> FeedbackDraft::collect(int generation)
{
    QPointer<FeedbackDraft> self(this);
    // A named request: a temporary inside the awaited call is released twice by this compiler.
    DiagnosticsRequest request{kind_, context, id, redactor_};
    DiagnosticsBundle bundle = co_await DiagnosticsCollector::shared().collect(std::move(request));
    // A draft that has gone, or a collection started again meanwhile, drops this bundle.
    if (!self || generation != generation_)
        co_return;
    diagnostics_ = std::move(bundle);
    collecting_ = false;
    trimForSending();
    Q_EMIT changed();
}

void FeedbackDraft::setSectionIncluded(const QString &sectionID, bool included)
{
    if (included == !excludedSections.contains(sectionID))
        return;
    if (included)
        excludedSections.remove(sectionID);
    else
        excludedSections.insert(sectionID);
    trimForSending();
    Q_EMIT changed();
}

void FeedbackDraft::trimForSending()
{
    const int generation = ++trimGeneration_;
    const bool had = sent_.has_value();
    sent_.reset();
    if (had)
        Q_EMIT sentDiagnosticsChanged();
    if (!diagnostics_)
        return;
    QPointer<FeedbackDraft> self(this);
    runDetached(
        [](QPointer<FeedbackDraft> self, DiagnosticsBundle approved, int generation) -> QCoro::Task<> {
            // A named future: a temporary inside the awaited call is released twice by this compiler.
            QFuture<DiagnosticsBundle::Trimmed> future = QtConcurrent::run(
                &BackgroundWork::pool(), [approved] { return approved.trimmed(diagnosticsLimit); });
            auto trimmed = co_await future;
            if (!self || generation != self->trimGeneration_)
                co_return;
            self->sent_ = std::move(trimmed);
            Q_EMIT self->sentDiagnosticsChanged();
        }(self, diagnostics_->excluding(excludedSections), generation));
}

void FeedbackDraft::add(ReportAttachment attachment)
{
    if (attachments_.size() >= attachmentLimit) {
        attachmentProblem_ = ReportImages::tooMany();
        Q_EMIT changed();
        return;
    }
    // The extension follows the last dot that has a name before it and text after it: ".bashrc"
    // and "notes." are names without one, and all of them is redacted.
    const qsizetype dot = attachment.name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && dot < attachment.name.size() - 1;
    const QString base = hasExtension ? attachment.name.left(dot) : attachment.name;
    const QString extension = hasExtension ? attachment.name.mid(dot) : QString();
    attachment.name = redactor_->redact(base) + extension;
    if (attachmentBytes() + attachment.data.size() > attachmentBudget) {
        attachmentProblem_ =
            QStringLiteral("That would make the report too large to send. Remove a screenshot first.");
        Q_EMIT changed();
        return;
    }
    attachmentProblem_.reset();
    attachments_.append(std::move(attachment));
    Q_EMIT changed();
}

void FeedbackDraft::addFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        attachmentProblem_ = ReportImages::unreadable();
        Q_EMIT changed();
        return;
    }
    if (file.size() > fileLimit) {
        attachmentProblem_ = ReportImages::tooLarge(file.size());
        Q_EMIT changed();
        return;
    }
    // Only the header is read here: a large picture is decoded in the background.
    if (QImageReader(&file).canRead()) {
        addPicture(path, name);
        return;
    }
    // The text is read only to just past its limit, so a larger file is told its own size here.
    if (file.size() > ReportImages::largestText) {
        attachmentProblem_ = ReportImages::tooLarge(file.size());
        Q_EMIT changed();
        return;
    }
    file.seek(0);
    // Redacting a megabyte of text takes a good part of a second: a long text is redacted in the
    // background, a short one at once, so that it keeps its place among the files chosen with it.
    constexpr qint64 redactedAtOnce = 64 * 1024;
    const QByteArray bytes = file.read(ReportImages::largestText + 1);
    if (bytes.size() > redactedAtOnce) {
        prepare([bytes, name, redactor = redactor_] {
            return ReportImages::textAttachment(bytes, name, *redactor);
        });
        return;
    }
    auto text = ReportImages::textAttachment(bytes, name, *redactor_);
    if (!text) {
        attachmentProblem_ = text.error();
        Q_EMIT changed();
        return;
    }
    add(*std::move(text));
}

void FeedbackDraft::addPicture(const QString &path, const QString &name)
{
    prepare([path, name]() -> std::expected<ReportAttachment, QString> {
        const auto image = ReportImages::decode(path);
        if (!image)
            return std::unexpected(image.error());
        return ReportImages::imageAttachment(*image, name);
    });
}

void FeedbackDraft::addImageData(const QByteArray &data, const QString &name)
{
    prepare([data, name]() -> std::expected<ReportAttachment, QString> {
        const auto image = ReportImages::decodeData(data);
        if (!image)
            return std::unexpected(image.error());
        return ReportImages::imageAttachment(*image, name);
    });
}

void FeedbackDraft::addImage(const QImage &image, const QString &name)
{
    prepare([image, name] {
        return ReportImages::imageAttachment(ReportImages::scaled(image, ReportImages::longestEdge), name);
    });
}

void FeedbackDraft::replace(const ReportAttachment &edited)
{
    if (std::ranges::find(attachments_, edited.id, &ReportAttachment::id) == attachments_.end())
        return;
    ++preparing_;
    Q_EMIT changed();
    QPointer<FeedbackDraft> self(this);
    runDetached([](QPointer<FeedbackDraft> self, ReportAttachment edited) -> QCoro::Task<> {
        QFuture<ReportAttachment> future =
            QtConcurrent::run(&BackgroundWork::pool(), [edited] { return ReportImages::reencoded(edited); });
        ReportAttachment done = co_await future;
        if (!self)
            co_return;
        --self->preparing_;
        const auto at = std::ranges::find(self->attachments_, done.id, &ReportAttachment::id);
        if (at != self->attachments_.end())
            *at = std::move(done);
        Q_EMIT self->changed();
    }(self, edited));
}

void FeedbackDraft::attachOfferedSnapshot()
{
    if (!offeredSnapshot)
        return;
    const QImage picture = *std::exchange(offeredSnapshot, std::nullopt);
    prepare([picture] { return ReportImages::imageAttachment(picture, QStringLiteral("Window")); });
}

void FeedbackDraft::prepare(std::function<std::expected<ReportAttachment, QString>()> job)
{
    ++preparing_;
    Q_EMIT changed();
    // Always applied in a later turn: a small picture decoded before this returns would
    // otherwise be added while the caller still counts it as being prepared.
    runThenApply(BackgroundWork::pool(), this, std::move(job),
                 [this](const std::expected<ReportAttachment, QString> &result) {
                     --preparing_;
                     if (result)
                         add(*result);
                     else {
                         attachmentProblem_ = result.error();
                         Q_EMIT changed();
                     }
                 });
}

void FeedbackDraft::remove(const QUuid &attachmentID)
{
    attachments_.removeIf([&](const ReportAttachment &a) { return a.id == attachmentID; });
    attachmentProblem_.reset();
    Q_EMIT changed();
}

QByteArray FeedbackDraft::reportJSON() const
{
    return document(approvedDiagnostics().has_value());
}

QJsonObject FeedbackDraft::sentFields() const
{
    return built(false).fields(*redactor_);
}

QByteArray FeedbackDraft::document(bool diagnosticsIncluded) const
{
    return built(diagnosticsIncluded).encoded(*redactor_);
}

FeedbackDocument FeedbackDraft::built(bool diagnosticsIncluded) const
{
    FeedbackDocument built;
    built.id = id;
    built.kind = kind_;
    built.summary = summary;
    built.details = details;
    built.expected = expected;
    built.steps = steps;
    built.why = why;
    built.severity = severity;
    built.topic = topic;
    built.symptom = symptom;
    built.wantsReply = wantsReply;
    built.email = email;
    built.context = context;
    built.diagnosticsIncluded = diagnosticsIncluded;
    for (const ReportAttachment &attachment : attachments_)
        built.attachments.append({attachment.name, attachment.data});
    return built;
}

void FeedbackDraft::send(ReportOutbox &outbox)
{
    triedToSend_ = true;
    if (!canSend()) {
        Q_EMIT changed();
        return;
    }
    phase_ = Phase::saving;
    Q_EMIT changed();
    QList<UploadPart> parts;
    for (qsizetype i = 0; i < attachments_.size(); ++i) {
        const ReportAttachment &a = attachments_.at(i);
        parts.append({QStringLiteral("file") + QString::number(i), a.name, a.mime, a.data});
    }
    const std::optional<DiagnosticsBundle> approved = approvedDiagnostics();
    std::optional<QByteArray> diagnostics;
    if (approved) {
        diagnostics = approved->encoded(diagnosticsLimit);
        // Nothing encoded is nothing included: no empty part, and the document says so.
        if (diagnostics->isEmpty())
            diagnostics.reset();
    }
    const QByteArray report = document(diagnostics.has_value());
    const auto saved = outbox.enqueue(id, kind_, summary.trimmed(), report, diagnostics, parts);
    if (!saved) {
        phase_ = Phase::failed;
        failure_ = QStringLiteral("The report couldn’t be saved on this computer: ") + saved.error();
        AppLog::error(LogSubsystem::feedback,
                      QStringLiteral("could not save report %1: %2").arg(id, saved.error()));
        Q_EMIT changed();
        return;
    }
    phase_ = Phase::saved;
    Q_EMIT changed();
    if (diagnostics)
        Analytics::shared().feedbackEvent(
            QStringLiteral("diagnostics_attached"),
            {{QStringLiteral("sections"), qint64(approved->sections.size())},
             {QStringLiteral("kilobytes"), qint64(diagnostics->size() / 1024)}});
}

#include "moc_FeedbackDraft.cpp"
