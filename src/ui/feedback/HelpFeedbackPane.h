#pragma once

#include "reports/OutboxItem.h"
#include "ui/feedback/KeyedRows.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class CrashReporter;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The settings pane "Help & Feedback": the four ways to start a report, every report in the
// outbox with its actions, the crash-report mode with the newest crash records and the
// answer to waiting ones, and the diagnostics id with its reset. The crash part follows the
// reporter it is given (the application's own in the settings window).
class HelpFeedbackPane : public QWidget {
    Q_OBJECT
public:
    explicit HelpFeedbackPane(CrashReporter &crashes, QWidget *parent = nullptr);

    QComboBox *modePicker() const { return mode_; }
    QPushButton *sendCrashesButton() const { return sendCrashes_; }
    QPushButton *declineCrashesButton() const { return declineCrashes_; }
    QPushButton *resetButton() const { return reset_; }
    QLabel *diagnosticsIDLabel() const { return idValue_; }
    // The outbox's rows, newest report first; each stays the same widget while its report reads
    // as it did.
    QList<QWidget *> outboxRows() const { return outboxRows_.widgets(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *reportButtons();
    void refreshOutbox();
    void refreshCrashes();
    void refreshIdentifier();
    // Asks before forgetting the identifier: "Reset" forgets it, anything else keeps it.
    void confirmReset();
    void resetIdentifier(bool confirmed);

    CrashReporter &crashes_;
    QLabel *outboxEmpty_;
    KeyedRows<OutboxItem> outboxRows_;
    QComboBox *mode_;
    QLabel *crashesEmpty_;
    KeyedRows<QStringList> crashRows_; // each shows a record's title and state
    QWidget *crashAnswers_;
    QWidget *crashSendFailureRow_;
    QLabel *crashSendFailure_;
    QPushButton *sendCrashes_;
    QPushButton *declineCrashes_;
    QLabel *idValue_;
    QPushButton *reset_;
    std::optional<QString> diagnosticsID_;
};
