#include "ui/feedback/ProblemLine.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>

ProblemLine::ProblemLine(QWidget *parent)
    : QWidget(parent)
    , text_(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.circle.fill"), 12, SystemColor::orange, this), 0,
        Qt::AlignTop);
    text_->setFont(Font::vtFootnote());
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    vtStatusInk(text_, SystemColor::orange);
    row->addWidget(text_, 1);
    hide();
}

void ProblemLine::setProblem(const std::optional<QString> &problem)
{
    text_->setText(problem.value_or(QString()));
    setVisible(problem.has_value());
}

QString ProblemLine::text() const
{
    return isVisibleTo(parentWidget()) ? text_->text() : QString();
}

#include "moc_ProblemLine.cpp"
