/*
 * Shows an offload device as a run card, one notice and a scrolling list of deck rows, and turns
 * clicks into commands. Signals from the controller, the log, the theme, the erase runner and the
 * store ask for a refresh, which rebuilds snapshot_ and hands it to widgets that are mostly
 * updated in place. Commands such as transfer, cancel and rename go out as text through send(),
 * while changes to the deck list or destination are saved through ConnectionStore. The selection
 * and the open and expanded decks are kept here, outside the snapshot, so they outlast a refresh.
 */
#include "ui/offload/HyperDeckTransportView.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/DeviceGroupStore.h"
#include "offload/transfer/DeckFolders.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "routelog/ActivityLog.h"
#include "routelog/ActivityLogBeacon.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTNotice.h"
#include "ui/design/ViewServices.h"
#include "ui/offload/OffloadDeckRow.h"
#include "ui/offload/OffloadRunCard.h"
#include "ui/offload/OffloadStyle.h"
#include "ui/sheets/ActivityLogSheet.h"
#include "ui/sidebar/SidebarInk.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using HyperDeckTransferConfig::DeckRow;
using OffloadReadings::selectionKey;
using OffloadReadings::trimmedHost;

namespace {

bool isHyperDeck(const RouterConnection &record)
{
    return record.vendor == RouterVendor::blackmagicHyperDeck;
}

// Only builds the box; the caller adds the buttons and returns it to the presenter, which is why
// nothing is shown or executed here.
QMessageBox *alert(const QString &title, const QString &message, QWidget *window)
{
    auto *box = new QMessageBox(window);
    box->setIcon(QMessageBox::Warning);
    box->setText(title);
    box->setInformativeText(message);
    vtPlainMessage(box);
    return box;
}

// The folder chooser starts where removable and mounted volumes appear.
QString volumesFolder()
{
    const QString user = qEnvironmentVariable("USER");
    for (const QString &candidate :
         QStringList{QStringLiteral("/run/media/") + user, QStringLiteral("/media/") + user}) {
        // Without the check on user, an unset USER would turn the second candidate into "/media/"
        // itself, which may well exist. With USER set to ana, /run/media/ana is tried before
        // /media/ana, and the home folder is the last resort.
        if (!user.isEmpty() && QDir(candidate).exists())
            return candidate;
    }
    return QDir::homePath();
}

} // namespace

// Builds the whole widget tree before it connects anything, and calls refresh() last because that
// touches the run card, the banner slot, both cards and the deck list. The store may be null, and
// then the panel shows the engine's own report without registry facts. live_ points at the same
// controller as the reference, and the methods that read the controller's state test it first.
HyperDeckTransportView::HyperDeckTransportView(RouterController &controller, ConnectionStore *store,
                                               QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , live_(&controller)
    , store_(store)
    , presenter_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("offloadView"));
    auto *content = new QWidget(this);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(14);
    runCard_ = new OffloadRunCard(*this, content);
    column_->addWidget(runCard_);
    bannerSlot_ = new QWidget(content);
    // A layout constructed with a widget as parent installs itself there, so the pointer can be
    // dropped and reached again through layout().
    new QVBoxLayout(bannerSlot_);
    bannerSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(bannerSlot_);

    noDecksText_ = OffloadStyle::label(QString(), Font::vtSupport(), this);
    noDecksText_->setWordWrap(true);
    vtForeground(noDecksText_, SystemColor::secondaryLabel);
    noDecksControls_ = new QWidget(this);
    new QHBoxLayout(noDecksControls_);
    noDecksControls_->layout()->setContentsMargins(0, 0, 0, 0);
    noDecksControls_->layout()->setSpacing(10);
    auto *noDecksBody = new QWidget(this);
    auto *noDecksColumn = new QVBoxLayout(noDecksBody);
    noDecksColumn->setContentsMargins(0, 0, 0, 0);
    noDecksColumn->setSpacing(10);
    noDecksColumn->addWidget(noDecksText_);
    noDecksColumn->addWidget(noDecksControls_);
    noDecksColumn->addStretch(1); // the card's room to spare goes below its text, not around it
    noDecksCard_ = new RouterCard(new CardLabel(QStringLiteral("Decks"), QStringLiteral("externaldrive")),
                                  noDecksBody, 12, content);
    column_->addWidget(noDecksCard_);

    auto *list = new QWidget(this);
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    rackSlot_ = new QWidget(list);
    rackSlot_->setObjectName(QStringLiteral("rackMoveNotice"));
    new QVBoxLayout(rackSlot_);
    rackSlot_->layout()->setContentsMargins(0, 0, 0, 8);
    rackSlot_->hide();
    listColumn->addWidget(rackSlot_);
    // The deck rows get a layout of their own, apart from the rack notice above and the stretch
    // below. A row's index in it can then equal its deck's index in the snapshot, which
    // showDecks() relies on.
    deckList_ = new QVBoxLayout;
    deckList_->setContentsMargins(0, 0, 0, 0);
    deckList_->setSpacing(0);
    listColumn->addLayout(deckList_);
    // A card taller than its decks keeps the spare height under the last one; spread between an
    // open deck's lines it would part its clips from its line.
    listColumn->addStretch(1);
    // The deck list scrolls inside its card, so the run card stays in view over a long list.
    decksCard_ = new RouterCard(decksHeading(), new CardScroll(list), 8, content);
    column_->addWidget(decksCard_, 1);
    column_->addStretch(0);

    auto *page = new PanelPage(EnvScope::controlBarClearance(this), content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    connect(&controller_, &RouterController::changed, this, &HyperDeckTransportView::scheduleRefresh);
    // The Log button's count comes from ActivityLog rather than from the controller, so a change
    // there needs its own way to a redraw.
    connect(&ActivityLogBeacon::shared(), &ActivityLogBeacon::generationChanged, this,
            &HyperDeckTransportView::scheduleRefresh);
    connect(&ThemeManager::shared(), &ThemeManager::schemeChanged, this,
            &HyperDeckTransportView::scheduleRefresh);
    // An erase started from a deck's or a group's own page changes this panel's verdicts too.
    connect(&HyperDeckEraseRunner::shared(), &HyperDeckEraseRunner::changed, this,
            &HyperDeckTransportView::scheduleRefresh);
    // Without a store there are no saved records or groups to listen to, and the controller, log,
    // theme and erase signals above are enough.
    if (store_) {
        connect(store_, &ConnectionStore::connectionsChanged, this, &HyperDeckTransportView::scheduleRefresh);
        connect(store_, &ConnectionStore::observedHardwareChanged, this,
                &HyperDeckTransportView::scheduleRefresh);
        connect(&store_->groups(), &DeviceGroupStore::changed, this,
                &HyperDeckTransportView::scheduleRefresh);
    }
    // The remembered edit goes when its sheet is cleared. The identity compared here has to match
    // the one presentPending() passes to the presenter.
    connect(presenter_, &SheetPresenter::cleared, this, [this](const QString &identity) {
        if (identity == u"pendingEdit")
            pendingEdit_.reset();
    });
    refresh();
}

