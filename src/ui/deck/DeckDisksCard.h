#pragma once

#include "erase/runner/DeckSeal.h"
#include "ui/deck/DeckSlots.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class KeyedRows;
class QLabel;
class QMenu;
class QToolButton;
class DeckSealChip;
class QVBoxLayout;
class RouterController;
class Spinner;
struct DeckPanelState;

// The "Disks" card: one row per slot (press to make it active), the erase menu and the settings
// button in its heading, and the state of this deck's latest erase with its log.
class DeckDisksCard : public QWidget {
    Q_OBJECT
public:
    // What the card shows beyond the panel state: the runner's word on this deck.
    struct Erase {
        std::optional<EraseReadout> readout; // the latest erase of this deck, if any
        bool erasing = false;
        bool routed = false; // an offload device tracks this deck and erases it
        bool available = false; // the erase sheets are there to open
        std::optional<DeckSeal> seal; // shown while the store holds a clip-offload device
        bool operator==(const Erase &) const = default;
    };

    DeckDisksCard(RouterController &controller, QWidget *parent = nullptr);
    QWidget *heading() const { return heading_; }

    void show(const DeckPanelState &state, const Erase &erase);

    std::function<void()> onSettings;
    std::function<void(int slot)> onEraseSlot;
    std::function<void()> onEraseDeck;

    QToolButton *eraseButton() const { return erase_; }
    QToolButton *settingsButton() const { return settings_; }
    DeckSealChip *sealChip() const { return sealChip_; }
    QList<QAbstractButton *> rows() const;
    QLabel *emptyText() const { return empty_; }
    QLabel *readoutText() const { return readoutText_; }
    QToolButton *copyLog() const { return copy_; }
    Spinner *readoutSpinner() const { return readoutSpinner_; }
    const std::optional<EraseReadout> &readout() const { return readout_; }
    // The entries the erase menu offers now.
    void fillEraseMenu(QMenu &menu) const;

private:
    KeyedRows *makeRows();
    void paintReadoutMark();

    RouterController &controller_;
    QWidget *heading_;
    QToolButton *erase_;
    QToolButton *settings_;
    DeckSealChip *sealChip_;
    KeyedRows *rows_;
    QLabel *empty_;
    QWidget *readoutRow_;
    QLabel *readoutText_;
    QLabel *readoutMark_;
    Spinner *readoutSpinner_;
    QToolButton *copy_;
    // The slots shown, by number, and whether the deck is connected: what each row reads.
    QMap<int, DeckSlot> shownSlots_;
    bool shownConnected_ = false;
    QList<int> erasable_;
    QMap<int, QString> eraseTitles_;
    Erase eraseState_;
    std::optional<EraseReadout> readout_;
};

// One slot's row: the whole row is one button.
class DeckSlotRow : public QAbstractButton {
    Q_OBJECT
public:
    DeckSlotRow(const DeckSlot &slot, QWidget *parent = nullptr);
    const DeckSlot &slot() const { return slot_; }
    // The slot as reported now; the row stays the same widget.
    void setSlot(const DeckSlot &slot);
    QSize sizeHint() const override;
    // The second line as drawn in `room` beside the mark, cut in the middle when it must be.
    QString shownSecondLine(double room) const;
    // The side of the slot mark at the text size in force.
    static double markSide();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeckSlot slot_;
};
