#pragma once

#include "reports/ReportContext.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class ConnectionStore;
class FeedbackDraft;

// Owns the one report draft the feedback window edits. A request that arrives while the
// operator is half-way through another report waits beside it. Main thread only.
class FeedbackCenter : public QObject {
    Q_OBJECT
public:
    struct Request {
        ReportKind kind;
        ReportContext context;
    };

    explicit FeedbackCenter(QObject *parent = nullptr);
    static FeedbackCenter &shared();

    FeedbackDraft *draft() const;
    const std::optional<Request> &waiting() const { return waiting_; }
    void setStore(ConnectionStore *store) { store_ = store; }
    ConnectionStore *store() const { return store_; }
    // The maker's web site as this build names it, for the form's footer.
    void setWebSite(const QString &domain, const QUrl &reportPrivacyPage)
    {
        webDomain_ = domain;
        reportPrivacyPage_ = reportPrivacyPage;
    }
    const QString &webDomain() const { return webDomain_; }
    const QUrl &reportPrivacyPage() const { return reportPrivacyPage_; }

    void prepare(ReportKind kind, const ReportContext &context);
    void switchToWaiting();
    void windowClosed();
    void discard();
    FeedbackDraft *makeDraft(ReportKind kind, const ReportContext &context);
    // Asks the application to open the feedback window.
    void requestWindow() { Q_EMIT openRequested(); }

Q_SIGNALS:
    void draftChanged();
    void waitingChanged();
    void openRequested();

private:
    void setDraft(FeedbackDraft *draft);

    QPointer<FeedbackDraft> draft_;
    std::optional<Request> waiting_;
    ConnectionStore *store_ = nullptr; // lives as long as the application
    QString webDomain_;
    QUrl reportPrivacyPage_;
};
