#include "ui/feedback/FeedbackForm.h"

#include "reports/ReportOutbox.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackDraft.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QStringList kindTitles = {QStringLiteral("Problem"), QStringLiteral("Idea"), QStringLiteral("Feedback"),
                                QStringLiteral("Performance")};

QLabel *problemLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    vtStatusInk(label, SystemColor::red);
    label->setFont(Font::vtFootnote());
    label->setWordWrap(true);
    label->hide();
    return label;
}

void showProblem(QLabel *label, const std::optional<QString> &text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

QComboBox *picker(const QStringList &titles, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(titles);
    return box;
}
} // namespace

FeedbackForm::FeedbackForm(FeedbackDraft &draft, QWidget *parent)
    : QWidget(parent)
    , draft_(&draft)
{
    build();
    connect(&draft, &FeedbackDraft::changed, this, &FeedbackForm::refresh);
    connect(&FeedbackCenter::shared(), &FeedbackCenter::waitingChanged, this, &FeedbackForm::refresh);
    refresh();
}

QPlainTextEdit *FeedbackForm::textBox(const QString &placeholder, QString &field)
{
    auto *box = new QPlainTextEdit(field, this);
    box->setPlaceholderText(placeholder);
    box->setTabChangesFocus(true);
    box->setMinimumHeight(60);
    box->setMaximumHeight(110);
    connect(box, &QPlainTextEdit::textChanged, this, [this, box, &field] {
        field = box->toPlainText();
        draft_->touch();
    });
    return box;
}

