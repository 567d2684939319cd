#include "ui/routelog/RouteLogViews.h"

#include "osc/OSCServer.h"
#include "sync/service/PeerSync.h"
#include "ui/design/ViewServices.h"
#include "ui/routelog/DeviceHeader.h"
#include "ui/routelog/IdentifyButton.h"
#include "ui/routelog/OSCSettingsPane.h"
#include "ui/routelog/OfflineDevicesSheet.h"
#include "ui/routelog/PeerSyncSheet.h"
#include "ui/routelog/RouteLogSheet.h"
#include "ui/routelog/StatusPill.h"
#include "ui/sheets/ConfigSectionForm.h"

namespace RouteLogViews {

namespace {
// The shell's import preview, its choice handed back to the peer sync sheet that opened it.
QDialog *importPreview(const ConfigArchive &archive, const QString &origin, QWidget *parent)
{
    const ConfigTransferService *service = ConfigTransferService::installed();
    auto *sheet = qobject_cast<PeerSyncSheet *>(parent);
    if (!service || !sheet)
        return nullptr;
    ConfigSectionForm *form = ConfigSectionForm::importPreview(*service, archive, parent, origin);
    QObject::connect(form, &ConfigSectionForm::confirmed, sheet,
                     [sheet](const ConfigSelection &selection) { sheet->finishPreview(selection); });
    QObject::connect(form, &ConfigSectionForm::cancelled, sheet,
                     [sheet] { sheet->finishPreview(std::nullopt); });
    return form;
}
} // namespace

void install()
{
    ViewServices &views = ViewServices::shared();
    views.deviceSheets.insert(QStringLiteral("RouteLog"),
                              [](RouterController &controller, QWidget *window) -> QDialog * {
                                  return new RouteLogSheet(controller, window);
                              });
    views.deviceHeader = [](RouterController &controller, QWidget *parent) -> QWidget * {
        return new DeviceHeader(controller, parent);
    };
    views.statusPill = [](const ConnectionStatus &status, QWidget *parent) -> QWidget * {
        return new StatusPill(status, parent);
    };
    views.offlineDevicesSheet = [](ConnectionStore &store,
                                   std::function<void(const RouterConnection &)> reveal,
                                   QWidget *parent) -> QDialog * {
        return new OfflineDevicesSheet(store, std::move(reveal), parent);
    };
    views.oscSettingsPane = [](QWidget *parent) -> QWidget * {
        return new OSCSettingsPane(OSCServer::shared(), parent);
    };
    views.peerSyncSheet = [](ConnectionStore &store, QWidget *parent) -> QDialog * {
        return new PeerSyncSheet(PeerSync::shared(), store, importPreview, parent);
    };
    views.identifyButton = [](RouterController &controller, bool compact, QSize compactSize,
                              QWidget *parent) -> QWidget * {
        return new IdentifyButton(controller, compact, compactSize, parent);
    };
}

} // namespace RouteLogViews
