#pragma once

#include "ui/deck/DeckDisksCard.h"
#include "ui/deck/DeckPanelState.h"
#include "ui/deck/DeckSlots.h"
#include "ui/deck/TimelineCache.h"
#include "ui/design/TurnCoalescer.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class ConnectionStore;
class DeckDisksCard;
class DeckRecordingCard;
class DeckSignalCard;
class DeckTimelineCard;
class DeckTransportCard;
class KiProDeckCard;
class QDialog;
class RecordPrefixDraft;
class RouterController;
class SheetPresenter;
struct ErasePlanRow;

// The panel of one disk recorder, HyperDeck or Ki Pro, real or simulated. It owns no connection:
// it derives its facts from the controller's settings map once per change and hands them to the
// cards whose inputs changed; every control writes one device setting, and erases go to the erase
// runner. The running timecode never passes through here: only its readout repaints.
class HyperDeckView : public QWidget {
    Q_OBJECT
public:
    struct PendingErase {
        QUuid id;
        std::optional<int> slot;
        std::optional<QString> name;
    };

    HyperDeckView(RouterController &controller, ConnectionStore *store, QWidget *parent = nullptr);
    ~HyperDeckView() override;

    const DeckPanelState &state() const { return state_; }
    bool isKiPro() const { return kiPro_; }
    int derivations() const { return derivations_; }
    const TimelineCache &timelineCache() const { return cache_; }
    RecordPrefixDraft &prefixDraft() const { return *draft_; }
    SheetPresenter *presenter() const { return presenter_; }

    DeckTransportCard *transportCard() const { return transport_; }
    DeckDisksCard *disksCard() const { return disks_; }
    DeckTimelineCard *timelineCard() const { return timeline_; }
    DeckRecordingCard *recordingCard() const { return recording_; }
    DeckSignalCard *signalCard() const { return signal_; }
    KiProDeckCard *kiProCard() const { return kiProCard_; }

    // The sheets and the alert, as the cards open them.
    void openSettings();
    void openConnections();
    void confirmRecord();
    void eraseSlot(int slot);
    void eraseDeck();
    // What the single-slot erase sheet calls with its filesystem word and the trimmed name.
    void slotEraseChosen(int slot, const QString &filesystem, const QString &name);
    const std::optional<PendingErase> &pendingErase() const { return pending_; }
    QList<ErasePlanRow> erasePlanForThisDeck() const;
    // What the erase confirmation calls once the phrase was typed and Erase pressed.
    void fire(const QString &filesystem, const QSet<QUuid> &forced);
    // The "Name this take" alert's Record.
    void recordTake(const QString &name);
    // Re-derives now rather than on the next turn (tests and benchmarks).
    void refresh();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    void scheduleRefresh();
    DeckDisksCard::Erase eraseState();
    void followDemoFormat();
    void present(const QString &name, const std::function<QDialog *(QWidget *)> &make);

    RouterController &controller_;
    ConnectionStore *store_;
    RecordPrefixDraft *draft_;
    TimelineCache cache_;
    SheetPresenter *presenter_;
    DeckPanelState state_;
    bool kiPro_ = false;
    bool built_ = false;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
    int derivations_ = 0;
    std::optional<PendingErase> pending_;
    // A simulated deck's two-step format in progress: its slot, filesystem and token answered.
    struct DemoFormat {
        int slot = 0;
        QString filesystem;
        bool confirmed = false;
        std::optional<QString> errorBefore; // the controller's last error when the prepare left
    };
    std::optional<DemoFormat> demoFormat_;
    std::optional<EraseReadout> demoOutcome_;

    QWidget *page_ = nullptr;
    DeckTransportCard *transport_ = nullptr;
    DeckDisksCard *disks_ = nullptr;
    DeckTimelineCard *timeline_ = nullptr;
    DeckRecordingCard *recording_ = nullptr;
    DeckSignalCard *signal_ = nullptr;
    KiProDeckCard *kiProCard_ = nullptr;
};
