#include "ui/editor/FormSection.h"

#include "ui/design/Font.h"
#include "ui/design/WrapLabel.h"
#include "ui/editor/EditorWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    return new WrapLabel(text, parent);
}

} // namespace

FormSection::FormSection(const QString &header, QWidget *parent)
    : QWidget(parent)
    , headerRow_(new QWidget(this))
    , header_(plainLabel(header, headerRow_))
    , card_(new QWidget(this))
    , rows_(new QVBoxLayout(card_))
    , footer_(plainLabel({}, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto *headerLayout = new QHBoxLayout(headerRow_);
    headerLayout->setContentsMargins(8, 0, 8, 0);
    headerLayout->addWidget(header_, 1);
    header_->setFont(Font::vtSection());
    headerRow_->setVisible(!header.isEmpty());
    outer->addWidget(headerRow_);

    card_->setObjectName(QStringLiteral("formCard"));
    card_->setAutoFillBackground(true);
    card_->setBackgroundRole(QPalette::Base);
    rows_->setContentsMargins(10, 8, 10, 8);
    rows_->setSpacing(6);
    outer->addWidget(card_);

    footer_->setFont(Font::vtFootnote());
    EditorWidgets::setHue(footer_, std::nullopt);
    footer_->setContentsMargins(8, 0, 8, 0);
    footer_->hide();
    outer->addWidget(footer_);
}

void FormSection::addRow(QWidget *row)
{
    rows_->addWidget(row);
}

void FormSection::setHeader(const QString &header)
{
    header_->setText(header);
    headerRow_->setVisible(!header.isEmpty());
}

void FormSection::setFooter(const QString &footer)
{
    if (footer_->text() != footer)
        footer_->setText(footer);
    footer_->setVisible(!footer.isEmpty());
}

QLabel *FormSection::caption(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setFont(Font::vtFootnote());
    EditorWidgets::setHue(label, std::nullopt);
    return label;
}

#include "moc_FormSection.cpp"
