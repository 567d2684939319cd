#pragma once

#include "diagnostics/DiagnosticsBundle.h"
#include "reports/ReportContext.h"
#include "ui/feedback/ReportAttachment.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class ConnectionStore;
struct FeedbackDocument;
class Redactor;
class ReportOutbox;

// The report the operator is writing: its texts, reply address, diagnostics gathered in the
// background and up to five attachments, and the checks that decide whether it may be sent.
// Sending only saves it into the outbox; the outbox uploads it. Main thread only.
class FeedbackDraft : public QObject {
    Q_OBJECT
public:
    enum class Phase { editing, saving, saved, failed };
    static constexpr qsizetype attachmentLimit = 5;
    static constexpr qint64 attachmentBudget = 6'600'000;
    static constexpr qint64 fileLimit = 40'000'000;
    static constexpr qint64 diagnosticsLimit = 600'000;

    FeedbackDraft(ReportKind kind, const ReportContext &context, const ConnectionStore *store,
                  QObject *parent = nullptr);
    ~FeedbackDraft() override;

    const QString id;
    const ReportContext context;

    // The form's fields; each write announces `changed`.
    ReportKind kind() const { return kind_; }
    void setKind(ReportKind kind);
    ReportSeverity severity = ReportSeverity::medium;
    FeedbackTopic topic = FeedbackTopic::general;
    PerformanceSymptom symptom = PerformanceSymptom::slow;
    QString summary;
    QString details;
    QString expected;
    QString steps;
    QString why;
    bool wantsReply = false;
    QString email;
    QSet<QString> excludedSections;
    // Switches one diagnostics section on or off; the sent bundle is worked out again.
    void setSectionIncluded(const QString &sectionID, bool included);
    bool includeDiagnostics() const { return includeDiagnostics_; }
    void setIncludeDiagnostics(bool include);
    // After a direct write to a field above.
    void touch() { Q_EMIT changed(); }

    const QList<ReportAttachment> &attachments() const { return attachments_; }
    const std::optional<QString> &attachmentProblem() const { return attachmentProblem_; }
    const std::optional<DiagnosticsBundle> &diagnostics() const { return diagnostics_; }
    bool isCollecting() const { return collecting_; }
    int preparing() const { return preparing_; }
    Phase phase() const { return phase_; }
    void resumeEditing();
    const QString &failure() const { return failure_; }
    bool triedToSend() const { return triedToSend_; }
    const Redactor &redactor() const { return *redactor_; }

    std::optional<DiagnosticsBundle> approvedDiagnostics() const;
    // The approved diagnostics as `send` encodes them (older log entries left out to stay under
    // the limit), worked out on a worker whenever the bundle or the exclusions change; none
    // while that runs or while diagnostics are off or not collected.
    const std::optional<DiagnosticsBundle::Trimmed> &sentDiagnostics() const { return sent_; }
    std::optional<QString> detailsProblem() const;
    std::optional<QString> emailProblem() const;
    bool secretWarning() const;
    bool canSend() const;
    bool isUntouched() const;
    qint64 attachmentBytes() const;

    void startCollecting();
    void recollect();
    void add(ReportAttachment attachment);
    // A file dropped or chosen: tested by its header on this thread, a picture decoded and
    // encoded in the background, a text file redacted.
    void addFile(const QString &path);
    void remove(const QUuid &id);
    // A picture the operator marked up: encoded again in the background, then put in place of
    // the attachment with the same id, if the draft still holds it.
    void replace(const ReportAttachment &edited);
    // Picture bytes dropped onto the form; decoded and encoded in the background.
    void addImageData(const QByteArray &data, const QString &name);
    void addImage(const QImage &image, const QString &name);
    // The picture of the working window, offered until the operator takes it.
    std::optional<QImage> offeredSnapshot;
    void attachOfferedSnapshot();
    QByteArray reportJSON() const;
    // The typed fields as the report carries them: redacted and cut, device names as their
    // pseudonyms.
    QJsonObject sentFields() const;
    void send(ReportOutbox &outbox);

Q_SIGNALS:
    void changed();
    // The sent diagnostics have been worked out again.
    void sentDiagnosticsChanged();

private:
    QCoro::Task<> collect(int generation);
    QByteArray document(bool diagnosticsIncluded) const;
    FeedbackDocument built(bool diagnosticsIncluded) const;
    void addPicture(const QString &path, const QString &name);
    void trimForSending();
    // Runs `job` on a worker; its attachment is added, or its refusal shown, back here.
    void prepare(std::function<std::expected<ReportAttachment, QString>()> job);

    ReportKind kind_;
    bool includeDiagnostics_;
    bool diagnosticsTouched_ = false;
    std::shared_ptr<const Redactor> redactor_;
    QList<ReportAttachment> attachments_;
    std::optional<QString> attachmentProblem_;
    std::optional<DiagnosticsBundle> diagnostics_;
    std::optional<DiagnosticsBundle::Trimmed> sent_;
    int trimGeneration_ = 0;
    bool collecting_ = false;
    bool collectionStarted_ = false;
    int generation_ = 0;
    int preparing_ = 0;
    Phase phase_ = Phase::editing;
    QString failure_;
    bool triedToSend_ = false;
};
