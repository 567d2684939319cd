#include "ui/feedback/CrashReviewSheet.h"

#include "diagnostics/CrashReporter.h"
#include "diagnostics/Redactor.h"
#include "reports/DiagnosticsIdentity.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CrashReviewSheet::CrashReviewSheet(CrashReporter &crashes, QWidget *parent)
    : QDialog(parent)
    , crashes_(crashes)
{
    setWindowTitle(QStringLiteral("Crash Report"));
    SheetFit::follow(this, [this](QSizeF window) { setFixedSize(620, sheetHeight(window.height())); });
    auto *column = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Each report below is exactly what would be sent: where in the app’s code it "
                       "stopped, the app and system version, and the kind of computer. Names, "
                       "addresses and keys are already taken out."),
        this);
    vtFootnoteStyle(intro);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto *heading = new QLabel(QStringLiteral("What would be sent"), this);
    heading->setFont(QFont(heading->font().family(), -1, QFont::DemiBold));
    column->addWidget(heading);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setAccessibleName(heading->text());
    // Caption-sized, so more of each object shows at once.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(Font::vtFootnote().pixelSize());
    text_->setFont(mono);
    column->addWidget(text_, 1);
    always_ = new QCheckBox(QStringLiteral("Send crash reports automatically from now on"), this);
    column->addWidget(always_);
    auto *hint = new QLabel(QStringLiteral("You can change this in Settings › Help & Feedback."), this);
    vtFootnoteStyle(hint);
    column->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    auto *later = new QPushButton(QStringLiteral("Not Now"), this);
    later->setAutoDefault(false);
    auto *decline = new QPushButton(QStringLiteral("Don’t Send"), this);
    decline->setAutoDefault(false);
    auto *send = new QPushButton(QStringLiteral("Send"), this);
    send->setDefault(true);
    vtConfirmButton(send);
    connect(later, &QPushButton::clicked, this, &CrashReviewSheet::reject);
    connect(decline, &QPushButton::clicked, this, [this] {
        Q_EMIT declineChosen();
        accept();
    });
    connect(send, &QPushButton::clicked, this, [this] {
        Q_EMIT sendChosen(always_->isChecked(), ids_);
        accept();
    });
    buttons->addWidget(later);
    buttons->addStretch(1);
    buttons->addWidget(decline);
    buttons->addWidget(send);
    column->addLayout(buttons);
    // The waiting list and the secrets both announce through `changed`.
    connect(&crashes, &CrashReporter::changed, this, &CrashReviewSheet::rebuild);
    rebuild();
}

QString CrashReviewSheet::preview(const CrashReporter &crashes, QStringList *ids)
{
    // One redactor for all records, as a send uses one for its batch: numbered replacements
    // count across the whole preview.
    const Redactor redactor(crashes.secrets());
    const QString installID = DiagnosticsIdentity::stored().value_or(QStringLiteral("(made on sending)"));
    QStringList parts;
    for (const CrashRecord &record : crashes.awaitingAnswer()) {
        parts.append(QString::fromUtf8(
                         QJsonDocument(record.payload(redactor, installID)).toJson(QJsonDocument::Indented))
                         .trimmed());
        if (ids)
            ids->append(record.id);
    }
    return parts.join(QStringLiteral("\n\n"));
}

void CrashReviewSheet::rebuild()
{
    ids_.clear();
    text_->setPlainText(preview(crashes_, &ids_));
}

QString CrashReviewSheet::previewText() const
{
    return text_->toPlainText();
}

void CrashReviewSheet::reject()
{
    // Escape and "Not Now" alike: nothing changes, the notice hides.
    Q_EMIT laterChosen();
    QDialog::reject();
}

int CrashReviewSheet::sheetHeight(double windowHeight)
{
    return int(std::clamp(windowHeight - 80, 360.0, 600.0));
}

#include "moc_CrashReviewSheet.cpp"
