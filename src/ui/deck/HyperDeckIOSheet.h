#pragma once

#include "ui/deck/DeckConnections.h"
#include "ui/design/TurnCoalescer.h"

#include <QDialog>

class QPushButton;
class QToolButton;
class QVBoxLayout;
class RouterController;

// The read-only "Connections" sheet of one HyperDeck: what the deck reports about its inputs,
// reference, audio, disks and storage, remote control and link, and what its protocol never
// reports. It sends nothing; "Done" closes it. A republished map that changes nothing shown
// rebuilds nothing.
class HyperDeckIOSheet : public QDialog {
    Q_OBJECT
public:
    HyperDeckIOSheet(RouterController &controller, QWidget *parent = nullptr);

    // Reads the controller again now (tests and benchmarks); otherwise once per turn after a change.
    void refresh();
    const DeckConnections::Page &page() const { return page_; }
    int builds() const { return builds_; }
    QPushButton *doneButton() const { return done_; }
    QToolButton *everythingToggle() const { return everythingToggle_; }
    QWidget *content() const { return content_; }

private:
    void scheduleRefresh();
    void rebuild();
    QWidget *sectionWidget(const DeckConnections::Section &section, QWidget *parent);
    QWidget *everythingWidget(QWidget *parent);

    RouterController &controller_;
    DeckConnections::Page page_;
    bool shown_ = false;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
    bool everythingOpen_ = false;
    int builds_ = 0;
    QVBoxLayout *holder_ = nullptr;
    QWidget *content_ = nullptr;
    QPushButton *done_ = nullptr;
    QToolButton *everythingToggle_ = nullptr;
};
