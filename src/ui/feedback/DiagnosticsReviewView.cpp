#include "ui/feedback/DiagnosticsReviewView.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"
#include "ui/design/Spinner.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTScrollContent.h"
#include "ui/feedback/AttachmentsSection.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/PlainTextBlock.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Text as it is sent: long runs without spaces wrap too, so nothing is hidden past the edge.
PlainTextBlock *sentText(QWidget *parent)
{
    auto *block = new PlainTextBlock(parent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(Font::vtFootnote().pixelSize());
    block->setFont(font);
    return block;
}

const QStringList fieldOrder = {"summary", "description", "expected", "steps", "why"};
} // namespace

DiagnosticsReviewView::DiagnosticsReviewView(FeedbackDraft &draft, QWidget *parent)
    : QDialog(parent)
    , draft_(&draft)
{
    setWindowTitle(QStringLiteral("Diagnostics"));
    SheetFit::follow(this, [this](QSizeF window) { setFixedSize(620, heightFor(int(window.height()))); });
    auto *column = new QVBoxLayout(this);
    pages_ = new QStackedLayout;

    auto *gathering = new QWidget(this);
    auto *gatherColumn = new QVBoxLayout(gathering);
    gatherColumn->addStretch(1);
    gatherColumn->addWidget(new Spinner(24, gathering), 0, Qt::AlignHCenter);
    auto *gatherText = new QLabel(QStringLiteral("Gathering diagnostics…"), gathering);
    vtFootnoteStyle(gatherText);
    gatherColumn->addWidget(gatherText, 0, Qt::AlignHCenter);
    gatherColumn->addStretch(1);
    pages_->addWidget(gathering);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sections' wrapped purposes take the lines their width gives them, so that the list ends
    // with its closing note rather than a blank stretch below it.
    list_ = new VTScrollContent;
    auto *listColumn = new QVBoxLayout(list_);
    listColumn->setSpacing(10);
    auto *intro =
        wrapped(QStringLiteral("This is everything the diagnostics contain, as it will be sent. Names, "
                               "addresses, keys, file names and passwords have already been taken out. "
                               "Untick anything you’d rather not send."),
                list_);
    vtFootnoteStyle(intro);
    listColumn->addWidget(intro);
    auto *reportTitle = new QLabel(QStringLiteral("The report itself"), list_);
    reportTitle->setFont(Font::vtBodyEmphasis());
    listColumn->addWidget(reportTitle);
    report_ = sentText(list_);
    listColumn->addWidget(report_);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(12);
    listColumn->addLayout(rows_);
    auto *closing =
        wrapped(QStringLiteral("Never included: passwords, this computer’s name, device names and "
                               "addresses as you typed them, clip, file and folder names, and any "
                               "picture, sound or recording."),
                list_);
    vtFootnoteStyle(closing);
    listColumn->addWidget(closing);
    listColumn->addStretch(1);
    scroll->setWidget(list_);
    pages_->addWidget(scroll);
    column->addLayout(pages_, 1);

    auto *buttons = new QHBoxLayout;
    copy_ = new QPushButton(QStringLiteral("Copy as Text"), this);
    copy_->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, [this] {
        if (!draft_ || !draft_->sentDiagnostics())
            return;
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(copiedText());
    });
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    vtConfirmButton(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(copy_);
    buttons->addStretch(1);
    buttons->addWidget(done);
    column->addLayout(buttons);

    connect(&draft, &FeedbackDraft::changed, this, &DiagnosticsReviewView::follow);
    connect(&draft, &FeedbackDraft::sentDiagnosticsChanged, this, &DiagnosticsReviewView::follow);
    follow();
}

int DiagnosticsReviewView::heightFor(int windowHeight)
{
    return std::clamp(windowHeight - 80, 380, 720);
}