HyperDeckTransportView::~HyperDeckTransportView() = default;

// Sets addMenu_ as well as returning the heading. showDecks() uses addMenu_ without a null check,
// so this has to run before the first refresh.
QWidget *HyperDeckTransportView::decksHeading()
{
    auto *heading = new QWidget(this);
    auto *layout = new QHBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new CardLabel(QStringLiteral("Decks"), QStringLiteral("externaldrive"), heading));
    layout->addStretch(1);
    addMenu_ = new QToolButton(heading);
    addMenu_->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
    addMenu_->setAccessibleName(QStringLiteral("Add decks"));
    addMenu_->setMinimumSize(28, 28);
    addMenu_->setAutoRaise(true);
    addMenu_->setPopupMode(QToolButton::InstantPopup);
    vtNoMenuIndicator(addMenu_);
    auto *menu = new QMenu(addMenu_);
    addMenu_->setMenu(menu);
    // The entries are made at each opening, so the menu lists the decks that can be added then,
    // not those known when the panel was built.
    connect(menu, &QMenu::aboutToShow, this, [this] { fillAddMenu(addMenu_); });
    layout->addWidget(addMenu_);
    return heading;
}

// Signals ask for a refresh instead of running one. refresh() cancels an outstanding request
// first, since it is about to do that work.
void HyperDeckTransportView::scheduleRefresh()
{
    refreshTurn_.request();
}

// Gathers what the saved connections, the groups and the erase runner know of one deck, matched by
// trimmed host. It runs as a callback while the snapshot is being built and has a side effect: a
// controller it reads is appended to decksRead_, which followDecks() needs afterwards. With no
// store or a blank host the facts stay at their defaults.
DeckRegistryFacts HyperDeckTransportView::registryFacts(const DeckRow &row)
{
    DeckRegistryFacts facts;
    const QString host = trimmedHost(row.host);
    if (!store_ || host.isEmpty())
        return facts;
    const QList<RouterConnection> &connections = store_->connections();
    // The deck's own saved record speaks for it; another device that shares its address (a
    // converter, a second entry) is up or down on its own and says nothing of the deck's session.
    const auto own =
        std::find_if(connections.cbegin(), connections.cend(), [&host](const RouterConnection &r) {
            return isHyperDeck(r) && trimmedHost(r.host) == host;
        });
    // No HyperDeck is saved at this address, so the first record of another kind that shares it
    // only lends its online state. hasHyperDeck, the number and the rack keep their defaults.
    if (own == connections.cend()) {
        for (const RouterConnection &record : connections) {
            if (trimmedHost(record.host) == host) {
                RouterController *answering = store_->controller(record);
                decksRead_.append(answering);
                facts.online = answering->isConnected();
                break;
            }
        }
    } else {
        facts.hasHyperDeck = true;
        facts.deckNumber = own->deckID;
        const QList<DeviceGroup> &groups = store_->groups().groups();
        // rack counts deck groups only, while i walks through all of them. With a router group
        // followed by two deck groups, a deck in the last one gets rack 1, not 2. The first deck
        // group that lists the deck wins, and a deck in no group leaves facts.rack untouched.
        for (int i = 0, rack = 0; i < groups.size(); ++i) {
            if (DeviceKinds::fromRaw(groups.at(i).kindRaw) != DeviceKind::deck)
                continue;
            if (groups.at(i).memberIDs.contains(own->id)) {
                facts.rack = rack;
                break;
            }
            ++rack;
        }
        RouterController *deck = store_->controller(*own);
        decksRead_.append(deck);
        facts.online = deck->isConnected();
        facts.noMedia = OffloadReadings::noMedia(deck->isConnected(), deck->deviceConfig().raw);
    }
    // Asked after both branches, so an erase is reported even when the address has no HyperDeck
    // record of its own.
    if (const auto job = HyperDeckEraseRunner::shared().job(row.host)) {
        facts.hasEraseJob = true;
        facts.eraseVerdict = job->verdict;
        facts.eraseSent = job->sent;
    }
    return facts;
}

// Rebuilds the snapshot and redraws from it, in a fixed order. decksRead_ is emptied first, filled
// again by registryFacts() while the snapshot is made, and only then read by followDecks(). Unread
// decks and doubled hosts are added before showSnapshot(), because the notice and its buttons
// depend on them. shown() is emitted once the widgets are up to date.
void HyperDeckTransportView::refresh()
{
    refreshTurn_.cancel();
    if (!live_)
        return;
    decksRead_.clear();
    snapshot_ =
        OffloadReadings::snapshot(controller_.deviceConfig().raw, controller_.connection().transferSources,
                                  cache_, [this](const DeckRow &row) { return registryFacts(row); });
    followDecks();
    readDecksBackOnline();
    if (store_) {
        // Both lists are worked out from the connection held by the store's controller for this
        // device. When the store has none, they stay as the snapshot left them.
        if (const auto own = store_->existingController(controller_.connection().id)) {
            for (const RouterConnection &deck : store_->unreadRackDecks(own->connection()))
                snapshot_.unreadDecks.append(deck.name);
            snapshot_.doubledHosts = ConnectionStore::doubledHosts(store_->sourcesToRead(own->connection()));
        }
    }
    // askStop() sets stopping_ while a run is going or paused. It holds through later refreshes
    // until the engine reports neither, and is cleared before the widgets are updated so that they
    // do not draw a stop that has already taken effect.
    if (!snapshot_.running() && !snapshot_.paused())
        stopping_ = false;
    showSnapshot();
    Q_EMIT shown();
}

