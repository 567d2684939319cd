#include "ui/feedback/CrashNotice.h"

#include "diagnostics/CrashReporter.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTForeground.h"
#include "ui/feedback/CrashReviewSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

CrashNotice::CrashNotice(CrashReporter &crashes, QWidget *parent)
    : QWidget(parent)
    , crashes_(crashes)
{
    // Across the whole foot of the list, however the list places it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    outer->addWidget(line);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    auto *messageRow = new QHBoxLayout;
    messageRow->setSpacing(8);
    auto *symbol =
        new SymbolView(QStringLiteral("exclamationmark.triangle"), 12, SystemColor::secondaryLabel, this);
    // A point lower than the text's top, so the mark sits on the first line's letters.
    auto *symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, 1, 0, 0);
    symbolColumn->addWidget(symbol);
    symbolColumn->addStretch(1);
    messageRow->addLayout(symbolColumn);
    message_ = new QLabel(this);
    message_->setFont(Font::vtFootnote());
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vtForeground(message_, SystemColor::secondaryLabel);
    // Always two lines high, and never more, so the strip does not jump as its message changes.
    message_->setFixedHeight(QFontMetrics(message_->font()).lineSpacing() * 2);
    messageRow->addWidget(message_, 1);
    column->addLayout(messageRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto *decline = new QPushButton(QStringLiteral("Don’t Send"), this);
    decline->setFlat(true);
    auto *reviewButton = new QPushButton(QStringLiteral("Review…"), this);
    auto *send = new QPushButton(QStringLiteral("Send"), this);
    send->setObjectName(QStringLiteral("crashSend"));
    for (QPushButton *button : {decline, reviewButton, send}) {
        button->setFont(Font::vtFootnote());
        buttons->addWidget(button);
    }
    // Sending is the answer the strip hopes for: the one filled button.
    vtGlassButtonStyle(send, true);
    column->addLayout(buttons);
    outer->addLayout(column);
    connect(decline, &QPushButton::clicked, this, [this] { crashes_.declinePending(); });
    connect(reviewButton, &QPushButton::clicked, this, &CrashNotice::review);
    connect(send, &QPushButton::clicked, this, [this] { crashes_.sendPending(); });
    connect(&crashes, &CrashReporter::changed, this, &CrashNotice::refresh);
    refresh();
}

CrashReviewSheet *CrashNotice::reviewSheet() const
{
    return sheet_;
}

QString CrashNotice::messageFor(const CrashReporter &crashes)
{
    const QList<CrashRecord> &waiting = crashes.awaitingAnswer();
    const bool allHangs = !waiting.isEmpty() && std::ranges::all_of(waiting, [](const CrashRecord &record) {
        return record.kind == CrashRecord::Kind::hang;
    });
    // A hang did not quit the application.
    return allHangs ? QStringLiteral("Vantrel stopped responding. Send a crash report to help fix it?")
                    : QStringLiteral("Vantrel quit unexpectedly. Send a crash report to help fix it?");
}

QString CrashNotice::message() const
{
    return message_->text();
}

void CrashNotice::refresh()
{
    const bool shown = !crashes_.awaitingAnswer().isEmpty() && !hidden_;
    // A send that could not go is said on the strip that asked for it, in place of the question.
    message_->setText(crashes_.sendFailure().value_or(messageFor(crashes_)));
    setVisible(shown);
    // The sheet hangs on the strip: when nothing waits any more it goes with it.
    if (!shown && sheet_)
        sheet_->done(QDialog::Rejected);
}

void CrashNotice::review()
{
    if (sheet_)
        return;
    sheet_ = new CrashReviewSheet(crashes_, window());
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet_, &CrashReviewSheet::sendChosen, this, [this](bool always, const QStringList &ids) {
        if (always)
            crashes_.setMode(CrashReportingMode::always);
        crashes_.sendPending(ids);
    });
    connect(sheet_, &CrashReviewSheet::declineChosen, this, [this] { crashes_.declinePending(); });
    connect(sheet_, &CrashReviewSheet::laterChosen, this, [this] {
        hidden_ = true;
        refresh();
    });
    sheet_->setWindowModality(Qt::WindowModal);
    sheet_->open();
}

void CrashNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

#include "moc_CrashNotice.cpp"
