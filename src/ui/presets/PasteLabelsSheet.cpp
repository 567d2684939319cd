#include "ui/presets/PasteLabelsSheet.h"

#include "core/TextRules.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTSegment.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasteLabelsSheet::PasteLabelsSheet(LabelImport::IndexOf indexOf,
                                   std::function<void(const ParsedLabels &)> onApply, QWidget *window)
    : QDialog(window)
    , indexOf_(std::move(indexOf))
    , onApply_(std::move(onApply))
    , targets_(new VTSegment(
          tr("Apply to"), VTSegment::titled({tr("Sources"), tr("Destinations"), tr("Both columns")}), this))
{
    setObjectName(QStringLiteral("pasteLabelsSheet"));
    setWindowTitle(tr("Paste Labels"));
    setFixedSize(540, 480);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    auto *title = new QLabel(tr("Paste Labels"), this);
    title->setFont(Font::vtTitle());
    column->addWidget(title);

    auto *pickerLine = new QHBoxLayout;
    pickerLine->addWidget(new QLabel(tr("Apply to"), this));
    // The segments stand in the order of the targets.
    targets_->setCurrent(int(target_));
    pickerLine->addWidget(targets_);
    pickerLine->addStretch(1);
    connect(targets_, &VTSegment::picked, this, [this](int id) { setTarget(DelimitedTarget(id)); });
    column->addLayout(pickerLine);

    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    hint_->setFont(Font::vtFootnote());
    vtForeground(hint_, SystemColor::secondaryLabel);
    column->addWidget(hint_);

    // The editor lies on a rounded card of the design system instead of the platform's frame.
    auto *well = new QWidget(this);
    vtCard(well, 12);
    well->setMinimumHeight(220);
    auto *wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(8, 8, 8, 8);
    text_ = new QPlainTextEdit(well);
    text_->setFrameShape(QFrame::NoFrame);
    QPalette clear = text_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    text_->setPalette(clear);
    wellLayout->addWidget(text_);
    text_->setObjectName(QStringLiteral("pasteText"));
    text_->setAccessibleName(tr("Labels"));
    QFont mono = Font::vtBody();
    mono.setFamily(DesignFonts::monospacedFamily());
    text_->setFont(mono);
    text_->setTabChangesFocus(false);
    connect(text_, &QPlainTextEdit::textChanged, this, &PasteLabelsSheet::refresh);
    column->addWidget(well, 1);

    auto *bottom = new QHBoxLayout;
    auto *paste =
        new QPushButton(SymbolIcon::icon(QStringLiteral("clipboard")), tr("Paste from Clipboard"), this);
    paste->setAutoDefault(false);
    connect(paste, &QPushButton::clicked, this, &PasteLabelsSheet::pasteFromClipboard);
    count_ = new QLabel(this);
    count_->setFont(Font::vtFootnote());
    vtForeground(count_, SystemColor::secondaryLabel);
    bottom->addWidget(paste);
    bottom->addStretch(1);
    bottom->addWidget(count_);
    column->addLayout(bottom);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    apply_ = buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole);
    apply_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasteLabelsSheet::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    refresh();
}

int PasteLabelsSheet::rowCount(const QString &text)
{
    // Lines as the import cuts them: what the count says is what Apply reads.
    int rows = 0;
    eachTextLine(text, [&](QStringView line) {
        if (!trimSpacesAndTabs(line).isEmpty())
            ++rows;
    });
    return rows;
}

QString PasteLabelsSheet::hint(DelimitedTarget target)
{
    if (target == DelimitedTarget::both)
        return QStringLiteral(
            "Two columns per line: source⇥destination. Or three: number⇥source⇥destination. Tab- "
            "or comma-separated — paste straight from Excel/Numbers/Sheets.");
    return QStringLiteral("One name per line, or number⇥name per line. Tab- or comma-separated.");
}

void PasteLabelsSheet::setTarget(DelimitedTarget target)
{
    target_ = target;
    targets_->setCurrent(int(target));
    refresh();
}

void PasteLabelsSheet::pasteFromClipboard()
{
    // Any plain text the clipboard holds, an empty one too, replaces the editor's whole text; a
    // clipboard without text leaves it as it was.
    const QMimeData *held = QApplication::clipboard()->mimeData();
    if (held && held->hasText())
        text_->setPlainText(held->text());
}

void PasteLabelsSheet::apply()
{
    if (text_->toPlainText().trimmed().isEmpty())
        return;
    const ParsedLabels parsed = LabelImport::parseDelimited(text_->toPlainText(), target_, indexOf_);
    accept();
    if (onApply_)
        onApply_(parsed);
}

void PasteLabelsSheet::refresh()
{
    hint_->setText(hint(target_));
    const QString text = text_->toPlainText();
    count_->setText(QStringLiteral("%1 rows").arg(rowCount(text)));
    apply_->setEnabled(!text.trimmed().isEmpty());
}

#include "moc_PasteLabelsSheet.cpp"
