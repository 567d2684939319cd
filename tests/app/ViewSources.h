#pragma once

#include "app/LiveFeedChecker.h"
#include "app/Updater.h"
#include "control/LiveReadout.h"
#include "control/RouterController.h"
#include "core/CameraPresetStore.h"
#include "core/ClockTimer.h"
#include "core/Preferences.h"
#include "core/TypingUndo.h"
#include "core/UndoManager.h"
#include "core/ViewReads.h"
#include "diagnostics/CrashReporter.h"
#include "drivers/camera/panel/SonyCameraBrowser.h"
#include "drivers/router/proxy/PanelProxyHost.h"
#include "drivers/switcher/supersource/SuperSourceHistory.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/CommandStore.h"
#include "groups/DeviceGroupStore.h"
#include "groups/LabelStore.h"
#include "groups/MultiViewPresetStore.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "links/LinkStore.h"
#include "links/engine/LinkEngine.h"
#include "osc/OSCServer.h"
#include "registry/Bonjour.h"
#include "registry/ConnectionStore.h"
#include "registry/RouterDiscovery.h"
#include "reports/Analytics.h"
#include "reports/ReportOutbox.h"
#include "routelog/ActivityLogBeacon.h"
#include "routelog/RouteLog.h"
#include "sync/service/PeerSync.h"
#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneRowMotion.h"
#include "ui/compact/PhoneUndoOffer.h"
#include "ui/controller/LinkEditorModel.h"
#include "ui/deck/DeckSealWatch.h"
#include "ui/deck/RecordPrefixDraft.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesktopPortal.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Prefs.h"
#include "ui/design/RowMotion.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTSliderEdit.h"
#include "ui/editor/RouterEditorModel.h"
#include "ui/offload/OffloadFolderLookup.h"
#include "ui/supersource/SuperSourceMotion.h"
#include "ui/supersource/SuperSourceWorkspace.h"
#include "ui/switcher/ATEMHotKeys.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QMetaMethod>

#include <dlfcn.h>

#include <functional>
#include <mutex>
#include <optional>

// What each source a view can follow announces, and so what the keeps-place check changes when a
// view follows it: every signal a view connects to from outside the views is looked up here, and
// one found nowhere fails the check by its class and signal.
namespace ViewSources {

struct Source {
    const QMetaObject *declaredBy;
    QByteArray signal; // its name; empty for every signal the class declares
    enum class Changed {
        facts, // the check changes these facts for real
        readPaths, // the source notes each fact where a view reads it
        announced, // the check sends the signal again, nothing else changed
        none, // the view's own workings, which change only as time passes or by the operator's hand
    } changed = Changed::facts;
    QList<ViewRead::Fact> facts = {};
    // The device the facts are of; none for the whole program's.
    std::function<QUuid(const QObject *)> owner = {};
    // How a signal that carries values is sent again; one without values is sent as it is.
    std::function<void(QObject *, ConnectionStore *)> announce = {};
};

// A store's failed save, told and then taken back by a save that worked.
inline void failedSave(QObject *store, ConnectionStore *)
{
    QMetaObject::invokeMethod(store, "saveFailed", Qt::DirectConnection,
                              Q_ARG(QString, QStringLiteral("The file could not be saved.")));
    QMetaObject::invokeMethod(store, "saved", Qt::DirectConnection);
}

// Every preference announced again as it stands.
inline void everyPreference(QObject *prefs, ConnectionStore *)
{
    for (const QString &key : Preferences::settings()->allKeys())
        Q_EMIT static_cast<Prefs *>(prefs)->changed(key);
}

// Every value published along the windows announced again: each watcher looks again at the same
// value.
inline void everyPublishedValue(QObject *notifier, ConnectionStore *)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        for (const EnvKey key : {EnvKey::vtWindowWidth, EnvKey::vtWindowHeight, EnvKey::controlBarClearance,
                                 EnvKey::vtPhoneLayout})
            Q_EMIT static_cast<EnvNotifier *>(notifier)->published(window, key);
}

