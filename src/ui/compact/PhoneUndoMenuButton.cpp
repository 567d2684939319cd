/*
 * Forwards a trigger to the controller's undoLastRoute() and, at each changed signal, reads the
 * title and availability again from PhoneDockRules; it keeps no copy of the undo state.
 */
#include "ui/compact/PhoneUndoMenuButton.h"

#include "control/RouterController.h"
#include "ui/compact/PhoneDockRules.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SymbolIcon.h"

PhoneUndoMenuButton::PhoneUndoMenuButton(RouterController &controller, QObject *parent)
    : QAction(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("phoneUndo"));
    setIcon(SymbolIcon::icon(QStringLiteral("arrow.uturn.backward")));
    connect(this, &QAction::triggered, &controller_, [this] { controller_.undoLastRoute(); });
    connect(&controller_, &RouterController::changed, this, &PhoneUndoMenuButton::refresh);
    // The changed signal reports later changes, so the first text and enabled state are set here.
    refresh();
}

void PhoneUndoMenuButton::refresh()
{
    // A menu item's text treats "&" as a mnemonic mark; labels are shown as they are.
    setText(vtLiteralMnemonics(PhoneDockRules::undoTitle(controller_)));
    setEnabled(PhoneDockRules::undoAvailable(controller_));
}

#include "moc_PhoneUndoMenuButton.cpp"
