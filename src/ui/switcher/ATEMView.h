#pragma once

#include "core/Port.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>
#include <tuple>

class ATEMAuxCard;
class ATEMBus;
class ATEMCardsRow;
class ATEMHotKeys;
class ATEMKeyersCard;
class ATEMTransitionBlock;
class ATEMTransitionCard;
class EnvWatcher;
class RouterCard;
class RouterController;

// The production switcher's panel: program and preview buses beside the transition block, then
// the keyers, aux outputs and transition cards. Takes go to destinations 0 and 1 (aux outputs 2
// and up); every other action is one "command" value. Nothing moves until the switcher reports.
// The page holds the keyboard focus for the hot keys; its controls take focus only through Tab.
class ATEMView : public QWidget {
    Q_OBJECT
public:
    ATEMView(RouterController &controller, QWidget *parent = nullptr);
    ~ATEMView() override;

    void refresh();

    ATEMHotKeys &hotKeys() const { return *hotKeys_; }
    ATEMBus *programBus() const { return program_; }
    ATEMBus *previewBus() const { return preview_; }
    ATEMTransitionBlock *transitionBlock() const { return block_; }
    ATEMKeyersCard *keyers() const { return keyers_; }
    ATEMTransitionCard *transition() const { return transition_; }
    ATEMAuxCard *aux() const { return aux_; }
    ATEMCardsRow *cardsRow() const { return cards_; }
    RouterCard *keyersCard() const { return keyersCard_; }
    RouterCard *auxCard() const { return auxCard_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *busCard();
    void send(const QString &value);
    void takeSource(int source, int destination);
    void wireHotKeys();

    RouterController &controller_;
    ATEMHotKeys *hotKeys_;
    EnvWatcher *compact_;
    ATEMBus *program_ = nullptr;
    ATEMBus *preview_ = nullptr;
    ATEMTransitionBlock *block_ = nullptr;
    ATEMKeyersCard *keyers_;
    ATEMTransitionCard *transition_;
    ATEMAuxCard *aux_;
    RouterCard *keyersCard_;
    RouterCard *auxCard_;
    ATEMCardsRow *cards_;
    // What the cards last showed: a report that changed only the routing leaves them alone.
    QMap<QString, QString> shownSettings_;
    QList<Port> shownSources_;
    std::optional<std::tuple<bool, bool, bool>> shownFlags_; // connected, hot switching, compact
};
