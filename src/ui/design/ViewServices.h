#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class AddDeviceFlow;
class ConnectionStore;
class QDialog;
class QMenu;
class QUuid;
class QWidget;
class RouterController;
struct AddDeviceSeed;
struct EditorTarget;
struct RouterConnection;

// What a report-problem button is asked to report; the feedback subsystem reads its own kind and
// context out of these.
struct ReportButtonRequest {
    enum class Style { button, icon, menuItem };
    QString kind;
    QVariantMap context;
    QString title;
    Style style = Style::button;
    bool hostedInSheet = false;
};

// The widgets one view subsystem makes for others to place: each subsystem fills its slots when
// it starts. A slot left empty means the control is left out where it would be placed, never
// shown without function.
struct ViewServices {
    // The panel of one device, chosen by its kind.
    std::function<QWidget *(RouterController &controller, QWidget *parent)> devicePanel;
    // The sidebar of devices and groups.
    std::function<QWidget *(ConnectionStore &store, QWidget *parent)> sidebar;
    // The panel of one device group.
    std::function<QWidget *(ConnectionStore &store, const QUuid &group, QWidget *parent)> groupPanel;
    // The device editor sheet, for a new or an existing device.
    std::function<QDialog *(ConnectionStore &store, const EditorTarget &target, QWidget *parent)>
        deviceEditor;
    // The add-device sheet and the sheet that confirms which unit answers at each address, both
    // presented by the sidebar.
    std::function<QDialog *(ConnectionStore &store, QWidget *parent)> addDeviceSheet;
    std::function<QDialog *(ConnectionStore &store, QWidget *parent)> confirmRackSheet;
    // The offline devices; `reveal` shows one of them in the sidebar.
    std::function<QDialog *(ConnectionStore &store, std::function<void(const RouterConnection &)> reveal,
                            QWidget *parent)>
        offlineDevicesSheet;
    // The prompt after an unexpected quit, placed below the sidebar's list.
    std::function<QWidget *(QWidget *parent)> crashNotice;
    // The device editor embedded as the add sheet's details screen, for a new device seeded by
    // the sheet: `finish` closes the sheet, `showReceipt` moves it to its receipt.
    std::function<QWidget *(ConnectionStore &store, AddDeviceFlow &flow, const AddDeviceSeed &seed,
                            std::function<void()> finish, std::function<void()> showReceipt, QWidget *parent)>
        addDeviceDetails;
    // The OSC settings pane and the peer-sync sheet.
    std::function<QWidget *(QWidget *parent)> oscSettingsPane;
    std::function<QDialog *(ConnectionStore &store, QWidget *parent)> peerSyncSheet;
    // The feedback subsystem's button, its Help-menu items and its settings pane.
    std::function<QWidget *(const ReportButtonRequest &request, QWidget *parent)> reportButton;
    std::function<void(QMenu &helpMenu)> feedbackMenuItems;
    std::function<QWidget *(QWidget *parent)> helpFeedbackPane;

    // The one set every view reads; main thread only.
    static ViewServices &shared();
};
