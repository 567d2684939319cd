/*
 * Puts two factories into the shared view services, each handing back a new sheet as a plain
 * QDialog, so that presenting views need neither sheet's header.
 */
#include "ui/adddevice/AddDeviceViews.h"

#include "ui/adddevice/AddDeviceSheet.h"
#include "ui/adddevice/ConfirmRackSheet.h"
#include "ui/design/ViewServices.h"

void AddDeviceViews::install()
{
    ViewServices &views = ViewServices::shared();
    views.addDeviceSheet = [](ConnectionStore &store, QWidget *parent) -> QDialog * {
        return new AddDeviceSheet(store, parent);
    };
    views.confirmRackSheet = [](ConnectionStore &store, QWidget *parent) -> QDialog * {
        return new ConfirmRackSheet(store, parent);
    };
}
