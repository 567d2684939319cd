#include "app/SecondaryText.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/SystemColor.h"

#include <QPalette>
#include <QWidget>

void secondaryText(QWidget *view)
{
    followAppearance(view, [view] {
        QPalette palette = view->palette();
        palette.setColor(QPalette::WindowText, SystemColors::current(SystemColor::secondaryLabel));
        view->setPalette(palette);
    });
}
