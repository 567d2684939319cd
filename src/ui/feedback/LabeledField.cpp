#include "ui/feedback/LabeledField.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/feedback/ProblemLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LabeledField::LabeledField(const QString &label, bool optional, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel(label, this))
    , content_(content)
    , problem_(new ProblemLine(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    title_->setFont(Font::vtBodyEmphasis());
    title_->setTextFormat(Qt::PlainText);
    titleRow->addWidget(title_);
    if (optional) {
        auto *mark = new QLabel(QStringLiteral("optional"), this);
        vtFootnoteStyle(mark);
        titleRow->addWidget(mark);
    }
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    content->setParent(this);
    column->addWidget(content);
    column->addWidget(problem_);
}

void LabeledField::setLabel(const QString &label)
{
    title_->setText(label);
}

void LabeledField::setProblem(const std::optional<QString> &problem)
{
    problem_->setProblem(problem);
}

#include "moc_LabeledField.cpp"
