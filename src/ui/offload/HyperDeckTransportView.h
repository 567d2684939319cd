#pragma once

#include "core/RouterConnection.h"
#include "registry/HardwareIdentity.h"
#include "ui/design/TurnCoalescer.h"
#include "ui/offload/ClipCache.h"
#include "ui/offload/OffloadSnapshot.h"
#include "ui/offload/OffloadTexts.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ConnectionStore;
class OffloadDeckRow;
class OffloadRunCard;
class QFileDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RouterController;
class SheetPresenter;
class VTNotice;

// The panel of a clip offload device: it shows what the offload engine publishes and acts only by
// writing "xfer.command" and by updating the device's saved record. Each engine report makes one
// snapshot and updates the widgets in place, so open menus, the open deck, focus and scrolling
// survive the reports.
class HyperDeckTransportView : public QWidget {
    Q_OBJECT

public:
    struct AddDecks {
        QList<RouterConnection> decks;
    };
    struct NewDestination {
        QString path;
    };
    using PendingEdit = std::variant<AddDecks, NewDestination>;
    // A folder chooser for the destination; the test suite gives its own.
    using FolderChooser = std::function<QFileDialog *(QWidget *parent)>;

    HyperDeckTransportView(RouterController &controller, ConnectionStore *store, QWidget *parent = nullptr);
    ~HyperDeckTransportView() override;

    // Reads the engine's state now instead of at the next event-loop turn.
    void refresh();
    const OffloadSnapshot &snapshot() const { return snapshot_; }
    const ClipCache &clipCache() const { return cache_; }
    RouterController &controller() const { return controller_; }

    // Panel state.
    const QSet<QString> &selection() const { return selection_; }
    void setSelection(const QSet<QString> &selection);
    const std::optional<QString> &openDeck() const { return openDeck_; }
    void toggleOpen(const QString &deckID);
    bool isExpanded(const QString &deckID) const { return expandedDecks_.contains(deckID); }
    void setExpanded(const QString &deckID, bool expanded);
    bool stopping() const { return stopping_; }
    bool dismissedFailureBanner() const { return dismissedFailureBanner_; }
    const std::optional<PendingEdit> &pendingEdit() const { return pendingEdit_; }
    SheetPresenter *presenter() const { return presenter_; }

    // Readings over the selection.
    QStringList selectedPaths(const OffloadDeck &deck) const;
    int selectedCount() const;
    QColor accent() const;

    // Actions.
    void send(const QString &verb);
    void editDevice();
    void transferSelection();
    void transferDeck(const QString &deckID);
    void transferAllOrSelected();
    enum class DateRange { today, yesterdayAndToday, lastSevenDays, everything, nothing };
    void selectByDate(DateRange range);
    void toggleClip(const QString &deckID, const QString &path);
    void toggleDeckSelection(const QString &deckID);
    void askStop();
    void askRecopy(const std::optional<QString> &deckID);
    void askRename(const QString &deckID);
    void showLog();
    void dismissFailureBanner();
    void openFirstFailedDeck();
    void add(const QList<RouterConnection> &decks);
    void setDestination(const QString &path);
    void presentFolderPanel();
    void setFolderChooser(FolderChooser chooser) { folderChooser_ = std::move(chooser); }
    QList<RouterConnection> addableDecks() const;
    QList<RouterConnection> addableConnectedDecks() const;
    QList<RouterConnection> unreadDeckRecords() const;
    // The moves of registry entries to the addresses their units answer from, for the listed
    // decks, each with the whole cycle it belongs to.
    QList<RackMove> rackMoves() const;
    // The controller of the first saved HyperDeck at the deck's address, if there is one.
    RouterController *deckController(const HyperDeckTransferConfig::DeckRow &row) const;

    static constexpr int markSlot = 16;

Q_SIGNALS:
    // After every report has been shown; the benchmarks wait on it.
    void shown();

private:
    void scheduleRefresh();
    void showSnapshot();
    void showBanner();
    void showDecks();
    void showNoDecks(const QList<RouterConnection> &addable);
    void showRackMoves();
    void presentPending();
    void commitAdd(const QList<RouterConnection> &decks);
    void commitDestination(const QString &path);
    DeckRegistryFacts registryFacts(const HyperDeckTransferConfig::DeckRow &row);
    void followDecks();
    void readDecksBackOnline();
    QWidget *noticeButtons(const OffloadTexts::Exception &exception);
    QWidget *decksHeading();
    void fillAddMenu(QToolButton *button);

    RouterController &controller_;
    // An edit of the device's record replaces its controller; the panel then waits for the host
    // to put a new panel in its place and touches the old controller no more.
    QPointer<RouterController> live_;
    QPointer<ConnectionStore> store_;
    ClipCache cache_;
    OffloadSnapshot snapshot_;
    QSet<QString> selection_;
    QSet<QString> expandedDecks_;
    std::optional<QString> openDeck_;
    std::optional<PendingEdit> pendingEdit_;
    bool stopping_ = false;
    bool dismissedFailureBanner_ = false;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
    FolderChooser folderChooser_;

    SheetPresenter *presenter_;
    QVBoxLayout *column_ = nullptr;
    OffloadRunCard *runCard_ = nullptr;
    QWidget *bannerSlot_ = nullptr;
    std::optional<OffloadTexts::Exception> bannerShown_;
    struct NoticeInputs {
        bool mount = false, checking = false, busy = false;
        int unread = 0;
        bool operator==(const NoticeInputs &) const = default;
    };
    void remakeBanner(const std::optional<OffloadTexts::Exception> &exception, const NoticeInputs &inputs);
    NoticeInputs noticeInputs_;
    QPointer<QPushButton> logButton_; // the failed notice's, while it shows
    QWidget *noDecksCard_ = nullptr;
    QLabel *noDecksText_ = nullptr;
    QWidget *noDecksControls_ = nullptr;
    QWidget *decksCard_ = nullptr;
    QToolButton *addMenu_ = nullptr;
    QVBoxLayout *deckList_ = nullptr;
    QWidget *rackSlot_ = nullptr;
    QList<RackMove> rackMovesShown_;
    QList<OffloadDeckRow *> rows_;
    QList<RouterController *> decksRead_; // by the refresh under way
    struct FollowedDeck {
        QPointer<RouterController> deck;
        QMetaObject::Connection connection;
    };
    QList<FollowedDeck> followedDecks_;
    QSet<QString> offlineDecks_; // by the deck's id, at the last refresh
};
