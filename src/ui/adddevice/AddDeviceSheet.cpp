#include "ui/adddevice/AddDeviceSheet.h"

#include "core/ClockTimer.h"
#include "core/Overloaded.h"
#include "registry/ConnectionStore.h"
#include "registry/RouterDiscovery.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/FoundSection.h"
#include "ui/adddevice/SearchField.h"
#include "ui/adddevice/SheetText.h"
#include "ui/adddevice/TypeSection.h"
#include "ui/adddevice/TypeTiles.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetFit.h"
#include "ui/design/ViewServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using Device = RouterDiscovery::Device;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::seconds resolveLimit{5};
constexpr qint64 settleMs = 3000;
constexpr int bottomBand = 14;

} // namespace

AddDeviceSheet::AddDeviceSheet(ConnectionStore &store, QWidget *parent)
    : QDialog(parent)
    , store_(store)
    , flow_(new AddDeviceFlow(this))
    , discovery_(new RouterDiscovery(this))
    , settleTimer_(new ClockTimer(settleMs, ClockTimer::Kind::singleShot, this))
{
    setWindowTitle(QStringLiteral("Add a Device"));
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("AddDeviceSheet"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 10, 12, 10);
    back_ = new QPushButton(QStringLiteral("‹ Back"), header);
    back_->setAutoDefault(false);
    back_->setFlat(true);
    back_->setAccessibleName(QStringLiteral("Back"));
    title_ = new QLabel(header);
    title_->setFont(Font::vtBodyEmphasis());
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), header);
    cancel_->setAutoDefault(false);
    headerRow->addWidget(back_);
    headerRow->addWidget(title_, 1);
    headerRow->addWidget(cancel_);
    column->addWidget(header);

    stack_ = new QStackedWidget(this);
    door_ = static_cast<QScrollArea *>(makeDoor());
    stack_->addWidget(door_);
    column->addWidget(stack_, 1);
    // A band of the sheet's own ground under what scrolls: a row cut at the sheet's edge would
    // run on into the window's rows beneath it, as if they showed through.
    column->addSpacing(bottomBand);

    connect(back_, &QPushButton::clicked, this, [this] {
        if (!path_.isEmpty())
            setPath(path_.mid(0, path_.size() - 1));
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelAdd();
        reject();
    });
    connect(discovery_, &RouterDiscovery::devicesChanged, this, &AddDeviceSheet::refreshDoor);
    connect(discovery_, &RouterDiscovery::browseErrorChanged, this, &AddDeviceSheet::refreshDoor);
    connect(discovery_, &RouterDiscovery::waitingChanged, this, &AddDeviceSheet::refreshDoor);
    connect(&store_, &ConnectionStore::connectionsChanged, this, &AddDeviceSheet::refreshDoor);
    connect(settleTimer_, &ClockTimer::timeout, this, [this] {
        settled_ = true;
        refreshDoor();
    });
    SheetFit::follow(this, [this](QSizeF window) { resize(sheetSize(window.height())); });
    refreshDoor();
    refreshHeader();
}

AddDeviceSheet::~AddDeviceSheet()
{
    stopWork();
}

QSize AddDeviceSheet::sheetSize(double windowHeight)
{
    return {600, int(std::max(windowHeight - 80, 420.0))};
}

QWidget *AddDeviceSheet::makeDoor()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(22);
    search_ = new SearchField(content);
    found_ = new FoundSection(content);
    types_ = new TypeSection(content);
    column->addWidget(search_);
    column->addWidget(found_);
    column->addWidget(types_);
    column->addStretch(1);
    scroll->setWidget(content);

    connect(search_, &SearchField::textChanged, this, [this](const QString &text) {
        types_->setSearch(text);
        refreshDoor();
    });
    connect(found_, &FoundSection::addRequested, this, &AddDeviceSheet::add);
    connect(found_, &FoundSection::addAllRequested, this, &AddDeviceSheet::addAll);
    connect(found_, &FoundSection::stopRequested, this, &AddDeviceSheet::stopAdding);
    connect(found_, &FoundSection::byAddressRequested, this, &AddDeviceSheet::openByAddress);
    connect(found_, &FoundSection::openRequested, this, &AddDeviceSheet::open);
    connect(types_, &TypeSection::typeChosen, this, &AddDeviceSheet::pushDetails);
    return scroll;
}

void AddDeviceSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The operator may type what they look for at once.
    search_->setFocus(Qt::OtherFocusReason);
    discovery_->start();
    settleTimer_->start();
}

QList<Device> AddDeviceSheet::visibleFound() const
{
    const DiscoveredList::SavedIndex saved(store_.connections());
    return DiscoveredList::visible(DiscoveredList::found(discovery_->devices(), saved), search_->text());
}

void AddDeviceSheet::refreshDoor()
{
    const DiscoveredList::SavedIndex saved(store_.connections());
    FoundSection::State state;
    state.discovery = discovery_;
    state.settled = settled_;
    state.search = search_->text();
    state.visible =
        DiscoveredList::visible(DiscoveredList::found(discovery_->devices(), saved), state.search);
    state.alreadySaved = DiscoveredList::alreadySaved(discovery_->devices(), saved);
    state.skipped = skipped_;
    state.resolving = resolving_;
    state.batch = batch_;
    found_->present(state);
}

QString AddDeviceSheet::title() const
{
    return title_->text();
}

void AddDeviceSheet::refreshHeader()
{
    const bool onReceipt = !path_.isEmpty() && std::holds_alternative<AddStages::Receipt>(path_.last());
    back_->setVisible(!path_.isEmpty() && !onReceipt);
    cancel_->setVisible(path_.isEmpty());
    if (path_.isEmpty()) {
        title_->setText(QStringLiteral("Add a Device"));
    } else if (onReceipt) {
        title_->setText(receipt() ? receipt()->title() : QString());
    } else {
        const AddDeviceSeed &seed = std::get<AddStages::Details>(path_.last()).seed;
        // The details screen names itself (the editor follows the type the operator picks).
        const QString named = screen_ ? screen_->windowTitle() : QString();
        title_->setText(named.isEmpty() ? RouterVendors::displayName(seed.draft.vendor) : named);
    }
}

QWidget *AddDeviceSheet::currentScreen() const
{
    return stack_->currentWidget();
}

AddDeviceReceipt *AddDeviceSheet::receipt() const
{
    return qobject_cast<AddDeviceReceipt *>(screen_);
}

void AddDeviceSheet::setPath(const QList<AddStage> &path)
{
    const std::optional<AddStage> before = path_.isEmpty() ? std::nullopt : std::optional(path_.last());
    const std::optional<AddStage> after = path.isEmpty() ? std::nullopt : std::optional(path.last());
    path_ = path;
    if (before != after || (after && !screen_)) {
        if (screen_) {
            // The keyboard leaves the screen before it goes: Qt's own move off a removed control
            // passes for a Tab, and the next screen would show a ring after a click.
            if (screen_->isAncestorOf(focusWidget()))
                stack_->setFocus(Qt::OtherFocusReason);
            stack_->removeWidget(screen_);
            screen_->deleteLater();
            screen_ = nullptr;
        }
        if (after) {
            screen_ = makeScreen(*after);
            stack_->addWidget(screen_);
            stack_->setCurrentWidget(screen_);
            // Return on the receipt is Done, wherever the screen before had the keyboard.
            if (AddDeviceReceipt *page = receipt())
                page->doneButton()->setFocus(Qt::OtherFocusReason);
        } else {
            stack_->setCurrentWidget(door_);
            search_->setFocus(Qt::OtherFocusReason);
        }
    }
    refreshHeader();
}

