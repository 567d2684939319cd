/*
 * Declares the view's state in two groups: what it works from (controller, store, link engine,
 * desk wiring) and what it has put on screen (widgets, keyed rows and copies of shown values).
 * refreshTurn_ is bound to refresh(), and the private show methods take the values they need as
 * parameters or read them from the members. Links come in by reference but are held by value in
 * editing_ and deletingLink_, so neither depends on how long the caller's link lives. The widget
 * members are plain pointers and own nothing.
 */
#pragma once

#include "links/DeviceLink.h"
#include "links/LinkEvent.h"
#include "ui/controller/ControllerRules.h"
#include "ui/controller/LinkRecipe.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/TurnCoalescer.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class ClockTimer;
class ConnectionStore;
class ControllerButtonsCard;
class DeskWiring;
class LinkEngine;
class QLabel;

class QToolButton;
class QVBoxLayout;
class RouterController;
class SheetPresenter;
class SymbolView;
class WrapLabel;

// The panel of a camera remote panel: the camera the desk has selected and whether it is on air,
// the proxy routes of a Sony panel, the desk buttons of a polled panel, every link rule with its
// activity, and the link editor. Everything shown is derived afresh, at most once per event-loop
// turn, from the controller, the registry, the links and the switcher.
class ControllerView : public QWidget {
    Q_OBJECT
public:
    // The controller and the store are kept as references and must outlive the view. The engine
    // may be null.
    ControllerView(RouterController &controller, ConnectionStore &store, LinkEngine *engine,
                   QWidget *parent = nullptr);
    // Defined out of line because wiring_ is a unique_ptr to a type only declared here; destroying
    // it needs the complete DeskWiring.
    ~ControllerView() override;

    // --- Derived values
    std::optional<qint64> selected() const;
    ControllerRules::SelectionSource selectionSource() const;
    std::optional<qint64> camera(int bus) const;
    QList<DeviceLink> tallyRules() const;
    DeviceLink newLink(LinkRecipe recipe) const;
    QList<DeviceLink> followLinks() const;

    // --- Actions
    void openEditor(const DeviceLink &link);
    void askToDelete(const DeviceLink &link);
    // Takes no link, so the one to delete has to come from the view's own state, unlike
    // askToDelete(), which is handed it.
    void confirmDelete();
    void setEnabled(const DeviceLink &link, bool on);
    void removeDuplicates();
    void clearAllTally();

    // --- State and parts, for the tests
    const std::optional<DeviceLink> &editing() const { return editing_; }
    // Like editing(), this refers to the member itself and follows its later changes; copy the
    // value to keep it.
    const std::optional<DeviceLink> &deletingLink() const { return deletingLink_; }
    // Dereferences the pointer without a test, so wiring_ must be set before the first call.
    DeskWiring &wiring() const { return *wiring_; }
    SheetPresenter *presenter() const { return presenter_; }
    // Null when no message box is held or once the box has been destroyed, because alert_ is a
    // QPointer.
    QMessageBox *deletionAlert() const { return alert_; }
    ControllerButtonsCard *buttonsCard() const { return buttons_; }
    QLabel *cameraNumber() const { return number_; }
    QWidget *onAirBadge() const { return onAir_; }
    WrapLabel *headlineLabel() const { return headline_; }
    QWidget *linksCard() const { return linksCard_; }
    QWidget *logCard() const { return logCard_; }
    QWidget *proxyCard() const { return proxyCard_; }
    int refreshCount() const { return refreshes_; }
    // Runs a pending refresh now.
    void refreshNow();

protected:
    void showEvent(QShowEvent *event) override;
    // Qt calls this just for objects on which the view was installed as a filter; returning true
    // stops the event there.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Layout { none, polled, proxied, unavailable };

