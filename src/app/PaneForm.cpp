#include "app/PaneForm.h"

#include "ui/design/Font.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PaneForm::PaneForm(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 0, 20, 16);
    auto *group = new QFrame(this);
    group->setObjectName(QStringLiteral("paneGroup"));
    group->setFrameShape(QFrame::StyledPanel);
    rows_ = new QVBoxLayout(group);
    rows_->setContentsMargins(14, 12, 14, 12);
    rows_->setSpacing(14);
    outer->addWidget(group);
    outer->addStretch();
}

QLabel *PaneForm::addRow(QWidget *control, const QString &explanation)
{
    auto *row = new QVBoxLayout;
    row->setSpacing(4);
    row->addWidget(control);
    QLabel *label = nullptr;
    if (!explanation.isEmpty()) {
        label = new QLabel(explanation, this);
        label->setWordWrap(true);
        label->setFont(Font::vtFootnote());
        label->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(label);
    }
    rows_->addLayout(row);
    return label;
}

QWidget *PaneForm::labelled(const QString &label, QWidget *control)
{
    auto *holder = new QWidget(this);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(label, holder);
    text->setBuddy(control);
    layout->addWidget(text);
    layout->addStretch();
    control->setParent(holder);
    layout->addWidget(control);
    control->setAccessibleName(label);
    return holder;
}

void PaneForm::addSectionBreak()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    rows_->addWidget(line);
}