QWidget *AddDeviceSheet::makeScreen(const AddStage &stage)
{
    return std::visit(
        Overloaded{
            [this](const AddStages::Details &details) { return makeDetails(details.seed); },
            [this](const AddStages::Receipt &) -> QWidget * {
                auto *page = new AddDeviceReceipt(store_, *flow_, stack_);
                connect(page, &AddDeviceReceipt::titleChanged, this, &AddDeviceSheet::refreshHeader);
                connect(page, &AddDeviceReceipt::chosen, this, [this](AddDeviceReceipt::Action action) {
                    receiptChosen(action == AddDeviceReceipt::Action::done ? ReceiptAction::done
                                                                           : ReceiptAction::addAnother);
                });
                new ScreenTracker(page, QStringLiteral("AddDevice/Added"));
                return page;
            },
        },
        stage);
}

QWidget *AddDeviceSheet::makeDetails(const AddDeviceSeed &seed)
{
    QWidget *page = nullptr;
    if (const auto &editor = ViewServices::shared().addDeviceDetails) {
        QPointer<AddDeviceSheet> self(this);
        page = editor(
            store_, *flow_, seed,
            [self] {
                if (self)
                    self->finish();
            },
            [self] {
                if (self)
                    self->setPath({AddStages::Receipt{}});
            },
            stack_);
    } else {
        // Without the device editor the details screen says what was chosen and what is known.
        page = new QWidget(stack_);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
        column->addWidget(SheetText::heading(
            seed.draft.name,
            QStringLiteral("%1 · port %2")
                .arg(RouterVendors::displayName(seed.draft.vendor), QString::number(seed.draft.port)),
            page));
        if (seed.unreachableNotice)
            column->addWidget(SheetText::label(*seed.unreachableNotice, Font::vtSupport(),
                                               SystemColor::orange, true, page));
        column->addStretch(1);
    }
    connect(page, &QWidget::windowTitleChanged, this, &AddDeviceSheet::refreshHeader);
    new ScreenTracker(page, QStringLiteral("AddDevice/Details"),
                      {{QStringLiteral("vendor"), RouterVendors::rawValue(seed.draft.vendor)}});
    return page;
}

void AddDeviceSheet::pushDetails(RouterVendor type)
{
    QList<AddStage> next = path_;
    next.append(AddStages::Details{TypeTiles::seed(type, store_)});
    setPath(next);
}

void AddDeviceSheet::openByAddress(const Device &device)
{
    QList<AddStage> next = path_;
    next.append(AddStages::Details{DiscoveredAdding::byAddress(device)});
    setPath(next);
}

void AddDeviceSheet::open(const RouterConnection &entry)
{
    store_.setSelection(SidebarSelection::device(entry.id));
    cancelAdd();
    accept();
}

void AddDeviceSheet::receiptChosen(ReceiptAction action)
{
    if (action == ReceiptAction::done) {
        const QList<RouterConnection> landed = flow_->landed(store_);
        if (landed.size() == 1)
            store_.setSelection(SidebarSelection::device(landed.first().id));
        cancelAdd();
        accept();
        return;
    }
    const bool fromForm = flow_->lastOrigin() == AddDeviceFlow::Origin::form;
    if (DiscoveredAdding::reopensEditor(fromForm, flow_->lastCommitted()))
        setPath({AddStages::Details{DiscoveredAdding::reseed(*flow_->lastCommitted(), store_)}});
    else
        setPath({});
}

void AddDeviceSheet::finish()
{
    cancelAdd();
    reject();
}

void AddDeviceSheet::done(int result)
{
    stopWork();
    QDialog::done(result);
}

void AddDeviceSheet::stopWork()
{
    discovery_->stop();
    settleTimer_->stop();
    cancelAdd();
}

void AddDeviceSheet::cancelAdd()
{
    if (addToken_)
        addToken_->cancel();
    addToken_.reset();
}

CancelToken AddDeviceSheet::startAdd()
{
    cancelAdd();
    addToken_ = CancelToken();
    return *addToken_;
}

void AddDeviceSheet::stopAdding()
{
    cancelAdd();
}

