#include "app/PaneForm.h"

#include "app/SecondaryText.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SettingsGroup.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PaneForm::PaneForm(QWidget *parent)
    : QWidget(parent)
{
    rows_ = new QVBoxLayout(SettingsGroup::frame(this));
    rows_->setContentsMargins(14, 12, 14, 12);
    rows_->setSpacing(14);
}

QLabel *PaneForm::addRow(QWidget *control, const QString &explanation)
{
    auto *row = new QVBoxLayout;
    row->setSpacing(4);
    row->addWidget(control);
    QLabel *label = nullptr;
    if (!explanation.isEmpty()) {
        label = explanationLabel(explanation);
        row->addWidget(label);
    }
    rows_->addLayout(row);
    return label;
}

QLabel *PaneForm::explanationLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Font::vtFootnote());
    secondaryText(label);
    return label;
}

QWidget *PaneForm::labelled(const QString &label, QWidget *control)
{
    auto *row = new SettingRow(label, std::nullopt, std::nullopt, control, this);
    row->titleLabel()->setBuddy(control);
    control->setAccessibleName(label);
    return row;
}

void PaneForm::addSectionBreak()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    rows_->addWidget(line);
}

#include "moc_PaneForm.cpp"
