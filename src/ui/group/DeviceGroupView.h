#pragma once

#include "core/RouterConnection.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "erase/EraseLedger.h"
#include "groups/DeviceGroup.h"
#include "groups/fanout/GroupAction.h"
#include "groups/fanout/MemberOutcome.h"
#include "registry/HardwareIdentity.h"
#include "ui/design/SystemColor.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class ConnectionStore;
class DeckSealWatch;
class GroupActionCard;
class GroupHeader;
class GroupMembersCard;
class GroupReportCard;
class QVBoxLayout;
class RouterController;
class SheetPresenter;
struct ErasePlanRow;

// The page shown while a device group is selected: it names and counts the group, sends group
// actions to its members (asking first for every destructive one), reports each member's answer,
// retries the members that did not take an action, erases a rack of recorders through the typed
// confirmation and keeps the rack order. It keeps only view state; the group, the devices, the
// report of the last action and the erase runs live in their stores and runners and outlive it.
// Everything it shows is derived afresh when it redraws, at most once per event-loop turn.
class DeviceGroupView : public QWidget {
    Q_OBJECT
public:
    struct PendingCommand {
        GroupAction action;
        std::optional<QList<QUuid>> scope; // none: the whole group
    };
    struct Excluded {
        RouterConnection device;
        QString why;
    };
    struct Plan {
        QList<RouterConnection> eligible;
        QList<Excluded> excluded;
    };
    struct CensusPart {
        QString text;
        SystemColor tint;
        bool operator==(const CensusPart &) const = default;
    };
    struct Verdict {
        QString headline;
        SystemColor tint;
    };
    struct EraseTarget {
        enum class Kind { retry, member, all };
        Kind kind = Kind::all;
        QList<QUuid> ids; // retry: the members; member: the one id
        QString identity() const;
        std::optional<QList<QUuid>> scope() const;
    };
    struct EraseScope {
        std::optional<RouterConnection> deck; // one deck; otherwise the group's name and reach
        QString name;
        int reach = 0;
    };
    // One line of the member menu: an item, a divider, or an inert line.
    struct MenuItem {
        enum class Kind { item, divider, line };
        Kind kind = Kind::item;
        QString title;
        bool enabled = true;
        bool destructive = false;
        QString symbol;
        std::function<void()> run;
    };

    DeviceGroupView(ConnectionStore &store, const DeviceGroup &group, QWidget *parent = nullptr);
    ~DeviceGroupView() override;

    ConnectionStore &store() const { return store_; }
    const QUuid &groupID() const { return group_.id; }

    // --- The frame (DeviceGroupView.cpp)
    DeviceGroup currentGroup() const;
    std::optional<DeviceKind> kind() const;
    bool isDeckGroup() const;
    QList<RouterConnection> members() const;
    QList<GroupControl> controls() const;
    QString noun() const;
    QString countNoun() const;
    QString membersTitle() const;
    QColor accent() const;
    RouterController *controllerOf(const RouterConnection &member) const;
    bool isOnline(const RouterConnection &member) const;
    // A deck that is not a Ki Pro (a simulated deck counts, whatever it imitates but a Ki Pro).
    static bool isHyperDeck(const RouterController &controller);

    // Report accessors: the group's report held by the fan-out runner.
    std::optional<GroupAction> lastAction() const;
    std::optional<QDateTime> lastActionAt() const;
    std::optional<QString> exception() const;
    QList<MemberOutcome> outcomes() const;
    void setException(const std::optional<QString> &exception);

    // View state.
    const std::optional<PendingCommand> &confirming() const { return confirming_; }
    void setConfirming(const std::optional<PendingCommand> &pending);
    const std::optional<EraseTarget> &eraseTarget() const { return eraseTarget_; }
    void setEraseTarget(const std::optional<EraseTarget> &target);
    const std::optional<QUuid> &shownRun() const { return shownRun_; }
    void setShownRun(const std::optional<QUuid> &run);
    double rosterWidth() const { return rosterWidth_; }
    void setRosterWidth(double width);
    SheetPresenter &confirmationPresenter() const { return *confirmSheet_; }
    SheetPresenter &erasePresenter() const { return *eraseSheet_; }

    // --- Sending and confirming (DeviceGroupSending.cpp)
    QList<RouterConnection> scopedMembers(const std::optional<QList<QUuid>> &scope) const;
    Plan plan(const GroupAction &action, const std::optional<QList<QUuid>> &scope) const;
    static std::optional<QString> excludedSentence(const QList<Excluded> &excluded);
    QString confirmTitle(const PendingCommand &pending) const;
    QString confirmMessage(const PendingCommand &pending) const;
    void send(const GroupAction &action, const std::optional<QList<QUuid>> &scope);
    // A press of an action button (`sheet` opens a sheet instead) or a menu option.
    void press(const GroupAction &action, const std::function<void()> &sheet = {});
    bool isRedundant(const GroupAction &action, const Plan &plan) const;
    QString redundantSentence(const GroupAction &action) const;
    QString actionHelp(const GroupAction &action, const Plan &plan) const;

    // --- Header and census (DeviceGroupCensus.cpp)
    QString symbol() const;
    QList<CensusPart> censusParts() const;
    QString subtitle() const;
    QString sizeLine() const;
    std::optional<HyperDeckConfig::Transport> deckTransport(const RouterConnection &member) const;
    bool isRenaming() const { return renaming_; }
    const QString &nameDraft() const { return nameDraft_; }
    void beginRename();
    void setNameDraft(const QString &draft) { nameDraft_ = draft; }
    void commitRename();

