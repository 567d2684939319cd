#include "ui/offload/OffloadStyle.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QLabel>

namespace OffloadStyle {

QLabel *label(const QString &text, const QFont &font, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(font);
    return made;
}

void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

void setInk(QWidget *view, const QColor &color)
{
    QPalette palette = view->palette();
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::ButtonText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    view->setPalette(palette);
}

void setSymbol(SymbolView *view, const QString &symbol, const QColor &color)
{
    if (view->symbol() != symbol)
        view->setSymbol(symbol);
    if (view->currentColor() != color)
        view->setFixedColor(color);
}

QColor color(OffloadTexts::Ink ink, const QColor &accent)
{
    using I = OffloadTexts::Ink;
    switch (ink) {
    case I::label:
        return SystemColors::current(SystemColor::label);
    case I::secondary:
        return SystemColors::current(SystemColor::secondaryLabel);
    case I::tertiary:
        return SystemColors::current(SystemColor::tertiaryLabel);
    case I::online:
        return SystemColors::current(SystemColor::green);
    case I::warning:
        return SystemColors::current(SystemColor::orange);
    case I::fault:
        return SystemColors::current(SystemColor::red);
    case I::accent:
        return accent;
    }
    return {};
}

QColor textInk(OffloadTexts::Ink ink, const QColor &accent)
{
    using I = OffloadTexts::Ink;
    const ColorScheme scheme = ThemeManager::shared().scheme();
    if (ink == I::online)
        return VTColor::ink(SystemColor::green, scheme);
    if (ink == I::warning)
        return VTColor::ink(SystemColor::orange, scheme);
    if (ink == I::fault)
        return VTColor::ink(SystemColor::red, scheme);
    return color(ink, accent);
}

QFont font(double pixelSize, QFont::Weight weight)
{
    return Font::scaled(pixelSize, weight);
}

QFont monospaced(double pixelSize)
{
    QFont mono(DesignFonts::monospacedFamily());
    mono.setPixelSize(Font::scaled(pixelSize).pixelSize());
    return mono;
}

void setVisible(QWidget *view, bool visible)
{
    if (view->isHidden() == visible)
        view->setVisible(visible);
}

} // namespace OffloadStyle
