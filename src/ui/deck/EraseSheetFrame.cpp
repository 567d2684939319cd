/*
 * Builds the title, header row and closing row of an erase sheet. The returned rows have no parent
 * yet, so the caller must add them to the sheet's own layout.
 */
#include "ui/deck/EraseSheetFrame.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace EraseSheetFrame {

QLabel *title(const QString &text, QWidget *sheet)
{
    auto *label = new QLabel(text, sheet);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Font::vtTitle());
    label->setObjectName(QStringLiteral("eraseTitle"));
    return label;
}

QHBoxLayout *header(QWidget *sheet, QLabel *title, QLabel *subtitle)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(rowGap);
    row->addWidget(new SymbolView(QStringLiteral("trash.fill"), 22, VTColor::fault, sheet), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    // Without a subtitle the title stands alone in the column.
    if (subtitle)
        titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    return row;
}

QHBoxLayout *closingRow(QPushButton *cancel, QPushButton *erase)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(rowGap);
    row->addStretch(1);
    for (QPushButton *button : {cancel, erase}) {
        if (!button)
            continue;
        // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
        // press one of them.
        button->setAutoDefault(false);
        button->setDefault(false);
        row->addWidget(button);
    }
    return row;
}

} // namespace EraseSheetFrame