void FeedbackForm::build()
{
    auto *layout = new QVBoxLayout(this);
    waiting_ =
        new QLabel(QStringLiteral("Another report was asked for while you were writing this one."), this);
    waiting_->setWordWrap(true);
    switch_ = new QPushButton(QStringLiteral("Start That Report Instead"), this);
    connect(switch_, &QPushButton::clicked, &FeedbackCenter::shared(), &FeedbackCenter::switchToWaiting);
    auto *waitRow = new QHBoxLayout;
    waitRow->addWidget(waiting_, 1);
    waitRow->addWidget(switch_);
    layout->addLayout(waitRow);

    auto *form = form_ = new QFormLayout;
    kind_ = picker(kindTitles, this);
    kind_->setCurrentIndex(int(draft_->kind()));
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool hadNone = !draft_->diagnostics();
        draft_->setKind(ReportKind(index));
        if (draft_->kind() == ReportKind::performance || hadNone)
            draft_->recollect();
    });
    form->addRow(QStringLiteral("Kind:"), kind_);
    severity_ = picker({"Low", "Medium", "High", "Critical"}, this);
    topic_ = picker({"General", "Design", "Workflow"}, this);
    symptom_ = picker({"Slow", "Freezes", "Uses too much", "Other"}, this);
    severity_->setCurrentIndex(int(draft_->severity));
    topic_->setCurrentIndex(int(draft_->topic));
    symptom_->setCurrentIndex(int(draft_->symptom));
    connect(severity_, &QComboBox::currentIndexChanged, this,
            [this](int i) { draft_->severity = ReportSeverity(i); });
    connect(topic_, &QComboBox::currentIndexChanged, this,
            [this](int i) { draft_->topic = FeedbackTopic(i); });
    connect(symptom_, &QComboBox::currentIndexChanged, this,
            [this](int i) { draft_->symptom = PerformanceSymptom(i); });
    form->addRow(QStringLiteral("Severity:"), severity_);
    form->addRow(QStringLiteral("Topic:"), topic_);
    form->addRow(QStringLiteral("Symptom:"), symptom_);

    summary_ = new QLineEdit(draft_->summary, this);
    summary_->setPlaceholderText(QStringLiteral("A short title"));
    connect(summary_, &QLineEdit::textEdited, this, [this](const QString &text) {
        draft_->summary = text;
        draft_->touch();
    });
    form->addRow(QStringLiteral("Summary:"), summary_);
    details_ = textBox(QStringLiteral("What happened?"), draft_->details);
    detailsProblem_ = problemLabel(this);
    auto *detailsColumn = new QVBoxLayout;
    detailsColumn->addWidget(details_);
    detailsColumn->addWidget(detailsProblem_);
    form->addRow(QStringLiteral("Description:"), detailsColumn);
    expected_ = textBox(QStringLiteral("What did you expect?"), draft_->expected);
    steps_ = textBox(QStringLiteral("1. …"), draft_->steps);
    why_ = textBox(QStringLiteral("Why would it help?"), draft_->why);
    form->addRow(QStringLiteral("Expected:"), expected_);
    form->addRow(QStringLiteral("Steps:"), steps_);
    form->addRow(QStringLiteral("Why:"), why_);
    layout->addLayout(form);

    reply_ = new QCheckBox(QStringLiteral("I’d like a reply"), this);
    email_ = new QLineEdit(draft_->email, this);
    email_->setPlaceholderText(QStringLiteral("name@example.com"));
    emailProblem_ = problemLabel(this);
    connect(reply_, &QCheckBox::toggled, this, [this](bool on) {
        draft_->wantsReply = on;
        draft_->touch();
    });
    connect(email_, &QLineEdit::textEdited, this, [this](const QString &text) {
        draft_->email = text;
        draft_->touch();
    });
    auto *replyRow = new QHBoxLayout;
    replyRow->addWidget(reply_);
    replyRow->addWidget(email_, 1);
    layout->addLayout(replyRow);
    layout->addWidget(emailProblem_);

    diagnostics_ =
        new QCheckBox(QStringLiteral("Include diagnostics (redacted: no device names, addresses or "
                                     "passwords)"),
                      this);
    connect(diagnostics_, &QCheckBox::clicked, this, [this](bool on) { draft_->setIncludeDiagnostics(on); });
    diagnosticsState_ = new QLabel(this);
    diagnosticsState_->setFont(Font::vtFootnote());
    diagnosticsState_->setWordWrap(true);
    layout->addWidget(diagnostics_);
    layout->addWidget(diagnosticsState_);

    auto *attachHeader = new QHBoxLayout;
    auto *attachTitle = new QLabel(QStringLiteral("Attachments"), this);
    attachTitle->setFont(Font::vtSection());
    snapshot_ = new QPushButton(QStringLiteral("Attach Window Picture"), this);
    connect(snapshot_, &QPushButton::clicked, this, [this] { draft_->attachOfferedSnapshot(); });
    auto *file = new QPushButton(QStringLiteral("Attach File…"), this);
    connect(file, &QPushButton::clicked, this, &FeedbackForm::chooseFile);
    attachHeader->addWidget(attachTitle, 1);
    attachHeader->addWidget(snapshot_);
    attachHeader->addWidget(file);
    layout->addLayout(attachHeader);
    attachmentRows_ = new QVBoxLayout;
    layout->addLayout(attachmentRows_);
    attachmentProblem_ = problemLabel(this);
    layout->addWidget(attachmentProblem_);

    secretWarning_ =
        new QLabel(QStringLiteral("Something here looks like a key or password; it will be taken "
                                  "out before the report is sent."),
                   this);
    secretWarning_->setWordWrap(true);
    vtStatusInk(secretWarning_, SystemColor::orange);
    layout->addWidget(secretWarning_);
    failure_ = problemLabel(this);
    layout->addWidget(failure_);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &FeedbackForm::closeRequested);
    send_ = new QPushButton(QStringLiteral("Send"), this);
    vtConfirmButton(send_);
    connect(send_, &QPushButton::clicked, this, [this] {
        if (draft_->phase() == FeedbackDraft::Phase::failed)
            draft_->resumeEditing();
        draft_->send(ReportOutbox::shared());
    });
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(send_);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void FeedbackForm::refresh()
{
    if (!draft_)
        return;
    FeedbackDraft &draft = *draft_;
    const ReportKind kind = draft.kind();
    const bool tried = draft.triedToSend();
    const auto hideRow = [this](QWidget *field, bool visible) { form_->setRowVisible(field, visible); };
    const std::optional<FeedbackCenter::Request> &waiting = FeedbackCenter::shared().waiting();
    const bool other = waiting && !(waiting->context == draft.context);
    waiting_->setVisible(other);
    switch_->setVisible(other);
    hideRow(severity_, hasSeverity(kind));
    hideRow(topic_, kind == ReportKind::feedback);
    hideRow(symptom_, kind == ReportKind::performance);
    hideRow(expected_, kind == ReportKind::bug);
    hideRow(steps_, kind == ReportKind::bug);
    hideRow(why_, kind == ReportKind::feature);
    showProblem(detailsProblem_, tried ? draft.detailsProblem() : std::nullopt);
    email_->setEnabled(draft.wantsReply);
    showProblem(emailProblem_, tried ? draft.emailProblem() : std::nullopt);
    diagnostics_->setChecked(draft.includeDiagnostics());
    if (!draft.includeDiagnostics())
        diagnosticsState_->clear();
    else if (draft.isCollecting())
        diagnosticsState_->setText(QStringLiteral("Collecting diagnostics…"));
    else if (const auto bundle = draft.approvedDiagnostics())
        diagnosticsState_->setText(QStringLiteral("%1 sections ready").arg(bundle->sections.size()));
    else
        diagnosticsState_->clear();
    snapshot_->setVisible(draft.offeredSnapshot.has_value());
    showProblem(attachmentProblem_, draft.attachmentProblem());
    secretWarning_->setVisible(draft.secretWarning());
    showProblem(failure_,
                draft.phase() == FeedbackDraft::Phase::failed ? std::optional(draft.failure())
                                                              : std::nullopt);
    send_->setEnabled(draft.canSend() || draft.phase() == FeedbackDraft::Phase::failed || !tried);
    refreshAttachments();
}

void FeedbackForm::refreshAttachments()
{
    while (QLayoutItem *item = attachmentRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QLocale locale;
    for (const ReportAttachment &attachment : draft_->attachments()) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(attachment.name, row), 1);
        line->addWidget(
            new QLabel(locale.formattedDataSize(attachment.data.size(), 1, QLocale::DataSizeSIFormat), row));
        auto *remove = new QPushButton(QStringLiteral("Remove"), row);
        const QUuid id = attachment.id;
        connect(remove, &QPushButton::clicked, this, [this, id] { draft_->remove(id); });
        line->addWidget(remove);
        attachmentRows_->addWidget(row);
    }
    if (draft_->preparing() > 0)
        attachmentRows_->addWidget(new QLabel(QStringLiteral("Preparing picture…"), this));
}

void FeedbackForm::chooseFile()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Attach Files"));
    for (const QString &file : files)
        draft_->addFile(file);
}
