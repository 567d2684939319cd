#include "ui/design/FocusRing.h"

#include "ui/design/DesignEnv.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace FocusRing {

namespace {
constexpr double line = 2.5;
} // namespace

bool shows(const QWidget *control)
{
    return control->hasFocus() && control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool shows(const QStyleOption &option)
{
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

void paint(QPainter &painter, const QRectF &rect, double radius, const DesignEnv &env)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(env.color(SystemColor::accent), line));
    painter.setBrush(Qt::NoBrush);
    const double inset = line / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

void paintOnChosen(QPainter &painter, const QRectF &rect, double radius, const DesignEnv &env)
{
    paint(painter, rect, radius, env);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(env.color(SystemColor::white), 1.5));
    painter.setBrush(Qt::NoBrush);
    const double inset = line + 1;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

} // namespace FocusRing