    // The engine given, else the application's once it has started.
    LinkEngine *engine();
    void schedule();
    void refresh();
    void watchControllers();
    QWidget *buildPanelCard();
    void showPanelCard(const ControllerRules::Settings &settings, ControllerRules::SelectionSource source,
                       std::optional<qint64> selected, std::optional<qint64> live,
                       std::optional<qint64> preview, bool hasRules);
    void showFacts(const ControllerRules::Settings &settings, ControllerRules::SelectionSource source);
    void arrange(Layout layout);
    void showProxyCard(const ControllerRules::Settings &settings);
    void updateAgoLabels();
    void showButtons(std::optional<qint64> selected, std::optional<qint64> live,
                     std::optional<qint64> preview);
    void showLinks();
    void showLog();
    // Returns a copy that may be empty, so test it before reading.
    std::optional<DeviceLink> linkWith(const QUuid &id) const;
    static QWidget *noLinks(QWidget *parent);
    void showDuplicates(const QList<DeviceLink> &links);
    KeyedRows::Row linkRow(const QUuid &id, QWidget *parent);
    QWidget *followButton(QWidget *parent);
    void showFollow();
    KeyedRows::Row proxyRow(const QString &key, QWidget *parent);

    RouterController &controller_;
    ConnectionStore &store_;
    // Turns null by itself when the engine is destroyed, so test it before each use.
    QPointer<LinkEngine> engine_;
    std::unique_ptr<DeskWiring> wiring_;
    // Has no initialiser here, like ticker_ and unlike the card widgets, so the constructor must
    // set it before anything reads it.
    SheetPresenter *presenter_;
    std::optional<DeviceLink> editing_;
    std::optional<DeviceLink> deletingLink_;
    QPointer<QMessageBox> alert_;
    // The callback captures this, which ties the coalescer to this one object.
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
    bool engineWatched_ = false;
    int refreshes_ = 0;
    Layout layout_ = Layout::none;
    // Plain pointers: an entry does not clear itself when its controller is destroyed.
    QSet<RouterController *> watched_;
    ClockTimer *ticker_;

    // Panel card
    QLabel *number_ = nullptr;
    QWidget *onAir_ = nullptr;
    WrapLabel *headline_ = nullptr;
    QLabel *address_ = nullptr;
    QWidget *tallyLine_ = nullptr;
    QLabel *liveLabel_ = nullptr;
    QLabel *nextLabel_ = nullptr;
    QWidget *liveBox_ = nullptr;
    QWidget *nextBox_ = nullptr;
    WrapLabel *unlit_ = nullptr;
    QToolButton *clearTally_ = nullptr;
    QWidget *facts_ = nullptr;
    QVBoxLayout *factsLayout_ = nullptr;

    // Below the panel card
    QVBoxLayout *cards_ = nullptr;
    QWidget *body_ = nullptr;
    QWidget *proxyCard_ = nullptr;
    KeyedRows *proxyRows_ = nullptr;
    QMap<QString, SonyProxyRoute> proxyShown_;
    ControllerRules::Settings proxySettings_;
    // Pairs a label with the moment its text counts from. The labels are not owned here, so a pair
    // must go when its label is deleted, or the next update would write to a dead widget.
    QList<std::pair<QLabel *, QDateTime>> agoLabels_;
    ControllerButtonsCard *buttons_ = nullptr;
    QWidget *linksCard_ = nullptr;
    QVBoxLayout *linksLayout_ = nullptr;
    QWidget *noLinks_ = nullptr;
    KeyedRows *linkRows_ = nullptr;
    QWidget *duplicates_ = nullptr;
    int shownSurplus_ = 0;
    QLabel *followCount_ = nullptr;
    SymbolView *followMark_ = nullptr;
    QWidget *logCard_ = nullptr;
    QVBoxLayout *logLayout_ = nullptr;
    QList<DeviceLink> shownLinks_;
    QStringList shownNames_;
    QList<LinkEvent> shownLog_;
    struct LogRow {
        QWidget *box = nullptr;
        QLabel *time = nullptr;
        QLabel *name = nullptr;
        WrapLabel *detail = nullptr;
    };
    // The same holds for these rows: drop an entry together with its box.
    QList<LogRow> logRows_;
    QStringList shownFacts_;
};