QString DiagnosticsReviewView::countText(const DiagnosticSection &section)
{
    const qsizetype items = section.items ? section.items->size() : 0;
    const qsizetype entries = section.entries ? section.entries->size() : 0;
    if (section.note && items + entries == 0)
        return *section.note;
    if (section.entries)
        return QString::number(entries) +
            (entries == 1 ? QStringLiteral(" log entry") : QStringLiteral(" log entries"));
    return QString::number(items) + (items == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

QString DiagnosticsReviewView::copiedText() const
{
    return draft_ && draft_->sentDiagnostics() ? draft_->sentDiagnostics()->bundle.text() : QString();
}

QString DiagnosticsReviewView::reportText() const
{
    return report_->text();
}

void DiagnosticsReviewView::follow()
{
    if (!draft_)
        return;
    const auto &collected = draft_->diagnostics();
    pages_->setCurrentIndex(collected ? 1 : 0);
    copy_->setEnabled(collected && draft_->sentDiagnostics());
    QString identity;
    if (collected) {
        identity = collected->generatedAt.toString(Qt::ISODateWithMs);
        for (const DiagnosticSection &section : collected->sections)
            identity += section.id;
    }
    if (identity != builtFrom_) {
        builtFrom_ = identity;
        rebuild();
    }
    refreshRows();
}

void DiagnosticsReviewView::rebuild()
{
    rowsShown_.clear();
    while (QLayoutItem *item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The typed fields as the redactor leaves them, and each attachment's name, type and size.
    QStringList lines;
    const QJsonObject fields = draft_->sentFields();
    for (const QString &key : fieldOrder) {
        if (fields.contains(key))
            lines.append(key + QStringLiteral(": ") + fields.value(key).toString());
    }
    for (const ReportAttachment &attachment : draft_->attachments())
        lines.append(QStringLiteral("attachment: ") + attachment.name + QStringLiteral(" (") +
                     attachment.mime + QStringLiteral(", ") +
                     AttachmentsSection::sizeText(attachment.data.size()) + u')');
    report_->setText(lines.join(u'\n'));
    if (!draft_->diagnostics())
        return;
    for (const DiagnosticSection &section : draft_->diagnostics()->sections)
        addRow(section);
}

std::optional<DiagnosticSection> DiagnosticsReviewView::shownSection(const QString &id) const
{
    // An included section reads as it is sent (trimmed, with its note); an excluded one as it
    // was collected.
    if (!draft_->excludedSections.contains(id) && draft_->sentDiagnostics()) {
        for (const DiagnosticSection &section : draft_->sentDiagnostics()->bundle.sections)
            if (section.id == id)
                return section;
    }
    for (const DiagnosticSection &section : draft_->diagnostics()->sections)
        if (section.id == id)
            return section;
    return std::nullopt;
}

void DiagnosticsReviewView::addRow(const DiagnosticSection &section)
{
    auto *body = new QWidget(list_);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *include = new QCheckBox(vtLiteralMnemonics(section.title), body);
    include->setFont(Font::vtBodyEmphasis());
    column->addWidget(include);
    if (!section.purpose.isEmpty()) {
        auto *purpose = wrapped(section.purpose, body);
        vtFootnoteStyle(purpose);
        column->addWidget(purpose);
    }
    auto *count = new QLabel(body);
    count->setObjectName(QStringLiteral("count"));
    count->setFont(Font::vtNumeric());
    vtForeground(count, SystemColor::secondaryLabel);
    column->addWidget(count);
    auto *disclose = new QPushButton(QStringLiteral("Show what’s sent"), body);
    disclose->setFlat(true);
    disclose->setFont(Font::vtFootnote());
    disclose->setCheckable(true);
    disclose->setAutoDefault(false);
    column->addWidget(disclose, 0, Qt::AlignLeft);
    rows_->addWidget(body);
    const QString id = section.id;
    rowsShown_.append({id, include, disclose, nullptr, body});
    connect(include, &QCheckBox::clicked, this, [this, id](bool on) {
        if (draft_)
            draft_->setSectionIncluded(id, on);
    });
    connect(disclose, &QPushButton::toggled, this, [this, id](bool open) {
        for (Row &row : rowsShown_) {
            if (row.id != id)
                continue;
            row.disclose->setText(open ? QStringLiteral("Hide what’s sent")
                                       : QStringLiteral("Show what’s sent"));
            if (open && !row.text) {
                // Made only when opened: a long log costs nothing until the operator looks.
                row.text = sentText(row.body);
                row.body->layout()->addWidget(row.text);
            }
            if (row.text)
                row.text->setVisible(open);
        }
        refreshRows();
    });
}

void DiagnosticsReviewView::refreshRows()
{
    if (!draft_ || !draft_->diagnostics())
        return;
    for (Row &row : rowsShown_) {
        const bool included = !draft_->excludedSections.contains(row.id);
        row.include->setChecked(included);
        const auto section = shownSection(row.id);
        if (!section)
            continue;
        row.body->findChild<QLabel *>(QStringLiteral("count"))->setText(countText(*section));
        if (row.text && row.text->isVisibleTo(row.body)) {
            row.text->setText(DiagnosticsBundle{1, QDateTime::currentDateTimeUtc(), {*section}}.text());
            auto *fade = new QGraphicsOpacityEffect(row.text);
            fade->setOpacity(included ? 1.0 : 0.45);
            row.text->setGraphicsEffect(fade);
        }
    }
}

#include "moc_DiagnosticsReviewView.cpp"
