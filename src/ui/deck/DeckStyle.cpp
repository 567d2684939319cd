#include "ui/deck/DeckStyle.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace DeckStyle {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    followAppearance(line, [line] {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, SystemColors::current(SystemColor::separator));
        line->setPalette(palette);
    });
    return line;
}

QLabel *footnote(const QString &text, SystemColor color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Font::vtFootnote());
    setInk(label, color);
    return label;
}

QToolButton *iconButton(const QString &symbol, const QString &title, QWidget *parent,
                        std::optional<SystemColor> tint)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setMinimumSize(28, 28);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAccessibleName(title);
    button->setText(title);
    followAppearance(button, [button, symbol, tint] {
        const DesignEnv env = DesignEnv::current();
        const QColor color = tint ? VTColor::ink(*tint, env.scheme) : env.color(SystemColor::secondaryLabel);
        button->setIcon(SymbolIcon::icon(symbol, color));
    });
    return button;
}

void setInk(QWidget *widget, SystemColor hue)
{
    const QVariant shown = widget->property("vantrelInk");
    if (shown.isValid() && shown.toInt() == int(hue))
        return;
    widget->setProperty("vantrelInk", int(hue));
    // Ordinary text keeps the label colours as they are; only a status hue is darkened or
    // lightened into its readable ink.
    const bool labelHue = hue == SystemColor::label || hue == SystemColor::secondaryLabel ||
        hue == SystemColor::tertiaryLabel || hue == SystemColor::quaternaryLabel;
    if (labelHue)
        vtForeground(widget, hue);
    else
        vtStatusInk(widget, hue);
}

QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void plainField(QLineEdit *field)
{
    field->setFrame(false);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without a border a filled box reads as a control left unfinished. Only the base is set, so
    // every other colour still follows the scheme.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
}

QFont monospaced(QFont base)
{
    base.setFamily(DesignFonts::monospacedFamily());
    return base;
}

void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

QVBoxLayout *sheetFrame(QDialog *sheet, const QString &title, QPushButton **done)
{
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    auto *heading = plain(title, sheet);
    heading->setFont(Font::vtTitle());
    bar->addWidget(heading);
    bar->addStretch(1);
    *done = new QPushButton(QStringLiteral("Done"), sheet);
    vtConfirmButton(*done);
    QObject::connect(*done, &QPushButton::clicked, sheet, &QDialog::accept);
    bar->addWidget(*done);
    outer->addLayout(bar);
    auto *scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *form = new QWidget(scroll);
    auto *holder = new QVBoxLayout(form);
    holder->setContentsMargins(16, 8, 16, 16);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);
    return holder;
}

QWidget *ratedLinkSpeed(const QString &portDescription, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    auto *speed = plain(portDescription, column);
    speed->setAlignment(Qt::AlignRight);
    setInk(speed, SystemColor::secondaryLabel);
    lines->addWidget(speed);
    auto *rated = plain(QStringLiteral("model spec — the deck does not report its link speed"), column);
    vtFootnoteStyle(rated);
    rated->setAlignment(Qt::AlignRight);
    rated->setWordWrap(true);
    lines->addWidget(rated);
    return column;
}

} // namespace DeckStyle
