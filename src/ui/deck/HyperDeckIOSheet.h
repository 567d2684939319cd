#pragma once

#include "ui/deck/DeckConnections.h"
#include "ui/design/KeyedWidgets.h"
#include "ui/design/TurnCoalescer.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class DeckEverythingList;
class RouterController;

// The read-only "Connections" sheet of one HyperDeck: what the deck reports about its inputs,
// reference, audio, disks and storage, remote control and link, and what its protocol never
// reports. It sends nothing; "Done" closes it. The deck republishes its map all the while: each
// section and row stays the same widget and only its texts follow, and a republished map that
// changes nothing shown updates nothing.
class HyperDeckIOSheet : public QDialog {
    Q_OBJECT
public:
    HyperDeckIOSheet(RouterController &controller, QWidget *parent = nullptr);

    // Reads the controller again now (tests and benchmarks); otherwise once per turn after a change.
    void refresh();
    const DeckConnections::Page &page() const { return page_; }
    // How many times the page was brought up to date for a change of what it shows.
    int builds() const { return builds_; }
    QPushButton *doneButton() const { return done_; }
    QToolButton *everythingToggle() const { return everythingToggle_; }
    QWidget *content() const { return content_; }

    // One row as shown: its label (none for a row that spans the form), its field, and how the field
    // takes the row's value again.
    struct ShownRow {
        QWidget *label = nullptr;
        QWidget *field = nullptr;
        std::function<void(const DeckConnections::Item &)> show;
    };

private:
    void scheduleRefresh();
    void showPage();
    QWidget *makeNotice();
    KeyedWidgets::Item makeSection(const QString &header);
    QWidget *makeEverything();
    void showEverything();

    RouterController &controller_;
    DeckConnections::Page page_;
    bool shown_ = false;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
    int builds_ = 0;
    QVBoxLayout *holder_ = nullptr;
    QWidget *content_ = nullptr;
    QVBoxLayout *stack_ = nullptr;
    QWidget *notice_ = nullptr;
    KeyedWidgets sections_;
    QWidget *everything_ = nullptr;
    QToolButton *everythingToggle_ = nullptr;
    DeckEverythingList *everythingList_ = nullptr;
    QPushButton *done_ = nullptr;
};