    // --- Banner and report (DeviceGroupReport.cpp)
    std::optional<QString> liveException() const;
    QList<RouterConnection> unsettled() const;
    void retryExceptions();
    static bool isInFlight(const MemberOutcome::State &state);
    static bool isException(const MemberOutcome::State &state);
    Verdict verdict() const;
    QList<MemberOutcome> rankedOutcomes() const;
    QString doneWord() const;
    void clearReport();
    // Cancels the group's confirmation task, if one runs.
    void stopWatch();

    // --- Member rows (DeviceGroupRows.cpp)
    std::optional<MemberOutcome::State> memberAnswer(const RouterConnection &member) const;
    static QString statusWord(const RouterController &controller,
                              const std::optional<HyperDeckConfig::Transport> &transport);
    static std::optional<QString> remainingTime(const RouterController &controller);
    static std::optional<QString> remainingTime(const QMap<QString, QString> &settings);
    bool stacks(double width, bool accessibilitySize) const;
    void open(const QUuid &member);

    // --- Rack order and menus (DeviceGroupRack.cpp)
    QSet<QUuid> placedIDs() const;
    QList<QUuid> freeIDs() const;
    bool moveFree(const QUuid &member, int toFree);
    bool moveBy(const QUuid &member, int step);
    QList<MenuItem> memberMenuItems(const RouterConnection &member);
    QList<RouterConnection> candidates() const;
    QString addMenuTitle() const;

    // --- Group erase and rack moves (DeviceGroupErase.cpp)
    static GroupAction eraseAction(const EraseTarget &target);
    EraseScope eraseSheetScope(const EraseTarget &target) const;
    QList<ErasePlanRow> erasePlanRows(const EraseTarget &target) const;
    void confirmErase(const EraseTarget &target, const QString &filesystem, const QSet<QUuid> &included,
                      const QSet<QUuid> &forced, const QString &phrase);
    void eraseRemedy(int remedy, const RouterConnection &member);
    std::optional<EraseRun> eraseRun() const;
    bool showsRun() const;
    static MemberOutcome::State eraseOutcome(const EraseEntry &entry);
    bool showsEraseBand() const;
    QList<RackMove> rackMoves() const;
    void followUnits();

    // Redraws at the next turn: the whole page, or (for one controller's change) the page's
    // summaries and that member's row.
    void scheduleRefresh();
    void scheduleRefresh(const QUuid &member);
    // The report changed: the report card, the banner and the rows' answers only.
    void scheduleReportRefresh();
    // Redraws now what is pending (tests and benchmarks).
    void refreshNow();

    GroupHeader *header() const { return header_; }
    GroupActionCard *actionCard() const { return actionCard_; }
    GroupMembersCard *membersCard() const { return membersCard_; }
    GroupReportCard *reportCard() const { return reportCard_; }
    QWidget *exceptionBanner() const { return exceptionBanner_; }
    QWidget *rackMoveBanner() const { return rackMoveBanner_; }

Q_SIGNALS:
    void refreshed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void watchControllers();
    void refreshBanners();
    void presentConfirmation();
    void presentEraseSheet();
    void updateTitle();

    ConnectionStore &store_;
    DeviceGroup group_;
    std::optional<PendingCommand> confirming_;
    std::optional<EraseTarget> eraseTarget_;
    std::optional<QUuid> shownRun_;
    bool renaming_ = false;
    QString nameDraft_;
    double rosterWidth_ = 0;

    QVBoxLayout *column_ = nullptr;
    GroupHeader *header_ = nullptr;
    QWidget *exceptionBanner_ = nullptr;
    QString bannerText_;
    bool bannerRetry_ = false;
    QWidget *rackMoveBanner_ = nullptr;
    int rackMoveCount_ = 0;
    GroupActionCard *actionCard_ = nullptr;
    GroupMembersCard *membersCard_ = nullptr;
    GroupReportCard *reportCard_ = nullptr;
    SheetPresenter *confirmSheet_ = nullptr;
    SheetPresenter *eraseSheet_ = nullptr;
    QSet<QUuid> watched_;
    DeckSealWatch *sealWatch_ = nullptr;
    // What the action plans and the census read of one member deck: a deck's timecode and disk
    // reports change none of it, so they leave the action card alone.
    struct PlanInputs {
        int status = -1;
        QString transport;
        QString remote;
        QString uniqueID;
        bool operator==(const PlanInputs &) const = default;
    };
    bool planInputsChanged(const QSet<QUuid> &members);
    QHash<QUuid, PlanInputs> planInputs_;
    // Within one redraw the members and controls are read once: every card sees the same state.
    mutable std::optional<QList<RouterConnection>> passMembers_;
    mutable std::optional<QList<GroupControl>> passControls_;
    // The rack positions, worked out once per refresh pass rather than once per row.
    mutable std::optional<QSet<QUuid>> passPlaced_;
    mutable std::optional<QList<QUuid>> passFree_;
    bool pendingAll_ = false;
    bool pendingReport_ = false;
    QSet<QUuid> pendingRows_;
    bool scheduled_ = false;
};
