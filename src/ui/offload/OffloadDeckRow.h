#pragma once

#include <QPointer>
#include <QWidget>

class ClipListModel;
class ClipRowDelegate;
class OffloadDeckChip;
class DeckRowActions;
class FoldToggle;
class HyperDeckTransportView;
class QHBoxLayout;
class QLabel;
class QListView;
class QToolButton;
class QVariantAnimation;
class RouterController;
class Spinner;
class SymbolView;
class TransferBar;
class VTElidedLabel;
struct OffloadDeck;
struct OffloadSnapshot;

// One deck of the decks card: its select-all box, caret, identity, status chip, verdict and bar,
// the actions strip, and, while it is the open deck, its clips beneath.
class OffloadDeckRow : public QWidget {
    Q_OBJECT

public:
    OffloadDeckRow(HyperDeckTransportView &panel, const QString &deckID, QWidget *parent = nullptr);

    const QString &deckID() const { return deckID_; }
    void show(const OffloadSnapshot &s, const OffloadDeck &deck, bool last);

    QToolButton *selectAll() const { return selectAll_; }
    QToolButton *caret() const { return caret_; }
    QWidget *tapTarget() const { return tap_; }
    DeckRowActions *actions() const { return actions_; }
    VTElidedLabel *verdict() const { return verdict_; }
    OffloadDeckChip *chip() const { return chip_; }
    Spinner *eraseSpinner() const { return spinner_; }
    VTElidedLabel *name() const { return name_; }
    QLabel *host() const { return host_; }
    TransferBar *bar() const { return bar_; }
    QWidget *openRegion() const { return region_; }
    QListView *urgentList() const { return urgent_; }
    QListView *settledList() const { return settled_; }
    FoldToggle *foldToggle() const { return fold_; }
    QWidget *landingNote() const { return landing_; }
    // The note's lines as shown: the skip sentence alone, or the summary, up to four exceptions,
    // the count of the rest and the closing caveat.
    QList<QLabel *> landingLines() const;
    VTElidedLabel *landingFolder() const { return folder_; }
    QWidget *identifyButton() const { return identify_; }
    QVariantAnimation *opening() const { return opening_; }
    ClipListModel *settledModel() const { return settledModel_; }
    ClipListModel *urgentModel() const { return urgentModel_; }

    // As narrow as the two-line arrangement allows.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildLine();
    QWidget *buildRegion();
    static int leastWidth(const QList<QWidget *> &parts, int spacing);
    // The least width at which the whole row fits one line.
    int oneLineWidth() const;
    bool wantsStack() const;
    // One line when it fits; else the verdict, the bar and the actions go to a second line.
    void arrangeLines();
    void showIdentity(const OffloadDeck &deck);
    void fitHost(bool stacked);
    // Picks the line's arrangement for the width it has.
    void fitLine();
    // The name shrinks a little before it is cut.
    void fitName(bool stacked);
    int barSlot() const;
    void showProgress(const OffloadDeck &deck);
    void showRegion(const OffloadSnapshot &s, const OffloadDeck &deck);
    QWidget *buildLanding(QWidget *parent);
    void showLanding(const OffloadDeck &deck);
    void fitLanding();
    void showIdentify(const OffloadDeck &deck);
    void setOpen(bool open);
    void stepOpening(double progress);
    void finishOpening();
    void turnCaret(double turn);
    void fitList(QListView *list, int maximum);
    void refitLists();

    HyperDeckTransportView &panel_;
    QString deckID_;
    QToolButton *selectAll_;
    QToolButton *caret_;
    QWidget *tap_ = nullptr;
    QHBoxLayout *firstLine_ = nullptr;
    QHBoxLayout *identity_ = nullptr;
    QWidget *second_ = nullptr;
    SymbolView *mark_ = nullptr;
    VTElidedLabel *name_ = nullptr;
    QLabel *host_ = nullptr;
    OffloadDeckChip *chip_ = nullptr;
    // The progress block's text piece: the erase spinner, then the verdict or the erase line.
    QWidget *textPiece_ = nullptr;
    Spinner *spinner_ = nullptr;
    VTElidedLabel *verdict_ = nullptr;
    TransferBar *bar_ = nullptr;
    QWidget *barSpacer_ = nullptr;
    bool hasBar_ = false;
    DeckRowActions *actions_ = nullptr;
    QWidget *region_ = nullptr;
    QWidget *header_ = nullptr;
    VTElidedLabel *folder_ = nullptr;
    QWidget *identify_ = nullptr;
    QPointer<RouterController> identifyFor_;
    QWidget *landing_ = nullptr;
    QLabel *landingSummary_ = nullptr;
    QList<QLabel *> landingExceptions_;
    QLabel *landingMore_ = nullptr;
    QLabel *landingCaveat_ = nullptr;
    QListView *urgent_ = nullptr;
    FoldToggle *fold_ = nullptr;
    QListView *settled_ = nullptr;
    ClipListModel *urgentModel_ = nullptr;
    ClipListModel *settledModel_ = nullptr;
    ClipRowDelegate *delegate_ = nullptr;
    QWidget *divider_ = nullptr;
    QString rowsRaw_;
    QVariantAnimation *opening_ = nullptr;
    bool open_ = false;
    bool shown_ = false;
    double caretTurn_ = 0;
    bool hasRows_ = true;
    int startHeight_ = 0;
    int openHeight_ = 0;
};
