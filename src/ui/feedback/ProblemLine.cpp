#include "ui/feedback/ProblemLine.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/VTColor.h"

#include <QHBoxLayout>
#include <QLabel>

ProblemLine::ProblemLine(QWidget *parent, const QString &symbol)
    : QWidget(parent)
    , symbol_(new QLabel(this))
    , text_(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The symbol takes the text's ink, not the raw status colour, so both read alike.
    vtSymbolPixmap(symbol_, symbol, 12, ThemedColor::ink(VTColor::warning));
    row->addWidget(symbol_, 0, Qt::AlignTop);
    text_->setFont(Font::vtFootnote());
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    vtStatusInk(text_, VTColor::warning);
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
