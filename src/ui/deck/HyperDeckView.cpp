#include "ui/deck/HyperDeckView.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "erase/HyperDeckFormatter.h"
#include "erase/runner/DeckEraseAction.h"
#include "erase/runner/DeckSeal.h"
#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "registry/ConnectionStore.h"
#include "ui/deck/DeckRecordingCard.h"
#include "ui/deck/DeckSealWatch.h"
#include "ui/deck/DeckSignalCard.h"
#include "ui/deck/DeckTimelineCard.h"
#include "ui/deck/DeckTransportCard.h"
#include "ui/deck/KiProDeckCard.h"
#include "ui/deck/RecordNamePreview.h"
#include "ui/deck/RecordPrefixDraft.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/ViewServices.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString tokenKey = QStringLiteral("format.token");

RouterCard *card(QWidget *label, QWidget *content, QWidget *parent)
{
    auto *made = new RouterCard(label, content, 12, parent);
    return made;
}
} // namespace

HyperDeckView::HyperDeckView(RouterController &controller, ConnectionStore *store, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , store_(store)
    , draft_(new RecordPrefixDraft(this))
    , presenter_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("hyperDeckView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    state_.controller = &controller_;
    state_.config = &controller_.deviceConfig().raw;
    kiPro_ = DeckFacts::isKiPro(controller_.deviceKind(), controller_.connection());
    build();
    refresh();
    connect(&controller_, &RouterController::changed, this, &HyperDeckView::scheduleRefresh);
    connect(&HyperDeckEraseRunner::shared(), &HyperDeckEraseRunner::changed, this,
            &HyperDeckView::scheduleRefresh);
    if (store_) {
        // The seal chip reads the offload's transfer devices, which speak for themselves.
        auto *seal = new DeckSealWatch(*store_, this);
        seal->setHosts({controller_.connection().host});
        connect(seal, &DeckSealWatch::changed, this, &HyperDeckView::scheduleRefresh);
        connect(store_, &ConnectionStore::connectionsChanged, this, &HyperDeckView::scheduleRefresh);
        connect(store_, &ConnectionStore::rackNamingChanged, this, &HyperDeckView::scheduleRefresh);
    }
    connect(presenter_, &SheetPresenter::cleared, this, [this](const QString &identity) {
        if (identity.startsWith(QLatin1String("Deck/Confirm")))
            pending_.reset();
        if (identity == QLatin1String("Deck/Settings") && recording_)
            recording_->setFieldActive(true);
    });
}

HyperDeckView::~HyperDeckView()
{
    // An edit left in the recording card reaches the deck.
    draft_->commit(controller_);
    delete page_;
    page_ = nullptr;
}

void HyperDeckView::hideEvent(QHideEvent *event)
{
    draft_->commit(controller_);
    QWidget::hideEvent(event);
}

void HyperDeckView::build()
{
    delete page_;
    transport_ = nullptr;
    disks_ = nullptr;
    timeline_ = nullptr;
    recording_ = nullptr;
    signal_ = nullptr;
    kiProCard_ = nullptr;

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    transport_ = new DeckTransportCard(controller_, kiPro_);
    transport_->onRecordWithName = [this] { confirmRecord(); };
    stack->addWidget(
        card(new CardLabel(QStringLiteral("Transport"), QStringLiteral("playpause")), transport_, content));

    QWidget *scrolled = nullptr;
    if (kiPro_) {
        kiProCard_ = new KiProDeckCard(controller_);
        scrolled = card(new CardLabel(QStringLiteral("Ki Pro"), QStringLiteral("recordingtape.circle")),
                        kiProCard_, content);
    } else {
        disks_ = new DeckDisksCard(controller_);
        if (ViewServices::shared().deviceSheets.contains(QStringLiteral("Deck/Settings")))
            disks_->onSettings = [this] { openSettings(); };
        disks_->onEraseSlot = [this](int slot) { eraseSlot(slot); };
        disks_->onEraseDeck = [this] { eraseDeck(); };
        recording_ = new DeckRecordingCard(controller_, store_, *draft_);
        timeline_ = new DeckTimelineCard(controller_);
        signal_ = new DeckSignalCard(controller_);
        signal_->onConnections = [this] { openConnections(); };
        signal_->connectionsButton()->setVisible(
            ViewServices::shared().deviceSheets.contains(QStringLiteral("Deck/Connections")));
        const QList<QWidget *> leading{
            card(disks_->heading(), disks_, content),
            card(new CardLabel(QStringLiteral("Recording"), QStringLiteral("record.circle")), recording_,
                 content)};
        const QList<QWidget *> trailing{card(timeline_->heading(), timeline_, content),
                                        card(signal_->heading(), signal_, content)};
        scrolled = new PanelColumns(14, leading, trailing, content);
    }
    stack->addWidget(scrolled, 1);
    page_ = new PanelPage(EnvScope::controlBarClearance(this), content, this);
    layout()->addWidget(page_);
}

void HyperDeckView::scheduleRefresh()
{
    refreshTurn_.request();
}

void HyperDeckView::refresh()
{
    ++derivations_;
    const bool kiPro = DeckFacts::isKiPro(controller_.deviceKind(), controller_.connection());
    if (kiPro != kiPro_) {
        kiPro_ = kiPro;
        build();
    }
    const QMap<QString, QString> &config = controller_.deviceConfig().raw;
    state_.config = &config;
    state_.kiPro = kiPro_;
    state_.connected = controller_.isConnected();
    state_.facts = DeckFacts::derive(config, kiPro_);
    state_.clips = cache_.clips(config.value(QStringLiteral("clips")));
    state_.currentClip = DeckFacts::clip(state_.clips, state_.facts.clipID);
    followDemoFormat();

    transport_->show(state_);
    if (kiProCard_)
        return;
    disks_->show(state_, eraseState());
    timeline_->show(state_);
    recording_->show(state_);
    signal_->show(state_);
}

DeckDisksCard::Erase HyperDeckView::eraseState()
{
    DeckDisksCard::Erase erase;
    const ViewServices &views = ViewServices::shared();
    const HyperDeckEraseRunner &runner = HyperDeckEraseRunner::shared();
    const QUuid id = controller_.connection().id;
    erase.erasing = runner.isErasing(id);
    erase.available = bool(views.deckSlotEraseSheet) && bool(views.deckEraseConfirm);
    if (store_) {
        const DeckSeal seal = DeckSeal::read(controller_.connection().host, *store_);
        erase.routed = seal.route.has_value();
        const auto offload = [](const RouterConnection &entry) {
            return entry.vendor == RouterVendor::hyperDeckTransport;
        };
        if (std::ranges::any_of(store_->connections(), offload))
            erase.seal = seal;
    }
    std::optional<DeckSlots::Job> job;
    if (const auto running = runner.job(id))
        job = DeckSlots::Job{running->phase, running->verdict, running->transcript, running->sent};
    erase.readout = DeckSlots::readout(job, *state_.config);
    if (!job && demoOutcome_)
        erase.readout = demoOutcome_;
    return erase;
}

void HyperDeckView::followDemoFormat()
{
    if (!demoFormat_)
        return;
    const QString token = state_.value(tokenKey).value_or(QString());
    if (!demoFormat_->confirmed && !token.isEmpty()) {
        // The simulated deck answered its own prepare: finish the format it was asked for, once.
        demoFormat_->confirmed = true;
        controller_.setDeviceSetting(QStringLiteral("command"), QStringLiteral("format:confirm:") + token);
        return;
    }
    // A refused step is told as it is, not left "Erasing" for ever.
    const auto error = controller_.lastError();
    if (!demoFormat_->confirmed && error && error != demoFormat_->errorBefore && token.isEmpty()) {
        demoOutcome_ =
            EraseReadout{*error + QStringLiteral(" Slot %1 was NOT erased.").arg(demoFormat_->slot),
                         QString(), false, true};
        demoFormat_.reset();
        return;
    }
    if (demoFormat_->confirmed && token.isEmpty()) {
        demoOutcome_ = EraseReadout{
            QStringLiteral("Slot %1 formatted as %2.").arg(demoFormat_->slot).arg(demoFormat_->filesystem),
            QString(), false, false};
        demoFormat_.reset();
    }
}

void HyperDeckView::present(const QString &name, const std::function<QDialog *(QWidget *)> &make)
{
    presenter_->present(name, [name, make](QWidget *window) -> QDialog * {
        QDialog *dialog = make(window);
        if (dialog && !name.startsWith(QLatin1String("Deck/Confirm")) &&
            !name.startsWith(QLatin1String("Deck/Record")))
            new ScreenTracker(dialog, name);
        return dialog;
    });
}

void HyperDeckView::openSettings()
{
    const auto make = ViewServices::shared().deviceSheets.value(QStringLiteral("Deck/Settings"));
    if (!make)
        return;
    // Opening the sheet ends an edit left in the card's field.
    if (recording_)
        recording_->setFieldActive(false);
    present(QStringLiteral("Deck/Settings"),
            [this, make](QWidget *window) { return make(controller_, window); });
}

void HyperDeckView::openConnections()
{
    const auto make = ViewServices::shared().deviceSheets.value(QStringLiteral("Deck/Connections"));
    if (make)
        present(QStringLiteral("Deck/Connections"),
                [this, make](QWidget *window) { return make(controller_, window); });
}

void HyperDeckView::confirmRecord()
{
    const QString slot = state_.value(QStringLiteral("transport.slot id")).value_or(QStringLiteral("1"));
    present(QStringLiteral("Deck/Record"), [this, slot](QWidget *window) {
        auto *dialog = new QDialog(window);
        dialog->setWindowTitle(QStringLiteral("Name this take"));
        auto *stack = new QVBoxLayout(dialog);
        auto *title = new QLabel(QStringLiteral("Name this take"), dialog);
        title->setFont(Font::vtTitle());
        stack->addWidget(title);
        auto *message =
            new QLabel(QStringLiteral("The deck starts writing to the disk in slot ") + slot +
                           QStringLiteral(" straight away, under the name you give here. Leave it blank "
                                          "and it uses the filename prefix instead, exactly as the Record "
                                          "button does."),
                       dialog);
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        stack->addWidget(message);
        auto *name = new QLineEdit(dialog);
        name->setObjectName(QStringLiteral("takeName"));
        name->setPlaceholderText(QStringLiteral("Clip name (optional)"));
        name->setAccessibleName(QStringLiteral("Clip name (optional)"));
        stack->addWidget(name);
        auto *buttons = new QDialogButtonBox(dialog);
        QPushButton *record = buttons->addButton(QStringLiteral("Record"), QDialogButtonBox::DestructiveRole);
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        vtConfirmButton(record);
        connect(record, &QPushButton::clicked, dialog, [this, dialog, name] {
            recordTake(name->text());
            dialog->accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        stack->addWidget(buttons);
        return dialog;
    });
}

void HyperDeckView::recordTake(const QString &name)
{
    const QString trimmed = trimSpacesAndTabs(name);
    controller_.setDeviceSetting(QStringLiteral("command"),
                                 trimmed.isEmpty() ? QStringLiteral("record")
                                                   : QStringLiteral("record:name:") + trimmed);
}

void HyperDeckView::eraseSlot(int slot)
{
    const auto make = ViewServices::shared().deckSlotEraseSheet;
    if (!make)
        return;
    present(QStringLiteral("Deck/Erase"), [this, make, slot](QWidget *window) {
        return make(
            controller_, slot,
            [this, slot](const QString &filesystem, const QString &name) {
                slotEraseChosen(slot, filesystem, name);
            },
            window);
    });
}

void HyperDeckView::slotEraseChosen(int slot, const QString &filesystem, const QString &name)
{
    if (controller_.connection().vendor == RouterVendor::simulator) {
        QString command = QStringLiteral("format:prepare:") + QString::number(slot) + u'/' + filesystem;
        if (!name.isEmpty())
            command += u'/' + name;
        demoFormat_ = DemoFormat{slot, filesystem, false, controller_.lastError()};
        demoOutcome_ =
            EraseReadout{QStringLiteral("Erasing — formatting slot %1").arg(slot), QString(), true, false};
        controller_.setDeviceSetting(QStringLiteral("command"), command);
        scheduleRefresh();
        return;
    }
    pending_ = PendingErase{QUuid::createUuid(), slot, name};
    // The single-slot sheet closes itself after calling here; the confirmation follows it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!pending_)
                return;
            const auto make = ViewServices::shared().deckEraseConfirm;
            if (!make)
                return;
            present(QStringLiteral("Deck/Confirm/") + pending_->id.toString(QUuid::WithoutBraces),
                    [this, make](QWidget *window) {
                        return make(
                            controller_, [this] { return erasePlanForThisDeck(); },
                            [this](const QString &filesystem, const QSet<QUuid> &, const QSet<QUuid> &forced,
                                   const QString &) { fire(filesystem, forced); },
                            window);
                    });
        },
        Qt::QueuedConnection);
}

void HyperDeckView::eraseDeck()
{
    pending_ = PendingErase{QUuid::createUuid(), std::nullopt, std::nullopt};
    const auto make = ViewServices::shared().deckEraseConfirm;
    if (!make)
        return;
    present(QStringLiteral("Deck/Confirm/") + pending_->id.toString(QUuid::WithoutBraces),
            [this, make](QWidget *window) {
                return make(
                    controller_, [this] { return erasePlanForThisDeck(); },
                    [this](const QString &filesystem, const QSet<QUuid> &, const QSet<QUuid> &forced,
                           const QString &) { fire(filesystem, forced); },
                    window);
            });
}

QList<ErasePlanRow> HyperDeckView::erasePlanForThisDeck() const
{
    if (!store_)
        return {};
    const RouterConnection &deck = controller_.connection();
    const auto refusal = DeckEraseAction::memberRefusal(controller_);
    if (refusal)
        return ErasePlan::rows({deck}, {}, {{deck, *refusal}}, *store_);
    if (controller_.isConnected())
        return ErasePlan::rows({deck}, {deck}, {}, *store_);
    return ErasePlan::rows({deck}, {}, {{deck, QStringLiteral("offline")}}, *store_);
}

void HyperDeckView::fire(const QString &filesystem, const QSet<QUuid> &forced)
{
    if (!store_)
        return;
    const PendingErase pending = pending_.value_or(PendingErase{});
    const DeckSeal seal = DeckSeal::read(controller_.connection().host, *store_);
    const QString name = trimSpacesAndTabs(pending.name.value_or(QString()));
    HyperDeckEraseRunner::Request request;
    request.connection = controller_.connection();
    request.controller = &controller_;
    request.filesystem =
        HyperDeckFormatter::filesystemFrom(filesystem).value_or(HyperDeckFormatter::Filesystem::exfat);
    if (!seal.route) {
        if (pending.slot)
            request.slots = QSet<int>{*pending.slot};
        if (!name.isEmpty())
            request.volumeName = name;
    }
    if (seal.verdict.kind == DeckSeal::Verdict::Kind::counted)
        request.listedClips = seal.verdict.verified + seal.verdict.unchecked + seal.verdict.missing;
    request.route = seal.route;
    request.force = !forced.isEmpty();
    // The disks card shows the runner's job for this deck, so the outcome needs no answer here.
    HyperDeckEraseRunner::shared().erase(request, {}, [](const HyperDeckEraseRunner::Outcome &) {});
}

#include "moc_HyperDeckView.cpp"
