#pragma once

#include "drivers/switcher/ATEMSuperSourceWriter.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QList>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ATEMSession;
class ClockTimer;
struct SuperSourceBoxWrite;
struct SuperSourceLookWrite;
struct SuperSourceMacroBake;
struct SuperSourceRecall;

// The SuperSource side of one switcher session: box writes while the operator drags, look
// writes, animated recalls and macro bakes, and the 50 ms throttle on the switcher's box
// reports. Main thread only, with the session; its delays are ClockTimers.
//
// Box writes do not flood the switcher: writes to a box not yet sent are merged field by
// field; they leave at once, or together 1/30 s later when the last departure was under 33 ms
// ago, as transient packets; 150 ms after the newest write every box of the burst is sent once
// more as a normal packet, carrying every field the burst touched, so a field carried only by a
// lost transient packet still arrives.
class ATEMSuperSource final : public ATEMSuperSourceWriter {
public:
    static constexpr qint64 flushWindowMs = 33;
    // 1/30 s, rounded up to the timers' whole milliseconds so it is never shorter.
    static constexpr qint64 deferredFlushMs = 34;
    static constexpr qint64 settleMs = 150;
    static constexpr qint64 publishWindowMs = 50;

    // Installs the maker, so every switcher session made from now on gets one.
    static void install();

    explicit ATEMSuperSource(ATEMSession &session);
    ~ATEMSuperSource() override;

    std::optional<std::expected<void, DriverError>> write(const QString &key, const QString &value) override;

    void enqueueBox(const SuperSourceBoxWrite &write);
    void writeLook(const SuperSourceLookWrite &look);
    // `steps`, when given, replaces the tween's.
    void recall(const SuperSourceRecall &recall,
                std::optional<QList<QList<SuperSourceBox>>> steps = std::nullopt);
    void bake(const SuperSourceMacroBake &bake);
    // A box report changed the settings: publish now, or once 50 ms after the last publication.
    void scheduleSuperSourcePublish();

private:
    struct Address {
        int superSource = 0;
        int index = 0;
        auto operator<=>(const Address &) const = default;
    };
    struct Pending {
        SuperSourceBox box;
        quint16 mask = 0;
    };
    using Writes = std::map<Address, Pending>; // SuperSource, then box, ascending

    void flushBoxWrites(bool transient);
    void resendBoxesReliably();
    void sendGrouped(const Writes &writes, bool transient);
    void noteBox(const SuperSourceBox &box, int superSource, int index, quint16 mask);
    void publishNow();
    QList<SuperSourceBox> startingBoxes(qint64 superSource, const QList<SuperSourceBox> &target) const;
    void sendLook(qint64 superSource, const auto &document);
    void runRecallStep(quint64 generation, const QList<QByteArray> &commands, bool last, int superSource,
                       const QList<SuperSourceBox> &boxes);

    ATEMSession &session_;
    Writes pendingBoxWrites_;
    Writes settled_;
    std::optional<qint64> lastBoxFlush_;
    bool boxFlushScheduled_ = false;
    quint64 settleGeneration_ = 0;
    quint64 settleArmedFor_ = 0;
    std::optional<qint64> lastSuperSourcePublish_;
    bool superSourcePublishScheduled_ = false;
    bool superSourcePublishPending_ = false;
    quint64 recallGeneration_ = 0;
    std::unique_ptr<ClockTimer> flushTimer_;
    std::unique_ptr<ClockTimer> settleTimer_;
    std::unique_ptr<ClockTimer> publishTimer_;
    std::vector<std::unique_ptr<ClockTimer>> recallTimers_;
};