// A deck that answers again after being offline is read again: what its last listing said (a
// refused port, a timeout) was said while it was away. A run under way is left to its own retries.
void HyperDeckTransportView::readDecksBackOnline()
{
    // The set is built afresh each time, so one return gives one command: a deck offline in the
    // first refresh and online in the second sends "refresh", and the third finds it no longer in
    // offlineDecks_. A deck whose online state is unknown enters neither branch.
    QSet<QString> offline;
    bool back = false;
    for (const OffloadDeck &deck : std::as_const(snapshot_.decks)) {
        if (deck.registry.online == false)
            offline.insert(deck.row.id);
        else if (deck.registry.online == true && offlineDecks_.contains(deck.row.id))
            back = true;
    }
    // The set is replaced even when the command below is held back, so a deck that returns during
    // a run is not read again for that return once the run ends.
    offlineDecks_ = std::move(offline);
    if (back && !snapshot_.busy() && controller_.isConnected())
        send(QStringLiteral("refresh"));
}

// Every deck controller the last refresh read redraws the panel when it changes: a drive put in or
// pulled, a deck going offline, heard on the deck's own session while the engine has nothing to
// publish. A deck no longer read is let go.
void HyperDeckTransportView::followDecks()
{
    // An entry is dropped when its controller has been destroyed or was not read this time. The
    // connection has to be cut along with it, or a deck that has left the list would go on asking
    // for refreshes.
    followedDecks_.removeIf([this](const FollowedDeck &followed) {
        const bool stale = !followed.deck || !decksRead_.contains(followed.deck.data());
        if (stale)
            disconnect(followed.connection);
        return stale;
    });
    for (RouterController *deck : std::as_const(decksRead_)) {
        // The panel's own controller is skipped because the constructor already connected it. The
        // search also catches a controller that occurs twice in decksRead_, as when two rows share
        // an address; a second connection would ask for two refreshes per change.
        const bool followed = deck == &controller_ ||
            std::any_of(followedDecks_.cbegin(), followedDecks_.cend(),
                        [deck](const FollowedDeck &each) { return each.deck == deck; });
        if (!followed)
            followedDecks_.append(
                {deck,
                 connect(deck, &RouterController::changed, this, &HyperDeckTransportView::scheduleRefresh)});
    }
}

// Redraws from the snapshot in hand without rebuilding it. That is enough for changes to the
// selection or to stopping_, which are state of this view and not of the engine.
void HyperDeckTransportView::showSnapshot()
{
    runCard_->show(snapshot_);
    showBanner();
    showDecks();
}

void HyperDeckTransportView::showBanner()
{
    const auto exception = OffloadTexts::exception(snapshot_, dismissedFailureBanner_);
    // The notice's buttons read more than the problem itself: it is made again when any of that
    // changes, and left alone otherwise, so a button is not replaced under the pointer. The log's
    // count, which any device's failure moves, is only the Log button's text.
    const NoticeInputs inputs{snapshot_.mountWantedNow(), snapshot_.destinationStatus == u"checking…",
                              snapshot_.busy(), int(snapshot_.unreadDecks.size())};
    // The inputs mirror what noticeButtons() reads: the mount wish picks the Connect button's
    // label, "checking…" disables it, and the busy state and the number of unread decks shape the
    // Add button. A new dependency there needs a field here, or its button would keep an old
    // state.
    if (exception != bannerShown_ || inputs != noticeInputs_)
        remakeBanner(exception, inputs);
    if (logButton_) {
        const qint64 failures = ActivityLog::shared().failureCount();
        const QString text = failures > 0 ? QStringLiteral("Log (%1)").arg(failures) : QStringLiteral("Log");
        // Three failures read "Log (3)" and none reads "Log". The button is left untouched when
        // its text would stay the same.
        if (logButton_->text() != text)
            logButton_->setText(text);
    }
}

