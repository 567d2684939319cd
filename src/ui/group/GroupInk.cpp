/*
 * Translates the tints of group controls and answers into palette colours and builds the separator
 * line used inside cards. color goes through name, so a new tint needs its mapping in that one
 * switch.
 */
#include "ui/group/GroupInk.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/VTColor.h"

#include <QPainter>
#include <QWidget>

namespace GroupInk {

SystemColor name(GroupTint tint)
{
    switch (tint) {
    case GroupTint::accent:
        return SystemColor::accent;
    case GroupTint::label:
        return SystemColor::label;
    case GroupTint::secondaryLabel:
        return SystemColor::secondaryLabel;
    case GroupTint::tertiaryLabel:
        return SystemColor::tertiaryLabel;
    case GroupTint::online:
        return VTColor::online;
    case GroupTint::present:
        return VTColor::present;
    case GroupTint::warning:
        return VTColor::warning;
    case GroupTint::fault:
        // Leaves the switch for the return below, which also covers a value outside the enum.
        // Without a default label, compilers can warn when a new tint is missing here.
        break;
    }
    return VTColor::fault;
}

QColor color(GroupTint tint)
{
    return SystemColors::current(name(tint));
}

namespace {
class Rule : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at each paint, so the line stores none that could go stale.
        QPainter(this).fillRect(rect(), DesignEnv::current().color(SystemColor::separator));
    }
};
} // namespace

QWidget *rule(QWidget *parent)
{
    auto *line = new Rule(parent);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

} // namespace GroupInk