inline void updatesCheckable(QObject *updater, ConnectionStore *)
{
    auto *updates = static_cast<Updater *>(updater);
    Q_EMIT updates->canCheckChanged(updates->canCheckForUpdates());
}

// Each group's latest report says, for a moment, that a member did not take its action.
inline void everyGroupsReport(QObject *runner, ConnectionStore *store)
{
    if (!store)
        return;
    auto *reports = static_cast<GroupFanOutRunner *>(runner);
    for (const DeviceGroup &group : store->groups().groups()) {
        const GroupFanOutRunner::Report was = reports->report(group.id);
        reports->update(group.id, [](GroupFanOutRunner::Report &report) {
            report.exception = QStringLiteral("1 of 2 did not take Record");
        });
        reports->update(group.id, [was](GroupFanOutRunner::Report &report) { report = was; });
    }
}

inline const QList<Source> &all()
{
    using enum ViewRead::Fact;
    using Changed = Source::Changed;
    static const QList<Source> sources = [] {
        QList<Source> known{
            {&ThemeManager::staticMetaObject, {}, Changed::facts, {appearance}},
            {&AccessibilitySettings::staticMetaObject, {}, Changed::facts, {appearance}},
            {&ActivityLogBeacon::staticMetaObject, {}, Changed::facts, {activity}},
            {&SuperSourceLayoutStore::staticMetaObject, "layoutsChanged", Changed::facts, {layouts}},
            {&ConnectionStore::staticMetaObject, "connectionsChanged", Changed::facts, {devices}},
            {&ConnectionStore::staticMetaObject, "controllerRetiring", Changed::facts, {devices}},
            {&DeviceGroupStore::staticMetaObject, "changed", Changed::facts, {groups}},
            {&LinkStore::staticMetaObject, "changed", Changed::facts, {links}},
            {&RouterDiscovery::staticMetaObject, {}, Changed::facts, {discovery}},
            {&PeerSync::staticMetaObject, {}, Changed::facts, {offers}},
            // A browser of its own, as the add sheet keeps: what every browser hears changes.
            {&BonjourBrowser::staticMetaObject, {}, Changed::facts, {discovery, offers}},
            {&Prefs::staticMetaObject, "changed", Changed::announced, {}, {}, everyPreference},
            {&EnvNotifier::staticMetaObject, "published", Changed::announced, {}, {}, everyPublishedValue},
            {&Updater::staticMetaObject, "canCheckChanged", Changed::announced, {}, {}, updatesCheckable},
            {&GroupFanOutRunner::staticMetaObject, "changed", Changed::announced, {}, {}, everyGroupsReport},
            // Time passing, which every change's landing advances: timers and motion.
            {&ClockTimer::staticMetaObject, {}, Changed::none},
            {&RowMotion::staticMetaObject, {}, Changed::none},
            {&SuperSourceMotion::staticMetaObject, {}, Changed::none},
            {&PhoneRowMotion::staticMetaObject, {}, Changed::none},
            // The narrow layout's rows, made by the view from the controller it follows.
            {&PhonePortRowModel::staticMetaObject, {}, Changed::none},
            // A value a window publishes to what is under it; the notifier behind it is announced.
            {&EnvWatcher::staticMetaObject, {}, Changed::none},
            // What the operator did in the view: a sheet closed, a slider let go, an editor asked to
            // close, hot switching turned.
            {&SheetPresenter::staticMetaObject, {}, Changed::none},
            {&VTSliderEdit::staticMetaObject, {}, Changed::none},
            {&RouterEditorModel::staticMetaObject, "dismissRequested", Changed::none},
            {&ATEMHotKeys::staticMetaObject, {}, Changed::none},
            // What a controller, its route log and the per-device stores hold is read through
            // their getters, each of which notes the fact and its device.
            {&RouterController::staticMetaObject, "changed", Changed::readPaths},
            {&RouteLog::staticMetaObject, "entriesChanged", Changed::readPaths},
            {&MultiViewPresetStore::staticMetaObject, "changed", Changed::readPaths},
            {&CommandStore::staticMetaObject, "changed", Changed::readPaths},
            {&CameraPresetStore::staticMetaObject, "changed", Changed::readPaths},
            {&PanelStore::staticMetaObject, "changed", Changed::readPaths},
            {&SalvoStore::staticMetaObject, "changed", Changed::readPaths},
        };
        for (const QMetaObject *store :
             {&ConnectionStore::staticMetaObject, &LinkStore::staticMetaObject, &PanelStore::staticMetaObject,
              &MultiViewPresetStore::staticMetaObject, &LabelStore::staticMetaObject,
              &SalvoStore::staticMetaObject, &DeviceGroupStore::staticMetaObject,
              &CommandStore::staticMetaObject, &CameraPresetStore::staticMetaObject}) {
            known.append({store, "saveFailed", Changed::announced, {}, {}, failedSave});
            known.append({store, "saved", Changed::announced, {}, {}, failedSave});
        }
        // Sources whose announcement is all a view hears of them: each is sent again.
        for (const QMetaObject *announcing : {&ConnectionStore::staticMetaObject,
                                              &SuperSourceLayoutStore::staticMetaObject,
                                              &RouteLog::staticMetaObject,
                                              &TypeScale::staticMetaObject,
                                              &LiveReadout::staticMetaObject,
                                              &UndoManager::staticMetaObject,
                                              &TypingUndo::staticMetaObject,
                                              &LinkEngine::staticMetaObject,
                                              &HyperDeckEraseRunner::staticMetaObject,
                                              &SuperSourceHistory::staticMetaObject,
                                              &OSCServer::staticMetaObject,
                                              &ReportOutbox::staticMetaObject,
                                              &CrashReporter::staticMetaObject,
                                              &Analytics::staticMetaObject,
                                              &LiveFeedChecker::staticMetaObject,
                                              &SonyCameraBrowser::staticMetaObject,
                                              &PanelProxyHost::staticMetaObject,
                                              &LabelStore::staticMetaObject,
                                              &RouterEditorModel::staticMetaObject,
                                              &LinkEditorModel::staticMetaObject,
                                              &DeckSealWatch::staticMetaObject,
                                              &RecordPrefixDraft::staticMetaObject,
                                              &SuperSourceWorkspace::staticMetaObject,
                                              &PhoneUndoOffer::staticMetaObject,
                                              &OffloadFolderLookup::staticMetaObject})
            known.append({announcing, {}, Changed::announced});
        return known;
    }();
    return sources;
}

