#include "ui/feedback/HelpFeedbackPane.h"

#include "diagnostics/CrashReporter.h"
#include "diagnostics/CrashStore.h"
#include "reports/DiagnosticsIdentity.h"
#include "reports/ReportOutbox.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SettingsGroup.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/feedback/FeedbackMenuItems.h"
#include "ui/feedback/OutboxRow.h"
#include "ui/feedback/ReportProblemButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int crashesListed = 5;

QLabel *paneHeader(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Font::vtSection());
    return label;
}

QLabel *paneFootnote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    vtFootnoteStyle(label);
    label->setWordWrap(true);
    return label;
}

QString crashState(const CrashRecord &record)
{
    switch (record.state) {
    case CrashRecord::State::pending:
        return QStringLiteral("not sent yet");
    case CrashRecord::State::sent:
        return record.serverID ? QStringLiteral("sent (") + *record.serverID + u')' : QStringLiteral("sent");
    case CrashRecord::State::declined:
        return QStringLiteral("kept here");
    }
    return {};
}

QWidget *crashRow(const QStringList &shown, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(shown.value(0), row);
    title->setFont(Font::vtSupport());
    title->setTextFormat(Qt::PlainText);
    auto *state = new QLabel(shown.value(1), row);
    vtFootnoteStyle(state);
    // One short line beside the stretching title: a label that ignores its width would get none.
    state->setWordWrap(false);
    state->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    line->addWidget(title, 1);
    line->addWidget(state);
    return row;
}

} // namespace

HelpFeedbackPane::HelpFeedbackPane(CrashReporter &crashes, QWidget *parent)
    : QWidget(parent)
    , crashes_(crashes)
    , outboxEmpty_(paneFootnote(QStringLiteral("Nothing sent yet. Reports you send appear here with the id "
                                               "they were received under."),
                                this))
    , outboxRows_(new QVBoxLayout)
    , crashesEmpty_(paneFootnote(QStringLiteral("No crashes recorded."), this))
    , crashRows_(new QVBoxLayout)
    , diagnosticsID_(DiagnosticsIdentity::stored())
{
    auto *column = new QVBoxLayout(SettingsGroup::frame(this));
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    column->addWidget(reportButtons());
    column->addWidget(paneFootnote(
        QStringLiteral("Each report is reviewed by you before it goes: you see exactly what is attached."),
        this));

    column->addWidget(paneHeader(QStringLiteral("Sent and waiting"), this));
    column->addWidget(outboxEmpty_);
    column->addLayout(outboxRows_.layout());

    column->addWidget(paneHeader(QStringLiteral("Crash reports"), this));
    auto *modeRow = new QHBoxLayout;
    auto *modeLabel = new QLabel(QStringLiteral("When Vantrel quits unexpectedly"), this);
    mode_ = new QComboBox(this);
    for (const CrashReportingMode mode :
         {CrashReportingMode::ask, CrashReportingMode::always, CrashReportingMode::never})
        mode_->addItem(CrashReportingModes::title(mode));
    mode_->setAccessibleName(modeLabel->text());
    modeLabel->setBuddy(mode_);
    modeRow->addWidget(modeLabel);
    modeRow->addWidget(mode_, 1);
    column->addLayout(modeRow);
    column->addWidget(paneFootnote(
        QStringLiteral("A crash report says where in the app’s code it stopped, the app and system "
                       "version and the kind of computer — never names, addresses or anything you "
                       "made. Kept on this computer for 30 days either way."),
        this));
    column->addWidget(crashesEmpty_);
    column->addLayout(crashRows_.layout());
    crashAnswers_ = new QWidget(this);
    auto *answers = new QHBoxLayout(crashAnswers_);
    answers->setContentsMargins(0, 0, 0, 0);
    sendCrashes_ = new QPushButton(crashAnswers_);
    vtConfirmButton(sendCrashes_);
    declineCrashes_ = new QPushButton(QStringLiteral("Don’t Send"), crashAnswers_);
    answers->addWidget(sendCrashes_);
    answers->addWidget(declineCrashes_);
    answers->addStretch(1);
    column->addWidget(crashAnswers_);
    // A send that could not go is said here, under the button that asked for it.
    crashSendFailureRow_ = new QWidget(this);
    auto *failureLine = new QHBoxLayout(crashSendFailureRow_);
    failureLine->setContentsMargins(0, 0, 0, 0);
    failureLine->setSpacing(6);
    failureLine->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 12, VTColor::warning,
                                          crashSendFailureRow_),
                           0, Qt::AlignTop);
    crashSendFailure_ = paneFootnote(QString(), crashSendFailureRow_);
    vtStatusInk(crashSendFailure_, VTColor::warning);
    failureLine->addWidget(crashSendFailure_, 1);
    column->addWidget(crashSendFailureRow_);

    column->addWidget(paneHeader(QStringLiteral("Diagnostics id"), this));
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(QStringLiteral("This install"), this));
    idValue_ = new QLabel(this);
    idValue_->setFont(Font::vtNumeric());
    idValue_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    idRow->addStretch(1);
    idRow->addWidget(idValue_);
    column->addLayout(idRow);
    column->addWidget(
        paneFootnote(QStringLiteral("A random id, made the first time a report with diagnostics or a crash "
                                    "report is sent, so one install’s reports can be counted once. It isn’t "
                                    "the id usage statistics use."),
                     this));
    reset_ = new QPushButton(QStringLiteral("Reset Diagnostics Id…"), this);
    vtDestructiveButton(reset_);
    connect(reset_, &QPushButton::clicked, this, &HelpFeedbackPane::confirmReset);
    column->addWidget(reset_, 0, Qt::AlignLeft);

    connect(mode_, &QComboBox::activated, this,
            [this](int index) { crashes_.setMode(CrashReportingMode(index)); });
    connect(sendCrashes_, &QPushButton::clicked, &crashes_, [this] { crashes_.sendPending(); });
    connect(declineCrashes_, &QPushButton::clicked, &crashes_, [this] { crashes_.declinePending(); });
    // The crash store announces nothing: it is read again at every change of the reporter.
    connect(&crashes_, &CrashReporter::changed, this, &HelpFeedbackPane::refreshCrashes);
    connect(&crashes_, &CrashReporter::batchSent, this, &HelpFeedbackPane::refreshCrashes);
    connect(&ReportOutbox::shared(), &ReportOutbox::itemsChanged, this, &HelpFeedbackPane::refreshOutbox);
    refreshOutbox();
    refreshCrashes();
    refreshIdentifier();
}

