/*
 * Hands the widget to vtForeground with the secondaryLabel system colour.
 */
#include "app/SecondaryText.h"

#include "ui/design/DesignModifiers.h"

void secondaryText(QWidget *view)
{
    vtForeground(view, SystemColor::secondaryLabel);
}
