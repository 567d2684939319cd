#include "app/MainWindow.h"

#include "app/AppActions.h"
#include "app/AppMenus.h"
#include "app/ConfigTransferSheets.h"
#include "app/EmptyDetail.h"
#include "app/StartupTrace.h"
#include "app/UsageConsentPresenter.h"
#include "core/UndoManager.h"
#include "groups/DeviceGroupStore.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "ui/design/EnvScope.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/ViewServices.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString identityOf(const ConnectionStore &store)
{
    if (!store.selection())
        return QStringLiteral("empty");
    if (const auto *device = std::get_if<SidebarSelection::Device>(&store.selection()->value))
        return store.selectedConnection()
            ? QStringLiteral("device:") + device->id.toString(QUuid::WithoutBraces)
            : QStringLiteral("empty");
    const auto &group = std::get<SidebarSelection::Group>(store.selection()->value);
    return store.selectedGroup() ? QStringLiteral("group:") + group.id.toString(QUuid::WithoutBraces)
                                 : QStringLiteral("empty");
}

QString editorIdentity(const EditorTarget &target)
{
    if (const auto *fresh = std::get_if<EditorTarget::New>(&target.value))
        return QStringLiteral("new-") + RouterVendors::rawValue(fresh->vendor);
    return std::get<EditorTarget::Existing>(target.value).connection.id.toString(QUuid::WithoutBraces);
}
} // namespace