QWidget *HelpFeedbackPane::reportButtons()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    ReportContext settings;
    settings.source = ReportSource::settings;
    for (const ReportKind kind : reportKindNames.allCases()) {
        auto *button = new ReportProblemButton(kind, settings, FeedbackMenuItems::title(kind),
                                               ReportProblemButton::Style::button, true, box);
        grid->addWidget(button, int(kind) / 2, int(kind) % 2, Qt::AlignLeft);
    }
    grid->setColumnStretch(2, 1);
    return box;
}

void HelpFeedbackPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshCrashes();
}

void HelpFeedbackPane::refreshOutbox()
{
    const QList<OutboxItem> items = ReportOutbox::shared().items();
    outboxEmpty_->setVisible(items.isEmpty());
    QList<KeyedRows<OutboxItem>::Item> rows;
    for (const OutboxItem &item : items)
        rows.append(
            {item.id, item, [this, item] { return new OutboxRow(item, ReportOutbox::shared(), this); }});
    outboxRows_.show(rows);
}

void HelpFeedbackPane::refreshCrashes()
{
    const CrashReporter &crashes = crashes_;
    mode_->setCurrentIndex(int(crashes.mode()));
    const QList<CrashRecord> records = crashes.store().all();
    crashesEmpty_->setVisible(records.isEmpty());
    QList<KeyedRows<QStringList>::Item> rows;
    for (const CrashRecord &record : records.mid(0, crashesListed)) {
        const QStringList shown{record.title(), crashState(record)};
        rows.append({record.id, shown, [this, shown] { return crashRow(shown, this); }});
    }
    crashRows_.show(rows);
    const qsizetype waiting = crashes.awaitingAnswer().size();
    crashAnswers_->setVisible(!records.isEmpty() && waiting > 0);
    sendCrashes_->setText(QStringLiteral("Send %1 Crash Report%2").arg(waiting).arg(waiting == 1 ? "" : "s"));
    const std::optional<QString> &failure = crashes.sendFailure();
    crashSendFailure_->setText(failure.value_or(QString()));
    crashSendFailureRow_->setVisible(failure.has_value() && !records.isEmpty());
}

void HelpFeedbackPane::refreshIdentifier()
{
    idValue_->setText(diagnosticsID_.value_or(QStringLiteral("not made yet")));
    reset_->setEnabled(diagnosticsID_.has_value());
}

void HelpFeedbackPane::confirmReset()
{
    // Opened, not run in a loop of its own: the settings window may close the pane meanwhile.
    // The question in the alert itself, not only in a title bar the sheet may not show.
    auto *ask = new QMessageBox(QMessageBox::Warning, QStringLiteral("Reset the diagnostics id?"),
                                QStringLiteral("Reset the diagnostics id?"), QMessageBox::NoButton, this);
    ask->setInformativeText(
        QStringLiteral("Reports sent from now on will look like they came from a new install."));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = ask->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    ask->addButton(QMessageBox::Cancel);
    ask->setDefaultButton(QMessageBox::Cancel);
    connect(ask, &QMessageBox::finished, this,
            [this, ask, confirm] { resetIdentifier(ask->clickedButton() == confirm); });
    ask->open();
}

void HelpFeedbackPane::resetIdentifier(bool confirmed)
{
    if (!confirmed)
        return;
    DiagnosticsIdentity::reset();
    diagnosticsID_.reset();
    refreshIdentifier();
}

#include "moc_HelpFeedbackPane.cpp"