// Empties the slot and puts at most one notice in it. What is shown is recorded before the early
// return, so that a panel with no problem compares equal on the next pass and is not remade.
void HyperDeckTransportView::remakeBanner(const std::optional<OffloadTexts::Exception> &exception,
                                          const NoticeInputs &inputs)
{
    bannerShown_ = exception;
    noticeInputs_ = inputs;
    QLayout *slot = bannerSlot_->layout();
    // takeAt() hands over the layout item but not its widget. Deleting only the item would leave
    // the old notice behind as a child of bannerSlot_.
    while (QLayoutItem *item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    bannerSlot_->setVisible(exception.has_value());
    if (!exception)
        return;
    auto *notice =
        new VTNotice(exception->fault ? VTNotice::Level::fault : VTNotice::Level::warning, exception->title,
                     exception->detail, exception->symbol, noticeButtons(*exception), bannerSlot_);
    notice->setObjectName(QStringLiteral("offloadBanner"));
    // As plain text, angle brackets in a title or detail appear as typed instead of being read as
    // markup. The detail label can be null, hence the check that follows.
    notice->titleLabel()->setTextFormat(Qt::PlainText);
    if (notice->detailLabel())
        notice->detailLabel()->setTextFormat(Qt::PlainText);
    slot->addWidget(notice);
}

// Makes the buttons that fit the problem's action. The row is returned without a parent, to be
// handed to VTNotice, and comes back empty rather than null when there is no action.
QWidget *HyperDeckTransportView::noticeButtons(const OffloadTexts::Exception &exception)
{
    using A = OffloadTexts::Exception::Action;
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Returns the button so that a case can disable it, flatten it or remember it. The view is the
    // connection's context, because the actions call the view's own methods.
    const auto addButton = [&](const QString &text, const QString &symbol, auto action) {
        auto *button = new QPushButton(symbol.isEmpty() ? QIcon() : SymbolIcon::icon(symbol), text, row);
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
        return button;
    };
    switch (exception.action) {
    case A::none:
        break;
    case A::connect: {
        const bool mount = snapshot_.mountWantedNow();
        // Mounting and connecting differ only in label and icon; both send "connect". The button
        // is off while the destination is being checked, so a second request cannot be made from
        // here in the meantime.
        addButton(mount ? QStringLiteral("Mount") : QStringLiteral("Connect"),
                  mount ? QStringLiteral("externaldrive.badge.plus") : QStringLiteral("bolt.horizontal"),
                  [this] { send(QStringLiteral("connect")); })
            ->setEnabled(snapshot_.destinationStatus != u"checking…");
        break;
    }
    case A::retry:
        addButton(QStringLiteral("Try again"), QString(), [this] { send(QStringLiteral("refresh")); });
        break;
    case A::failed: {
        logButton_ = addButton(QStringLiteral("Log"), QString(), [this] { showLog(); });
        addButton(QStringLiteral("Try again"), QString(), [this] { send(QStringLiteral("refresh")); });
        // The report button is optional twice over: the service may be unset, and the function may
        // return null. In either case the notice simply goes without it.
        if (const auto &report = ViewServices::shared().reportButton) {
            ReportButtonRequest request;
            request.kind = QStringLiteral("bug");
            request.title = QStringLiteral("Report This Issue…");
            request.style = ReportButtonRequest::Style::icon;
            request.context = {{QStringLiteral("source"), QStringLiteral("error")},
                               {QStringLiteral("errorCategory"), QStringLiteral("transfer")},
                               {QStringLiteral("errorCode"), QStringLiteral("clips.failed")},
                               {QStringLiteral("operation"), QStringLiteral("offload")},
                               {QStringLiteral("correlationID"), QString()},
                               {QStringLiteral("message"), exception.title},
                               {QStringLiteral("deviceKind"), QStringLiteral("HyperDeck Transport")}};
            if (QWidget *button = report(request, row))
                layout->addWidget(button);
        }
        auto *dismiss = new QToolButton(row);
        dismiss->setIcon(SymbolIcon::icon(QStringLiteral("xmark")));
        dismiss->setAutoRaise(true);
        dismiss->setAccessibleName(QStringLiteral("Dismiss"));
        connect(dismiss, &QToolButton::clicked, this, &HyperDeckTransportView::dismissFailureBanner);
        layout->addWidget(dismiss);
        break;
    }
    case A::addMissing: {
        const int count = int(snapshot_.unreadDecks.size());
        // The records are looked up when the button is clicked, not captured when the notice is
        // made, so the click works from the store's list as it stands then.
        auto *button = addButton(count == 1 ? QStringLiteral("Add This Deck")
                                            : QStringLiteral("Add %1 Decks").arg(count),
                                 QString(), [this] { add(unreadDeckRecords()); });
        const bool busy = snapshot_.busy();
        button->setEnabled(!busy);
        button->setToolTip(busy ? QStringLiteral("Not while a transfer is running")
                                : QStringLiteral("Add them to this offload's list"));
        addButton(QStringLiteral("Fix List…"), QString(), [this] { editDevice(); })->setFlat(true);
        break;
    }
    case A::fixList:
        addButton(QStringLiteral("Fix List…"), QString(), [this] { editDevice(); });
        break;
    }
    return row;
}

// Brings both cards, the add menu and the rows in line with snapshot_. Exactly one of the two
// cards is visible, depending on whether any deck is listed.
void HyperDeckTransportView::showDecks()
{
    const bool none = snapshot_.decks.isEmpty();
    OffloadStyle::setVisible(noDecksCard_, none);
    OffloadStyle::setVisible(decksCard_, !none);
    const QList<RouterConnection> addable = addableDecks();
    OffloadStyle::setVisible(addMenu_, !addable.isEmpty());
    addMenu_->setEnabled(!snapshot_.busy());
    // The erase text is tested first, so it wins over the general one when both would apply.
    addMenu_->setToolTip(snapshot_.anyDeckFormatting()
                             ? QStringLiteral("A deck is being erased — wait for it to finish.")
                             : snapshot_.busy() ? QStringLiteral("Not while a transfer is running")
                                                : QStringLiteral("Add HyperDecks for this offload to read"));
    if (none)
        showNoDecks(addable);
    showRackMoves();
    // Rows stay while their deck stays listed, so an open menu or focus inside one survives.
    QList<OffloadDeckRow *> kept;
    for (int i = 0; i < snapshot_.decks.size(); ++i) {
        const OffloadDeck &deck = snapshot_.decks.at(i);
        OffloadDeckRow *row = nullptr;
        for (OffloadDeckRow *existing : std::as_const(rows_)) {
            if (existing->deckID() == deck.row.id)
                row = existing;
        }
        if (!row)
            row = new OffloadDeckRow(*this, deck.row.id, decksCard_);
        // Only a row out of place is moved. If the order changes from A, B to B, A, B is inserted
        // at 0 and A slides to 1, where it already belongs. Rows of decks no longer listed are
        // pushed behind the kept ones.
        if (deckList_->indexOf(row) != i)
            deckList_->insertWidget(i, row);
        row->show(snapshot_, deck, i == snapshot_.decks.size() - 1);
        kept.append(row);
    }
    for (OffloadDeckRow *row : std::as_const(rows_)) {
        // Deleted on a later turn of the event loop, since a click inside the row may be what led
        // here and its handler must be able to finish.
        if (!kept.contains(row))
            row->deleteLater();
    }
    rows_ = kept;
}

// Fills the card for an empty list. The text depends on whether there is a saved HyperDeck to
// offer; if not, the buttons are hidden and nothing further is needed.
void HyperDeckTransportView::showNoDecks(const QList<RouterConnection> &addable)
{
    OffloadStyle::setText(noDecksText_,
                          addable.isEmpty()
                              ? QStringLiteral("No decks chosen yet, and this app has no HyperDecks "
                                               "configured to offer. Add the recorders first and "
                                               "they will appear here.")
                              : QStringLiteral("No decks chosen yet."));
    OffloadStyle::setVisible(noDecksControls_, !addable.isEmpty());
    if (addable.isEmpty())
        return;
    // The buttons are made the first time there is something to offer and reused after that. They
    // are found again by object name, so the names set here have to match the findChild() calls
    // below.
    if (noDecksControls_->layout()->count() == 0) {
        auto *all = new QPushButton(SymbolIcon::icon(QStringLiteral("plus.circle.fill")), QString(),
                                    noDecksControls_);
        all->setObjectName(QStringLiteral("addConnected"));
        vtGlassButtonStyle(all, true);
        // The connected decks are asked for at the click, so one that came or went since the last
        // redraw is treated by its present state.
        connect(all, &QPushButton::clicked, this, [this] { add(addableConnectedDecks()); });
        auto *addOne = new QToolButton(noDecksControls_);
        addOne->setObjectName(QStringLiteral("addOne"));
        addOne->setText(QStringLiteral("Add One…"));
        addOne->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
        addOne->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        addOne->setAutoRaise(true);
        addOne->setPopupMode(QToolButton::InstantPopup);
        vtNoMenuIndicator(addOne);
        auto *menu = new QMenu(addOne);
        addOne->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, addOne] { fillAddMenu(addOne); });
        noDecksControls_->layout()->addWidget(all);
        noDecksControls_->layout()->addWidget(addOne);
        // The cast holds because the constructor gives this widget a QHBoxLayout.
        static_cast<QHBoxLayout *>(noDecksControls_->layout())->addStretch(1);
    }
    const bool busy = snapshot_.busy();
    auto *all = noDecksControls_->findChild<QPushButton *>(QStringLiteral("addConnected"));
    const int connected = int(addableConnectedDecks().size());
    // One deck gets the singular text. With none connected the button stays in view but disabled,
    // and its tooltip gives the reason.
    all->setText(connected == 1 ? QStringLiteral("Add 1 Connected Deck")
                                : QStringLiteral("Add All %1 Connected Decks").arg(connected));
    all->setEnabled(connected > 0 && !busy);
    all->setToolTip(connected == 0 ? QStringLiteral("None of the remaining decks are connected.")
                                   : QStringLiteral("Add every HyperDeck that is online right now"));
    noDecksControls_->findChild<QToolButton *>(QStringLiteral("addOne"))->setEnabled(!busy);
}

