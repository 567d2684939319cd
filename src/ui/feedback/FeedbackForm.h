#pragma once

#include <QPointer>
#include <QWidget>

class FeedbackDraft;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The form of one report draft: kind and its choices, the texts, the reply address, the
// diagnostics switch and the attachments, with the checks shown once the operator tried to send.
class FeedbackForm : public QWidget {
    Q_OBJECT
public:
    FeedbackForm(FeedbackDraft &draft, QWidget *parent = nullptr);

    QPushButton *sendButton() const { return send_; }

Q_SIGNALS:
    void closeRequested();

private:
    void build();
    void refresh();
    void refreshAttachments();
    void chooseFile();
    QPlainTextEdit *textBox(const QString &placeholder, QString &field);

    QPointer<FeedbackDraft> draft_;
    QFormLayout *form_;
    QComboBox *kind_;
    QComboBox *severity_;
    QComboBox *topic_;
    QComboBox *symptom_;
    QLineEdit *summary_;
    QPlainTextEdit *details_;
    QLabel *detailsProblem_;
    QWidget *bugFields_;
    QPlainTextEdit *expected_;
    QPlainTextEdit *steps_;
    QPlainTextEdit *why_;
    QCheckBox *reply_;
    QLineEdit *email_;
    QLabel *emailProblem_;
    QCheckBox *diagnostics_;
    QLabel *diagnosticsState_;
    QVBoxLayout *attachmentRows_;
    QPushButton *snapshot_;
    QLabel *attachmentProblem_;
    QLabel *secretWarning_;
    QLabel *waiting_;
    QPushButton *switch_;
    QLabel *failure_;
    QPushButton *send_;
};