void AddDeviceSheet::add(const Device &device)
{
    if (resolving_ || batch_)
        return;
    resolving_ = device.serviceName;
    refreshDoor();
    QCoro::connect(runAdd(device, startAdd()), this, [] {});
}

void AddDeviceSheet::addAll()
{
    if (resolving_ || batch_)
        return;
    const QList<Device> targets = visibleFound();
    batch_ =
        BatchProgress{0, int(targets.size()), targets.isEmpty() ? QString() : targets.first().serviceName};
    refreshDoor();
    QCoro::connect(runAddAll(targets, startAdd()), this, [] {});
}

// A coroutine of the sheet: the sheet may be closed, or gone, whenever it waits, so after each
// wait it checks both before touching anything.
QCoro::Task<> AddDeviceSheet::runAdd(Device device, CancelToken token)
{
    QPointer<AddDeviceSheet> self(this);
    const DiscoveredAdding::Resolved resolved = co_await RouterDiscovery::resolve(device, resolveLimit);
    if (!self)
        co_return;
    resolving_.reset();
    if (token.isCancelled()) {
        refreshDoor();
        co_return;
    }
    addToken_.reset();
    for (const RouterConnection &entry : store_.connections()) {
        if (entry.vendor == RouterVendor::simulator)
            continue;
        const bool sameService = entry.bonjourName == device.serviceName;
        const bool sameAddress = resolved && entry.host == resolved->host && entry.port == resolved->port;
        if (sameService || sameAddress) {
            open(entry);
            co_return;
        }
    }
    if (!resolved) {
        openByAddress(device);
        refreshDoor();
        co_return;
    }
    const RouterConnection record = DiscoveredAdding::saved(
        device, resolved,
        DiscoveredAdding::uniqueName(device.serviceName, DiscoveredAdding::names(store_.connections())));
    store_.add(record, {.persist = true, .select = false, .at = std::nullopt});
    flow_->record(record, AddDeviceFlow::Origin::door);
    setPath({AddStages::Receipt{}});
    refreshDoor();
}

QCoro::Task<> AddDeviceSheet::runAddAll(QList<Device> targets, CancelToken token)
{
    QPointer<AddDeviceSheet> self(this);
    QSet<QString> takenNames = DiscoveredAdding::names(store_.connections());
    QSet<QString> takenHosts;
    QSet<QString> takenServices;
    for (const RouterConnection &entry : store_.connections()) {
        takenHosts.insert(entry.host);
        if (entry.bonjourName)
            takenServices.insert(*entry.bonjourName);
    }
    QList<RouterConnection> records;
    QList<Device> unreachable;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const Device &target = targets.at(i);
        if (token.isCancelled()) {
            batch_.reset();
            refreshDoor();
            co_return;
        }
        batch_ = BatchProgress{int(i), int(targets.size()), target.serviceName};
        refreshDoor();
        if (takenServices.contains(target.serviceName))
            continue;
        const DiscoveredAdding::Resolved resolved = co_await RouterDiscovery::resolve(target, resolveLimit);
        if (!self)
            co_return;
        if (!resolved) {
            unreachable.append(target);
            continue;
        }
        if (takenHosts.contains(resolved->host))
            continue;
        takenHosts.insert(resolved->host);
        const QString name = DiscoveredAdding::uniqueName(target.serviceName, takenNames);
        takenNames.insert(name);
        records.append(DiscoveredAdding::saved(target, resolved, name));
    }
    batch_.reset();
    if (token.isCancelled()) {
        refreshDoor();
        co_return;
    }
    addToken_.reset();
    skipped_ = unreachable;
    if (!records.isEmpty()) {
        store_.add(records, ConnectionStore::SelectAdded::no);
        flow_->record(records, AddDeviceFlow::Origin::door);
        setPath({AddStages::Receipt{}});
    }
    refreshDoor();
}

#include "moc_AddDeviceSheet.cpp"
