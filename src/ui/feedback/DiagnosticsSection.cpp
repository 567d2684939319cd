#include "ui/feedback/DiagnosticsSection.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolView.h"
#include "ui/feedback/AttachmentsSection.h"
#include "ui/feedback/FeedbackDraft.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DiagnosticsSection::DiagnosticsSection(FeedbackDraft &draft, QWidget *parent)
    : QWidget(parent)
    , draft_(&draft)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    include_ = new QCheckBox(QStringLiteral("Include diagnostics"), this);
    connect(include_, &QCheckBox::clicked, this, [this](bool on) { draft_->setIncludeDiagnostics(on); });
    column->addWidget(include_);
    description_ = new QLabel(this);
    vtFootnoteStyle(description_);
    description_->setWordWrap(true);
    column->addWidget(description_);

    status_ = new QWidget(this);
    auto *row = new QHBoxLayout(status_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    spinner_ = new Spinner(14, status_);
    check_ = new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, SystemColor::green, status_);
    summary_ = new QLabel(status_);
    vtFootnoteStyle(summary_);
    // One short line beside the stretch: a label that ignores its width would be squeezed to nothing.
    summary_->setWordWrap(false);
    summary_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    review_ = new QPushButton(QStringLiteral("Review What’s Sent…"), status_);
    connect(review_, &QPushButton::clicked, this, &DiagnosticsSection::reviewRequested);
    row->addWidget(spinner_);
    row->addWidget(check_);
    row->addWidget(summary_);
    row->addStretch(1);
    row->addSpacing(8);
    row->addWidget(review_);
    column->addWidget(status_);

    auto *always = new QLabel(QStringLiteral("Always sent: the app version and the system version."), this);
    vtFootnoteStyle(always);
    column->addWidget(always);
    refresh();
}

QString DiagnosticsSection::summaryText(const FeedbackDraft &draft)
{
    const auto &sent = draft.sentDiagnostics();
    if (!sent)
        return {};
    return QStringLiteral("%1 sections, %2")
        .arg(sent->bundle.sections.size())
        .arg(AttachmentsSection::sizeText(sent->data.size()));
}

void DiagnosticsSection::refresh()
{
    if (!draft_)
        return;
    const FeedbackDraft &draft = *draft_;
    include_->setChecked(draft.includeDiagnostics());
    description_->setText(
        draft.kind() == ReportKind::performance
            ? QStringLiteral(
                  "App and system details, how responsive the app is right now, CPU and memory, device "
                  "states and the recent log.")
            : QStringLiteral(
                  "App and system details, the state of each device, recent errors and the recent log — "
                  "with every name, address, key and file name taken out."));
    status_->setVisible(draft.includeDiagnostics());
    // The size comes from the worker; until it is known the row still reads as gathering.
    const bool ready = !draft.isCollecting() && draft.diagnostics() && draft.sentDiagnostics();
    spinner_->setVisible(!ready);
    check_->setVisible(ready);
    summary_->setText(ready ? summaryText(draft) : QStringLiteral("Gathering…"));
    review_->setEnabled(draft.diagnostics().has_value());
}

#include "moc_DiagnosticsSection.cpp"
