#include "ui/editor/EditorWidgets.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/WrapLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace EditorWidgets {

QLabel *caption(const QString &text, QWidget *parent, std::optional<SystemColor> hue)
{
    auto *label = new WrapLabel(text, parent);
    label->setFont(Font::vtFootnote());
    setHue(label, hue);
    return label;
}

void setHue(QLabel *label, std::optional<SystemColor> hue)
{
    // A palette of its own, not a style sheet: forms hold hundreds of these labels. Rows sit on
    // cards drawn in the Base role, whose children write in the Text role, which it sets too.
    const int key = hue ? int(*hue) : -1;
    const QVariant shown = label->property("editorHue");
    if (shown.isValid() && shown.toInt() == key)
        return;
    label->setProperty("editorHue", key);
    vtForeground(label, [hue](const DesignEnv &env) {
        return hue ? VTColor::ink(*hue, env.scheme) : env.color(SystemColor::secondaryLabel);
    });
}

void setPlainColour(QLabel *label, SystemColor colour)
{
    // Kept apart from the status hues' keys, so the two never take each other for the same look.
    const int key = 0x10000 | int(colour);
    const QVariant shown = label->property("editorHue");
    if (shown.isValid() && shown.toInt() == key)
        return;
    label->setProperty("editorHue", key);
    vtForeground(label, [colour](const DesignEnv &env) { return env.color(colour); });
}

QWidget *symbolCaption(const QString &symbol, SystemColor symbolHue, QWidget *parent, QLabel **label,
                       SymbolView **symbolView)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *view = new SymbolView(symbol, 12, symbolHue, row);
    layout->addWidget(view, 0, Qt::AlignTop);
    *label = caption({}, row);
    layout->addWidget(*label, 1);
    if (symbolView)
        *symbolView = view;
    return row;
}

void setText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace EditorWidgets
