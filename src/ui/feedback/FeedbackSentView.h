#pragma once

#include "reports/ReportVocabulary.h"

#include <QWidget>

#include <functional>
#include <optional>

struct OutboxItem;
class QLabel;
class QPushButton;
class SymbolView;

// The confirmation in the form's place once the report is in the outbox: where it stands now,
// followed live, with the id the service gave, "Try Again" for a refused report and "Send
// Another".
class FeedbackSentView : public QWidget {
    Q_OBJECT
public:
    FeedbackSentView(const QString &id, ReportKind kind, std::function<void()> onSendAnother,
                     QWidget *parent = nullptr);

    QString title() const;
    QString detail() const;
    QString symbol() const;
    QPushButton *copyButton() const { return copy_; }
    QPushButton *retryButton() const { return retry_; }
    QPushButton *sendAnotherButton() const { return another_; }
    // The look of one state: symbol, title and sentence. `folder` is where the report's files are
    // kept, named when no service will take them.
    struct Look {
        QString symbol;
        QString title;
        QString detail;
    };
    static Look lookOf(const std::optional<OutboxItem> &item, ReportKind kind, bool hasService,
                       const QString &host, const QString &folder);

private:
    void refresh();

    QString id_;
    ReportKind kind_;
    SymbolView *symbol_;
    QLabel *title_;
    QLabel *detail_;
    QWidget *idRow_;
    QLabel *serverID_;
    QPushButton *copy_;
    QLabel *refused_;
    QPushButton *retry_;
    QPushButton *another_;
};
