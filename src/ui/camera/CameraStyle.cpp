#include "ui/camera/CameraStyle.h"

#include "ui/design/DesignEnv.h"

#include <QLabel>

namespace CameraStyle {

void setForeground(QWidget *view, const QColor &colour)
{
    QPalette palette = view->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    view->setPalette(palette);
}

void tone(QWidget *view, SystemColor colour)
{
    followAppearance(view, [view, colour] { setForeground(view, SystemColors::current(colour)); });
}

QLabel *label(const QString &text, const QFont &font, SystemColor colour, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(font);
    tone(made, colour);
    return made;
}

void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

QString orDash(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("—"));
}

} // namespace CameraStyle