// Whether the class is the program's own rather than Qt's: Qt's signals are a view's plumbing.
// Asked at every connection made while views are watched, from any thread; the loader's answer
// for a class never changes and costs a search of the whole program's symbols, so it is asked
// once a class.
inline bool programs(const QMetaObject *declaredBy)
{
    static std::mutex guard;
    static QHash<const QMetaObject *, bool> known;
    const std::lock_guard lock(guard);
    if (const auto found = known.constFind(declaredBy); found != known.cend())
        return *found;
    Dl_info where{};
    const bool own = dladdr(declaredBy, &where) == 0 || !where.dli_fname ||
        !QByteArray(where.dli_fname).contains("libQt6");
    known.insert(declaredBy, own);
    return own;
}

inline const Source *find(const QMetaMethod &signal, const QMetaObject *declaredBy)
{
    for (const Source &source : all())
        if (source.declaredBy == declaredBy && (source.signal.isEmpty() || source.signal == signal.name()))
            return &source;
    return nullptr;
}

inline QList<ViewRead> factsOf(const QObject *sender, const QMetaMethod &signal,
                               const QMetaObject *declaredBy)
{
    QList<ViewRead> facts;
    if (const Source *source = find(signal, declaredBy))
        for (const ViewRead::Fact fact : source->facts)
            facts.append({fact, source->owner ? source->owner(sender) : QUuid()});
    return facts;
}

} // namespace ViewSources
