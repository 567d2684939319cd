#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AttachmentsSection;
class DiagnosticsSection;
class FeedbackDraft;
class FeedbackSentView;
class KindPicker;
class LabeledField;
class NoteEditor;
class ProblemLine;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QScrollArea;
class QShortcut;
class QStackedLayout;
class QTimer;
class ScreenTracker;
class SheetPresenter;
class Spinner;
class VTNotice;

// The feedback window's content for one draft: the report form with its sections, the bar of
// actions along the bottom, the review and mark-up sheets, and, once the report is stored,
// the sent confirmation in the form's place. All data lives in the draft.
class FeedbackView : public QWidget {
    Q_OBJECT
public:
    FeedbackView(FeedbackDraft &draft, std::function<void()> onClose, std::function<void()> onSendAnother,
                 QWidget *parent = nullptr);
    ~FeedbackView() override;

    FeedbackDraft *draft() const;
    QPushButton *sendButton() const { return send_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *doneButton() const { return done_; }
    QLabel *statusText() const { return status_; }
    KindPicker *kindPicker() const { return kinds_; }
    AttachmentsSection *attachments() const { return attachments_; }
    DiagnosticsSection *diagnostics() const { return diagnostics_; }
    SheetPresenter *sheets() const { return sheets_; }
    FeedbackSentView *sentView() const;

    static QString kindTitle(int kind);
    // What a drop onto the form hands over: local files to the draft's file step (other
    // addresses are skipped), else picture data as "Dropped image".
    void accept(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildFields(QWidget *parent);
    QWidget *buildReply(QWidget *parent);
    QWidget *buildFooter(QWidget *parent);
    QWidget *buildBar();
    void refresh();
    void refreshNotices();
    void refreshFailure();
    void kindChanged();
    void showSent();
    void review();
    void markUp(const QUuid &attachment);

    QPointer<FeedbackDraft> draft_;
    std::function<void()> onClose_;
    std::function<void()> onSendAnother_;
    QStackedLayout *main_;
    QScrollArea *formScroll_;
    QPointer<FeedbackSentView> sent_;
    SheetPresenter *sheets_;
    ScreenTracker *tracker_;
    QBoxLayout *notices_;
    QPointer<VTNotice> waitingNotice_;
    QPointer<VTNotice> failureNotice_;
    KindPicker *kinds_;
    LabeledField *summary_;
    QLineEdit *summaryEdit_;
    LabeledField *details_;
    LabeledField *expected_;
    LabeledField *steps_;
    LabeledField *why_;
    QWidget *topicRow_;
    QWidget *symptomRow_;
    QWidget *severityRow_;
    QLabel *severityText_;
    ProblemLine *secretWarning_;
    QTimer *secretCheck_;
    AttachmentsSection *attachments_;
    DiagnosticsSection *diagnostics_;
    QCheckBox *reply_;
    LabeledField *email_;
    QLabel *replyNote_;
    Spinner *spinner_;
    QLabel *status_;
    QPushButton *cancel_;
    QPushButton *send_;
    QPushButton *done_;
    QShortcut *doneKeys_;
    int shownKind_ = -1;
};
