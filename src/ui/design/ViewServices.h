#pragma once

#include "core/DeviceKind.h"

#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

class AddDeviceFlow;
class QAction;
class ConnectionStore;
class QDialog;
class QMenu;
class QUuid;
class QWidget;
class RouterController;
struct AddDeviceSeed;
struct ConnectionStatus;
struct EditorTarget;
struct ErasePlanRow;
struct RouterConnection;
struct ReportableError;
struct Salvo;
struct SubPanel;

// What a report-problem button is asked to report; the feedback subsystem reads its own kind and
// context out of these.
struct ReportButtonRequest {
    enum class Style { button, icon, menuItem };

    // The context of a report about a recorded error: its category, code, operation,
    // correlation id, time, message and device kind.
    static QVariantMap contextOf(const ReportableError &error);

    QString kind;
    QVariantMap context;
    QString title;
    Style style = Style::button;
    bool hostedInSheet = false;
    // Where what the button reports changes while it is shown (the newest failure of a list), the
    // context read when it is pressed, in place of `context`; the button then stays as it is.
    std::function<QVariantMap()> contextWhenPressed = {};
};

// The widgets one view subsystem makes for others to place: each subsystem fills its slots when
// it starts. A slot left empty means the control is left out where it would be placed, never
// shown without function.
// What the scope bar of virtual panels and presets asks its device panel to open.
struct ScopeBarActions {
    std::function<void()> newPanel;
    std::function<void(const SubPanel &panel)> editPanel;
    std::function<void(const SubPanel &panel)> deletePanel;
    std::function<void()> managePanels;
    std::function<void()> managePresets;
};

struct ViewServices {
    // The detail of one device in the main window: its connect prompt, header and panel.
    std::function<QWidget *(RouterController &controller, QWidget *parent)> devicePanel;
    // The own panel of a device of a kind other than router and deck group, one maker per kind,
    // each filled by that kind's view; a maker may return null for a model it does not show (the
    // device panel then shows an empty page under its header, as for a kind none registered).
    QMap<DeviceKind, std::function<QWidget *(RouterController &controller, QWidget *parent)>> kindPanels;
    // The controls a device kind puts in its panel header's first row, one maker per kind;
    // `openSheet` presents one of the panel's sheets by its screen name.
    QMap<DeviceKind,
         std::function<QWidget *(RouterController &controller,
                                 std::function<void(const QString &sheet)> openSheet, QWidget *parent)>>
        headerControls;
    // The identity capsule of a connected device and the connection-status pill.
    std::function<QWidget *(RouterController &controller, QWidget *parent)> deviceHeader;
    std::function<QWidget *(const ConnectionStatus &status, QWidget *parent)> statusPill;
    // The scope bar of virtual panels and presets above a router's routing area.
    std::function<QWidget *(RouterController &controller, const ScopeBarActions &actions, QWidget *parent)>
        scopeBar;
    // The routing layout of the compact window.
    std::function<QWidget *(RouterController &controller, QWidget *parent)> compactRouting;
    // The undo item that heads the compact overflow menu of a router or MultiView unit.
    std::function<QAction *(RouterController &controller, QObject *parent)> compactUndoAction;
    // The sheets of a device panel by their screen names ("Labels", "RouteLog", "Presets",
    // "VirtualPanels", "Phone/DeviceInfo", "Switcher/MultiView"); the opener of a sheet whose view
    // has not registered is left out. Kept in name order, so that whatever walks them walks them
    // in the same order in every run.
    QMap<QString, std::function<QDialog *(RouterController &controller, QWidget *window)>> deviceSheets;
    // The editor of one virtual panel; `isNew` for a draft not yet among the device's panels.
    std::function<QDialog *(RouterController &controller, const SubPanel &panel, bool isNew, QWidget *window)>
        panelEditor;
    // The content of a router panel's virtual panel menu, filled afresh each time the menu opens;
    // `onNew` opens the editor on a new panel, `onManage` the list of panels.
    std::function<void(QMenu &menu, RouterController &controller, const std::function<void()> &onNew,
                       const std::function<void()> &onManage)>
        panelMenu;
    // Binds a preset fire confirmation to `window` and gives the call that asks it about a preset.
    std::function<std::function<void(const Salvo &salvo)>(RouterController &controller, QWidget *window)>
        salvoFireConfirmation;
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
    // Starts a report as the button would, for a caller whose control is not that button (an
    // alert's button).
    std::function<void(const ReportButtonRequest &request)> startReport;
    std::function<void(QMenu &helpMenu)> feedbackMenuItems;
    std::function<QWidget *(QWidget *parent)> helpFeedbackPane;

    // The deck panel's erase sheets ("Deck/Settings" and "Deck/Connections" are among
    // `deviceSheets`): the erase of one slot, whose `erase` gets the filesystem word and the trimmed
    // volume name, and the typed-phrase confirmation of one deck's erase, which reads `plan` each
    // time it shows its rows and calls `confirm` once with the filesystem word, the included and the
    // forced deck ids and the typed phrase.
    std::function<QDialog *(RouterController &controller, int slot,
                            std::function<void(const QString &filesystem, const QString &name)> erase,
                            QWidget *window)>
        deckSlotEraseSheet;
    std::function<QDialog *(RouterController &controller, std::function<QList<ErasePlanRow>()> plan,
                            std::function<void(const QString &filesystem, const QSet<QUuid> &included,
                                               const QSet<QUuid> &forced, const QString &phrase)>
                                confirm,
                            QWidget *window)>
        deckEraseConfirm;

    // The button that makes a deck flash its display; compact: the symbol alone in a box of
    // `compactSize`.
    std::function<QWidget *(RouterController &controller, bool compact, QSize compactSize, QWidget *parent)>
        identifyButton;

    // The one set every view reads; main thread only.
    static ViewServices &shared();
};
