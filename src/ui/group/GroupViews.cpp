#include "ui/group/GroupViews.h"

#include "groups/DeviceGroupStore.h"
#include "registry/ConnectionStore.h"
#include "ui/design/ViewServices.h"
#include "ui/group/DeviceGroupView.h"

namespace GroupViews {

void install()
{
    ViewServices::shared().groupPanel = [](ConnectionStore &store, const QUuid &group,
                                           QWidget *parent) -> QWidget * {
        DeviceGroup fallback;
        fallback.id = group;
        return new DeviceGroupView(store, store.groups().group(group).value_or(fallback), parent);
    };
}

} // namespace GroupViews
