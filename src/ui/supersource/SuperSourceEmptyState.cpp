/*
 * Stacks a symbol, a title and a wrapped description above a trailing stretch, and addAction
 * counts on that stretch being last when it places its button.
 */
#include "ui/supersource/SuperSourceEmptyState.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SuperSourceEmptyState::SuperSourceEmptyState(const QString &symbol, const QString &title, QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel(title))
    , description_(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(8);
    // From the top: the pane around it may be far taller than what shows of it.
    column->addWidget(new SymbolView(symbol, 36, SystemColor::secondaryLabel), 0, Qt::AlignHCenter);
    title_->setFont(Font::vtTitle());
    // Plain text, so markup in a title shows as typed.
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    description_->setTextFormat(Qt::PlainText);
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    vtFootnoteStyle(description_);
    column->addWidget(description_);
    column->addStretch(1);
}

void SuperSourceEmptyState::setDescription(const QString &text)
{
    description_->setText(text);
}

QPushButton *SuperSourceEmptyState::addAction(const QString &title)
{
    auto *button = new QPushButton(vtLiteralMnemonics(title));
    // Inside a dialog a push button would otherwise be able to answer Return.
    button->setAutoDefault(false);
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The stretch is the last item, so count() - 1 lands just under the description: with four
    // items the button takes index 3 and the stretch moves to 4.
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
    return button;
}

#include "moc_SuperSourceEmptyState.cpp"