MainWindow::MainWindow(ConnectionStore &store, TypingUndo &typing, const AppActions &actions,
                       const ShellHooks &hooks, QWidget *parent)
    : QMainWindow(parent)
    , store_(store)
    , hooks_(hooks)
    , undo_(new UndoManager(this))
    , editorSheet_(new SheetPresenter(this))
    , transferSheet_(new SheetPresenter(this))
    , consent_(new UsageConsentPresenter(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vantrel"));
    setMinimumSize(minimumWidth, minimumHeight);
    // A first window larger than the screen would hide its edges; it never goes below its minimum.
    const QSize room = screen() ? screen()->availableSize() : QSize(1180, 760);
    resize(QSize(1180, 760).boundedTo(room).expandedTo(minimumSize()));
    menus_ = new AppMenus(*this, store, typing, actions);
    buildLayout();

    connect(&store, &ConnectionStore::selectionChanged, this, &MainWindow::refreshDetail);
    connect(&store, &ConnectionStore::connectionsChanged, this, &MainWindow::refreshDetail);
    connect(&store, &ConnectionStore::controllerRetiring, this, &MainWindow::controllerRetiring);
    connect(&store.groups(), &DeviceGroupStore::changed, this, &MainWindow::groupsChanged);
    connect(&store, &ConnectionStore::editorTargetChanged, this, &MainWindow::presentEditor);
    connect(&store, &ConnectionStore::transferPromptChanged, this, &MainWindow::presentTransfer);
    // Closing a sheet in one window clears the value for every window.
    connect(editorSheet_, &SheetPresenter::cleared, this, [this] { store_.setEditorTarget(std::nullopt); });
    connect(transferSheet_, &SheetPresenter::cleared, this,
            [this] { store_.setTransferPrompt(std::nullopt); });
    refreshDetail();
}

MainWindow::~MainWindow()
{
    // The history goes before the window announces its end: the stores hold it weakly, so by the
    // time the application hears of the close they already see it gone and can be re-pointed.
    delete undo_;
    Q_EMIT closing();
}

void MainWindow::buildLayout()
{
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setChildrenCollapsible(false);
    if (const auto &sidebar = ViewServices::shared().sidebar) {
        QWidget *column = sidebar(store_, split_);
        column->setMinimumWidth(240);
        column->setMaximumWidth(360);
        split_->addWidget(column);
    }
    // The device toolbar heads the detail column only: it comes and goes with the panel shown,
    // and the sidebar beside it never moves.
    detailColumn_ = new QWidget(split_);
    auto *column = new QVBoxLayout(detailColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolBar_ = new QToolBar(QStringLiteral("Device"), detailColumn_);
    toolBar_->setObjectName(QStringLiteral("detailToolBar"));
    toolBar_->setMovable(false);
    toolBar_->hide(); // shown by a detail that puts items in it
    column->addWidget(toolBar_);
    split_->addWidget(detailColumn_);
    split_->setStretchFactor(split_->indexOf(detailColumn_), 1);
    // Left to the splitter, the sidebar's width would follow what its rows hold at launch.
    if (split_->count() == 2)
        split_->setSizes({sidebarWidth, std::max(width() - sidebarWidth, 0)});
    setCentralWidget(split_);
}

void MainWindow::refreshDetail()
{
    const QString identity = identityOf(store_);
    if (identity == detailIdentity_ && detail_)
        return;
    detailIdentity_ = identity;
    // The previous panel's toolbar items and title go before the fresh panel sets its own.
    toolBar_->clear();
    toolBar_->hide();
    setWindowTitle(QStringLiteral("Vantrel"));
    // A fresh panel per identity: nothing of the previous panel's view state carries over. It is
    // made inside the detail column (so it reads the window's values as it is built) and then put
    // in the old panel's place.
    placeDetail(makeDetail(identity));
}

void MainWindow::placeDetail(QWidget *fresh)
{
    auto *column = static_cast<QVBoxLayout *>(detailColumn_->layout());
    if (detail_) {
        // The old panel may be mid-signal, so it goes at the next turn.
        delete column->replaceWidget(detail_, fresh); // the old panel's layout item
        detail_->hide();
        detail_->deleteLater();
    } else {
        column->addWidget(fresh, 1);
    }
    detail_ = fresh;
}

void MainWindow::controllerRetiring(const QUuid &id)
{
    if (detailIdentity_ != QStringLiteral("device:") + id.toString(QUuid::WithoutBraces))
        return;
    // The panel and its sheets are deleted before the controller they show, which goes at the
    // next turn; a renewed controller gets a fresh panel once the store has finished the change.
    toolBar_->clear();
    toolBar_->hide();
    placeDetail(new QWidget(detailColumn_));
    detailIdentity_.clear();
    QMetaObject::invokeMethod(this, &MainWindow::refreshDetail, Qt::QueuedConnection);
}

QWidget *MainWindow::makeDetail(const QString &identity)
{
    const ViewServices &views = ViewServices::shared();
    if (identity.startsWith(QLatin1String("device:")) && views.devicePanel) {
        if (RouterController *controller = store_.controller(*store_.selectedConnection()))
            return views.devicePanel(*controller, detailColumn_);
    }
    if (identity.startsWith(QLatin1String("group:")) && views.groupPanel) {
        const DeviceGroup group = *store_.selectedGroup();
        QWidget *page = views.groupPanel(store_, group.id, detailColumn_);
        const std::optional<DeviceKind> kind = DeviceKinds::fromRaw(group.kindRaw);
        new ScreenTracker(page,
                          QStringLiteral("Group/") +
                              (kind ? DeviceKinds::rawValue(*kind) : QStringLiteral("unknown")));
        return page;
    }
    return new EmptyDetail(detailColumn_);
}

void MainWindow::presentEditor()
{
    const std::optional<EditorTarget> &target = store_.editorTarget();
    const auto &editor = ViewServices::shared().deviceEditor;
    if (!target || !editor) {
        editorSheet_->clear();
        return;
    }
    editorSheet_->present(editorIdentity(*target), [this, target = *target, editor](QWidget *window) {
        QDialog *sheet = editor(store_, target, window);
        const RouterVendor vendor = std::visit(
            [](const auto &each) {
                if constexpr (requires { each.vendor; })
                    return each.vendor;
                else
                    return each.connection.vendor;
            },
            target.value);
        new ScreenTracker(sheet, QStringLiteral("DeviceSettings"),
                          {{QStringLiteral("vendor"), RouterVendors::rawValue(vendor)}});
        return sheet;
    });
}

void MainWindow::presentTransfer()
{
    if (!store_.transferPrompt()) {
        transferSheet_->clear();
        return;
    }
    ConfigTransferSheets::present(*transferSheet_, store_, *store_.transferPrompt());
}

void MainWindow::groupsChanged()
{
    if (store_.selection() && std::holds_alternative<SidebarSelection::Group>(store_.selection()->value) &&
        !store_.selectedGroup())
        store_.setSelection(std::nullopt);
    store_.refreshGroupFollowers();
    refreshDetail();
}

void MainWindow::publishSize()
{
    EnvScope::publish(this, EnvKey::vtWindowHeight, double(split_->height()));
    EnvScope::publish(this, EnvKey::vtWindowWidth, double(split_->width()));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    publishSize();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    publishSize();
    if (shown_)
        return;
    shown_ = true;
    // After the first paint: the launch work never holds up the window's first frame.
    QTimer::singleShot(0, this, [this] {
        Q_EMIT firstShown();
        runLaunch();
    });
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (shown_)
            pointUndoHere();
        // Capture cards plugged in while the application was behind show up at once.
        QTimer::singleShot(0, &store_, &ConnectionStore::refreshCaptureDevices);
    }
    return QMainWindow::event(event);
}

// Device and group edits land in the history of the window the operator works in.
void MainWindow::pointUndoHere()
{
    if (store_.undoManager() == undo_)
        return;
    store_.setUndoManager(undo_);
    store_.groups().setUndoManager(undo_);
    Q_EMIT undoPointed();
}

void MainWindow::runLaunch()
{
    // No view publishes the compact layout, so every report says wide; the first tells the store
    // to forget the selection it made by itself at start-up.
    store_.windowLayout(EnvScope::vtPhoneLayout(this), !reportedLayout_);
    reportedLayout_ = true;
    StartupTrace::note(QStringLiteral("window: layout report"));
    pointUndoHere();
    StartupTrace::note(QStringLiteral("window: undo history"));
    // A second window's call finds the engine ticking and changes nothing.
    if (hooks_.startLinks)
        hooks_.startLinks(store_);
    StartupTrace::note(QStringLiteral("window: link engine"));
    store_.startWatchingCaptureDevices();
    StartupTrace::note(QStringLiteral("window: capture watch"));
    store_.startRecordPrefixRollover();
    StartupTrace::note(QStringLiteral("window: record-prefix rollover"));
    store_.autoConnectOnLaunch(true);
    StartupTrace::note(QStringLiteral("window: launch connect"));
    // Each window applies the current OSC and peer-sync preferences again; equal ones change nothing.
    if (hooks_.startOsc)
        hooks_.startOsc(store_);
    StartupTrace::note(QStringLiteral("window: OSC server"));
    if (hooks_.restorePeerSync)
        hooks_.restorePeerSync(store_);
    StartupTrace::note(QStringLiteral("window: peer sync"));
}

#include "moc_MainWindow.cpp"