// Shows the notice about entries whose units answer elsewhere. It is remade only when the list of
// moves differs from the one last shown, so ordinary refreshes do not replace the button.
void HyperDeckTransportView::showRackMoves()
{
    const QList<RackMove> moves = rackMoves();
    if (moves == rackMovesShown_)
        return;
    rackMovesShown_ = moves;
    QLayout *slot = rackSlot_->layout();
    while (QLayoutItem *item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rackSlot_->setVisible(!moves.isEmpty());
    if (moves.isEmpty())
        return;
    const int count = int(moves.size());
    auto *notice = new VTNotice(
        VTNotice::Level::warning,
        count == 1 ? QStringLiteral("1 entry points at an address where another unit answers")
                   : QStringLiteral("%1 entries point at addresses where other units answer").arg(count),
        QStringLiteral(
            "Their own units answer elsewhere in the rack, so their clips would be filed under another "
            "deck's name. Follow the Units moves each entry to its unit's address and lists the held "
            "decks again."),
        std::nullopt, nullptr, rackSlot_);
    auto *follow = new QPushButton(
        SymbolIcon::icon(QStringLiteral("arrow.triangle.swap")),
        count == 1 ? QStringLiteral("Follow the Unit") : QStringLiteral("Follow the Units"), rackSlot_);
    follow->setObjectName(QStringLiteral("followUnits"));
    vtGlassButtonStyle(follow, false);
    follow->setToolTip(QStringLiteral("Move each entry to the address its own unit is answering from"));
    follow->setAccessibleName(
        QStringLiteral("Follow the units: move %1 entries to their units' addresses").arg(count));
    // The moves are captured by value, so the click applies the very ones the notice counted. The
    // local list is gone by then.
    connect(follow, &QPushButton::clicked, this, [this, moves] {
        if (store_)
            store_->followUnits(moves, QStringLiteral("Follow the Units"));
    });
    static_cast<QVBoxLayout *>(slot)->setSpacing(8);
    slot->addWidget(notice);
    slot->addWidget(follow);
    slot->setAlignment(follow, Qt::AlignLeading);
}

// Narrows the store's moves to those that touch a listed deck at either end. With decks at hosts A
// and B, a move from C to A is chosen and one from C to D is not. The choice then goes to closed()
// together with the full list. A simulator gets no moves.
QList<RackMove> HyperDeckTransportView::rackMoves() const
{
    if (!live_ || !store_ || controller_.connection().vendor == RouterVendor::simulator)
        return {};
    QSet<QString> hosts;
    for (const OffloadDeck &deck : snapshot_.decks) {
        const QString host = trimmedHost(deck.row.host);
        if (!host.isEmpty())
            hosts.insert(host);
    }
    const QList<RackMove> all = store_->rackMoves();
    QList<RackMove> chosen;
    for (const RackMove &move : all) {
        if (hosts.contains(trimmedHost(move.from.host)) || hosts.contains(trimmedHost(move.to.host)))
            chosen.append(move);
    }
    return chosen.isEmpty() ? chosen : ConnectionStore::closed(chosen, all);
}

// Finds the controller by the same match as registryFacts(): the first HyperDeck record whose
// trimmed host equals the row's. It returns null without a store, for a blank host or when nothing
// matches, so callers have to check.
RouterController *HyperDeckTransportView::deckController(const DeckRow &row) const
{
    const QString host = trimmedHost(row.host);
    if (!store_ || host.isEmpty())
        return nullptr;
    for (const RouterConnection &record : store_->connections()) {
        if (isHyperDeck(record) && trimmedHost(record.host) == host)
            return store_->controller(record);
    }
    return nullptr;
}

// Serves two menus, told apart by the button. The heading's menu starts with adding all connected
// decks; the empty card's menu leaves that out, as a button beside it does the same, and may end
// with adding all of them, connected or not.
void HyperDeckTransportView::fillAddMenu(QToolButton *button)
{
    QMenu *menu = button->menu();
    menu->clear();
    const QList<RouterConnection> addable = addableDecks();
    const QList<RouterConnection> connected = addableConnectedDecks();
    const bool header = button == addMenu_;
    if (header && !connected.isEmpty()) {
        // The list is captured by value because it is local to this call, while the action fires
        // after the call has returned. It also keeps the click to the decks the entry counted.
        connect(menu->addAction(SymbolIcon::icon(QStringLiteral("plus.circle.fill")),
                                connected.size() == 1
                                    ? QStringLiteral("Add 1 Connected Deck")
                                    : QStringLiteral("Add All %1 Connected Decks").arg(connected.size())),
                &QAction::triggered, this, [this, connected] { add(connected); });
        menu->addSeparator();
    }
    for (const RouterConnection &deck : addable)
        connect(menu->addAction(vtLiteralMnemonics(deck.name + QStringLiteral(" · ") + deck.host)),
                &QAction::triggered, this, [this, deck] { add({deck}); });
    // Offered only when it would add more than the connected ones: with 3 addable and 2 connected
    // it reads "Add All 3, Connected or Not", and with all 3 connected it is left out.
    if (!header && connected.size() < addable.size()) {
        menu->addSeparator();
        connect(menu->addAction(SymbolIcon::icon(QStringLiteral("plus")),
                                QStringLiteral("Add All %1, Connected or Not").arg(addable.size())),
                &QAction::triggered, this, [this, addable] { add(addable); });
    }
}

// Lists the saved HyperDecks that are not yet a source of this offload, judged by the saved
// transferSources and not by the snapshot. Two records with the same host can both appear here;
// commitAdd() takes only the first of them. A simulator is offered none.
QList<RouterConnection> HyperDeckTransportView::addableDecks() const
{
    if (!live_ || !store_ || controller_.connection().vendor == RouterVendor::simulator)
        return {};
    const RouterConnection &own = controller_.connection();
    // Hosts are compared trimmed, as adding trims them: a deck differing only by spaces is not
    // offered again.
    QSet<QString> known;
    for (const TransferSource &source : own.transferSources)
        known.insert(trimmedHost(source.host));
    QList<RouterConnection> found;
    for (const RouterConnection &record : store_->connections()) {
        const QString host = trimmedHost(record.host);
        if (isHyperDeck(record) && !host.isEmpty() && !known.contains(host))
            found.append(record);
    }
    return found;
}

// Asks each controller for its state at the time of the call, so two calls can differ. Menu and
// button handlers therefore either call it afresh or keep the list they showed.
QList<RouterConnection> HyperDeckTransportView::addableConnectedDecks() const
{
    QList<RouterConnection> found;
    for (const RouterConnection &record : addableDecks()) {
        if (store_->controller(record)->isConnected())
            found.append(record);
    }
    return found;
}

// The full records behind the names refresh() puts in unreadDecks, since add() needs hosts as well
// as names.
QList<RouterConnection> HyperDeckTransportView::unreadDeckRecords() const
{
    if (!store_ || !live_)
        return {};
    const auto own = store_->existingController(controller_.connection().id);
    return own ? store_->unreadRackDecks(own->connection()) : QList<RouterConnection>{};
}

// Falls back to the system accent when live_ is null, because the device's own colour is taken
// from its connection.
QColor HyperDeckTransportView::accent() const
{
    if (!live_)
        return SystemColors::current(SystemColor::accent);
    return SidebarInk::accent(controller_.connection(), ThemeManager::shared().scheme());
}

// The methods here change the selection through this one, so a redraw follows each change. It
// reuses the snapshot, because a selection is unknown to the engine until it is sent.
void HyperDeckTransportView::setSelection(const QSet<QString> &selection)
{
    selection_ = selection;
    showSnapshot();
}

// openDeck_ holds a single ID, so opening B while A is open closes A, and toggling the open deck
// leaves none.
void HyperDeckTransportView::toggleOpen(const QString &deckID)
{
    openDeck_ = openDeck_ == deckID ? std::nullopt : std::optional<QString>(deckID);
    showDecks();
}

// Unlike the open deck, expansion is kept as a set, so several decks can be expanded together. A
// call that changes nothing returns before the redraw.
void HyperDeckTransportView::setExpanded(const QString &deckID, bool expanded)
{
    if (expanded == expandedDecks_.contains(deckID))
        return;
    if (expanded)
        expandedDecks_.insert(deckID);
    else
        expandedDecks_.remove(deckID);
    showDecks();
}

// Returns the selected clips that can be sent now, in the order of the deck's rows. selection_ may
// still hold keys of clips that have since been copied or have gone; they are passed over here,
// not removed. A key joins deck and path, so the same path on two decks counts as two clips.
QStringList HyperDeckTransportView::selectedPaths(const OffloadDeck &deck) const
{
    QStringList paths;
    if (selection_.isEmpty())
        return paths;
    for (const auto &row : deck.rows) {
        if (OffloadReadings::isSendable(row.state) && OffloadReadings::pathSendable(row) &&
            selection_.contains(selectionKey(deck.row.id, row.path)))
            paths.append(row.path);
    }
    return paths;
}

// Counts sendable clips only, so it can be smaller than selection_.size().
int HyperDeckTransportView::selectedCount() const
{
    int count = 0;
    for (const OffloadDeck &deck : snapshot_.decks)
        count += int(selectedPaths(deck).size());
    return count;
}

// Commands to the engine go through here, each a verb and its arguments in one string. With live_
// null the command is dropped without notice, so callers need no check of their own.
void HyperDeckTransportView::send(const QString &verb)
{
    if (live_)
        live_->setDeviceSetting(QStringLiteral("xfer.command"), verb);
}

void HyperDeckTransportView::editDevice()
{
    if (store_ && live_)
        store_->setEditorTarget(EditorTarget{EditorTarget::Existing{live_->connection()}});
}

// Sends one command per deck with selected clips. Paths are joined by the control character
// U+0001, since a path can contain spaces: for deck d1 the command is "transfer d1 ", the first
// path, U+0001, then the second. The selection is cleared only after the loop, because
// selectedPaths() reads it on each pass.
void HyperDeckTransportView::transferSelection()
{
    for (const OffloadDeck &deck : snapshot_.decks) {
        const QStringList paths = selectedPaths(deck);
        if (!paths.isEmpty())
            send(QStringLiteral("transfer ") + deck.row.id + u' ' + paths.join(QChar(0x0001)));
    }
    setSelection({});
}

// Sends the deck's selected clips if it has any, and otherwise the whole deck. An ID that is no
// longer in the snapshot is ignored.
void HyperDeckTransportView::transferDeck(const QString &deckID)
{
    const OffloadDeck *deck = snapshot_.deck(deckID);
    if (!deck)
        return;
    const QStringList paths = selectedPaths(*deck);
    if (paths.isEmpty()) {
        send(QStringLiteral("transfer-deck ") + deckID);
        return;
    }
    send(QStringLiteral("transfer ") + deckID + u' ' + paths.join(QChar(0x0001)));
    // Only the keys just sent are taken out, so a selection made on other decks stays for a later
    // transfer.
    QSet<QString> left = selection_;
    for (const QString &path : paths)
        left.remove(selectionKey(deckID, path));
    setSelection(left);
}

void HyperDeckTransportView::transferAllOrSelected()
{
    // Counting sendable clips, not testing selection_ for being empty, means a selection of clips
    // that can no longer be sent falls through to "transfer-all" instead of sending nothing.
    if (selectedCount() > 0)
        transferSelection();
    else
        send(QStringLiteral("transfer-all"));
}

// Replaces the selection with the sendable clips in the range. nothing leaves the loop at once and
// so clears it. today is read once, so a run of the loop over midnight still measures all clips
// against the same date.
void HyperDeckTransportView::selectByDate(DateRange range)
{
    QSet<QString> chosen;
    const QDate today = Clock::now().toLocalTime().date();
    for (const OffloadDeck &deck : snapshot_.decks) {
        if (range == DateRange::nothing)
            break;
        for (const auto &row : deck.rows) {
            if (!OffloadReadings::isSendable(row.state) || !OffloadReadings::pathSendable(row))
                continue;
            bool pass = range == DateRange::everything;
            if (!pass) {
                // Ages are whole days: today allows 0, yesterdayAndToday up to 1, and the
                // remaining range up to 6, which makes seven days with today. A clip 3 days old
                // passes only the last of these. Clips with no usable date or one in the future
                // fail, and are picked only by everything.
                const auto days = OffloadTexts::daysBefore(row.modified, today);
                const qint64 most = range == DateRange::today ? 0
                    : range == DateRange::yesterdayAndToday   ? 1
                                                              : 6;
                pass = days && *days >= 0 && *days <= most;
            }
            if (pass)
                chosen.insert(selectionKey(deck.row.id, row.path));
        }
    }
    setSelection(chosen);
}

void HyperDeckTransportView::toggleClip(const QString &deckID, const QString &path)
{
    QSet<QString> next = selection_;
    const QString key = selectionKey(deckID, path);
    // remove() reports whether the key was there, so one lookup decides: a selected clip is
    // dropped and any other is added.
    if (!next.remove(key))
        next.insert(key);
    setSelection(next);
}

// Fills up a partial selection before it clears one. With 3 of 5 sendable clips selected, the
// first call selects all 5 and the next removes them. This needs deck->sendable to count by the
// same two tests as selectedPaths().
void HyperDeckTransportView::toggleDeckSelection(const QString &deckID)
{
    const OffloadDeck *deck = snapshot_.deck(deckID);
    if (!deck)
        return;
    const bool all = selectedPaths(*deck).size() == deck->sendable;
    QSet<QString> next = selection_;
    for (const auto &row : deck->rows) {
        if (!OffloadReadings::isSendable(row.state) || !OffloadReadings::pathSendable(row))
            continue;
        if (all)
            next.remove(selectionKey(deckID, row.path));
        else
            next.insert(selectionKey(deckID, row.path));
    }
    setSelection(next);
}

// Asks before cancelling. The function given to the presenter builds the box, and nothing is sent
// unless Stop Transfer is clicked.
void HyperDeckTransportView::askStop()
{
    presenter_->present(QStringLiteral("stop"), [this](QWidget *window) {
        QMessageBox *box =
            alert(QStringLiteral("Stop the transfer?"),
                  QStringLiteral("The clip now moving will have to start again from wherever the server "
                                 "got to. Everything already copied stays on the server."),
                  window);
        QPushButton *stop = box->addButton(QStringLiteral("Stop Transfer"), QMessageBox::DestructiveRole);
        box->addButton(QStringLiteral("Keep Going"), QMessageBox::RejectRole);
        connect(stop, &QPushButton::clicked, this, [this] {
            // A stop only waits for the engine while a run is going; an idle engine has nothing to stop.
            if (snapshot_.running() || snapshot_.paused())
                stopping_ = true;
            send(QStringLiteral("cancel"));
            // Redraws at once, so that stopping_ reaches the widgets without waiting for the
            // engine's next report.
            showSnapshot();
        });
        return box;
    });
}

// No ID means every deck, while an ID that is no longer listed ends the call. Text and command are
// worked out before the box opens and captured as copies: deck points into snapshot_, which a
// refresh can replace while the question is still on screen.
void HyperDeckTransportView::askRecopy(const std::optional<QString> &deckID)
{
    const OffloadDeck *deck = deckID ? snapshot_.deck(*deckID) : nullptr;
    if (deckID && !deck)
        return;
    const QString message = OffloadTexts::recopyMessage(snapshot_, deck);
    const QString verb =
        deck ? QStringLiteral("transfer-again-deck ") + deck->row.id : QStringLiteral("transfer-again");
    presenter_->present(deckID.value_or(QStringLiteral("all")), [this, message, verb](QWidget *window) {
        QMessageBox *box = alert(QStringLiteral("Copy everything again?"), message, window);
        QPushButton *again = box->addButton(QStringLiteral("Copy Again"), QMessageBox::DestructiveRole);
        box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        connect(again, &QPushButton::clicked, this, [this, verb] { send(verb); });
        return box;
    });
}

// Offers a new name for the deck's folder on the server. The current folder name comes from the
// device's raw settings, and the suggested one is made from the deck's name and host. Both are
// captured as copies, as the dialog can stay open through later refreshes.
void HyperDeckTransportView::askRename(const QString &deckID)
{
    const OffloadDeck *deck = snapshot_.deck(deckID);
    if (!deck)
        return;
    if (!live_)
        return;
    const QString folder = HyperDeckTransferConfig::deckFolderName(deckID, controller_.deviceConfig().raw);
    const QString draft = DeckFolders::legacyFolderName(deck->row.name, deck->row.host);
    presenter_->present(QStringLiteral("rename"), [this, deckID, folder, draft](QWidget *window) {
        auto *dialog = new QDialog(window);
        dialog->setObjectName(QStringLiteral("renameFolder"));
        dialog->setWindowTitle(QStringLiteral("Rename this deck’s folder on the server?"));
        auto *column = new QVBoxLayout(dialog);
        auto *title = OffloadStyle::label(QStringLiteral("Rename this deck’s folder on the server?"),
                                          Font::vtBodyEmphasis(), dialog);
        auto *message = OffloadStyle::label(
            QStringLiteral(
                "Now landing in “%1”. The folder and everything already in it is renamed on the server — "
                "nothing is copied again — and this deck’s next clips land in the renamed folder.")
                .arg(folder),
            Font::vtFootnote(), dialog);
        message->setWordWrap(true);
        auto *field = new QLineEdit(draft, dialog);
        field->setPlaceholderText(QStringLiteral("Folder name"));
        field->setAccessibleName(QStringLiteral("Folder name"));
        auto *help = OffloadStyle::label(QString(), Font::vtFootnote(), dialog);
        help->setObjectName(QStringLiteral("renameHelp"));
        auto *buttons = new QDialogButtonBox(dialog);
        QPushButton *rename = buttons->addButton(QStringLiteral("Rename"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        // Judges the text against the current folder name. A problem disables Rename and is shown
        // both under the field and as its tooltip; no problem clears both.
        const auto check = [field, help, rename, folder] {
            const auto problem = OffloadTexts::renameProblem(field->text(), folder);
            rename->setEnabled(!problem);
            help->setText(problem.value_or(QString()));
            field->setToolTip(problem.value_or(QString()));
        };
        connect(field, &QLineEdit::textChanged, dialog, check);
        // The field got its draft before the connection was made, so the first check has to be
        // called by hand or Rename would start enabled whatever the draft.
        check();
        // The text is judged again at the click, and a problem leaves the dialog open. The button
        // box's accepted signal is not connected, so the Rename button closes the dialog only
        // through accept() here, after the command is sent.
        connect(rename, &QPushButton::clicked, this, [this, deckID, field, folder, dialog] {
            if (OffloadTexts::renameProblem(field->text(), folder))
                return;
            send(QStringLiteral("rename-folder ") + deckID + u' ' + field->text());
            dialog->accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        for (QWidget *w : QList<QWidget *>{title, message, field, help, buttons})
            column->addWidget(w);
        return dialog;
    });
}

void HyperDeckTransportView::showLog()
{
    presenter_->present(QStringLiteral("log"), [](QWidget *window) {
        auto *sheet = new ActivityLogSheet(ActivityLog::shared(), window);
        new ScreenTracker(sheet, QStringLiteral("Transfer/Log"));
        return sheet;
    });
}

// The redraw waits for the next turn of the event loop because it can delete the notice, and with
// it the dismiss button whose click is still being handled.
void HyperDeckTransportView::dismissFailureBanner()
{
    dismissedFailureBanner_ = true;
    QTimer::singleShot(0, this, &HyperDeckTransportView::showBanner);
}

// A negative firstFailed means the deck has no failed clip. openDeck_ is set directly, since
// toggleOpen() would close the deck if it were already open.
void HyperDeckTransportView::openFirstFailedDeck()
{
    for (const OffloadDeck &deck : snapshot_.decks) {
        if (deck.firstFailed >= 0) {
            openDeck_ = deck.row.id;
            showDecks();
            return;
        }
    }
}

// Adds decks at once while nothing has been verified. From one verified clip on, the edit is kept
// in pendingEdit_ and has to be confirmed, as it costs the verified marks. An empty list or a busy
// engine ends the call.
void HyperDeckTransportView::add(const QList<RouterConnection> &decks)
{
    if (decks.isEmpty() || snapshot_.busy())
        return;
    if (snapshot_.verifiedCount() <= 0) {
        commitAdd(decks);
        return;
    }
    pendingEdit_ = AddDecks{decks};
    presentPending();
}

// Follows the same path as add(): a direct change without verified clips, a question with them.
// Choosing the present folder again returns early, so it neither asks nor saves.
void HyperDeckTransportView::setDestination(const QString &path)
{
    if (!live_ || snapshot_.busy() || path == controller_.connection().transferServerURL)
        return;
    if (snapshot_.verifiedCount() >= 1) {
        pendingEdit_ = NewDestination{path};
        presentPending();
        return;
    }
    commitDestination(path);
}

// pendingEdit_ must hold a value here, and both callers set it just before. The box works on a
// copy, because the cleared handler in the constructor can reset the member while the copy is
// still needed.
void HyperDeckTransportView::presentPending()
{
    const PendingEdit edit = *pendingEdit_;
    const bool destination = std::holds_alternative<NewDestination>(edit);
    const int verified = snapshot_.verifiedCount();
    presenter_->present(QStringLiteral("pendingEdit"), [this, edit, destination, verified](QWidget *window) {
        QMessageBox *box =
            alert(destination ? QStringLiteral("Change where clips go and lose the verified marks?")
                              : QStringLiteral("Add decks and lose the verified marks?"),
                  destination ? OffloadTexts::destinationChangePhrase(verified)
                              : OffloadTexts::confirmAddPhrase(verified),
                  window);
        QPushButton *anyway = box->addButton(QStringLiteral("Change Anyway"), QMessageBox::DestructiveRole);
        box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        connect(anyway, &QPushButton::clicked, this, [this, edit] {
            pendingEdit_.reset();
            // The edit is one of two kinds, so when it is not AddDecks the std::get below cannot
            // throw.
            if (const auto *decks = std::get_if<AddDecks>(&edit))
                commitAdd(decks->decks);
            else
                commitDestination(std::get<NewDestination>(edit).path);
        });
        return box;
    });
}

// Checks the busy state again, since a transfer can have started while the question was open. It
// then edits a copy of the connection and saves that as a whole through the store.
void HyperDeckTransportView::commitAdd(const QList<RouterConnection> &decks)
{
    if (decks.isEmpty() || snapshot_.busy() || !store_ || !live_)
        return;
    RouterConnection copy = controller_.connection();
    QSet<QString> known;
    for (const TransferSource &source : copy.transferSources)
        known.insert(trimmedHost(source.host));
    for (const RouterConnection &deck : decks) {
        const QString host = trimmedHost(deck.host);
        if (host.isEmpty() || known.contains(host))
            continue;
        // known grows along with the list, so two records with the same host in one batch give a
        // single source.
        known.insert(host);
        copy.transferSources.append(TransferSource{QUuid::createUuid(), deck.name, deck.host, std::nullopt});
    }
    // Sources are only ever appended to the copy, so an equal count means every deck was skipped
    // and there is nothing to save.
    if (copy.transferSources.size() == controller_.connection().transferSources.size())
        return;
    store_->update(copy);
}

// Like commitAdd(), tests for a busy engine once more, because the confirmation may be answered
// long after it was asked.
void HyperDeckTransportView::commitDestination(const QString &path)
{
    if (snapshot_.busy() || !store_ || !live_)
        return;
    RouterConnection copy = controller_.connection();
    copy.transferServerURL = path;
    store_->update(copy);
}

// Lets the user pick the destination folder. folderChooser_, when set, supplies the dialog in
// place of a plain QFileDialog, and both get the same settings. open() returns at once, so the
// choice arrives later through fileSelected, and the dialog deletes itself when closed.
void HyperDeckTransportView::presentFolderPanel()
{
    QFileDialog *dialog = folderChooser_ ? folderChooser_(window()) : new QFileDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Use This Folder"));
    dialog->setWindowTitle(QStringLiteral("Where should clips from the decks land?"));
    dialog->setDirectory(volumesFolder());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &folder) {
        if (folder.isEmpty())
            return;
        // cleanPath() drops a trailing slash and resolves "..", so "/media/ana/clips/" becomes
        // "/media/ana/clips". That lets setDestination() recognise a folder that is already in use
        // by comparing strings.
        QString path = QDir::cleanPath(folder);
        setDestination(path);
    });
    dialog->open();
}

#include "moc_HyperDeckTransportView.cpp"
