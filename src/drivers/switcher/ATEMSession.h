#pragma once

#include "core/RouterDriverEvent.h"
#include "core/RouterState.h"
#include "drivers/switcher/ATEMCommandLayout.h"
#include "drivers/switcher/ATEMModel.h"
#include "drivers/switcher/ATEMReliableChannel.h"
#include "drivers/switcher/ATEMTopology.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// One connection's state with an ATEM switcher: the transport (session id, packet ids, the
// reliable channel, the hello count, liveness) and what the switcher has reported (its name,
// inputs, program and preview per M/E, aux buses and the device settings). The driver feeds it
// every datagram and its timers; the session answers through `transmit` and reports through
// the sink. Main thread only.
//
// The switcher is shown as a router with one level: PROGRAM (0) and PREVIEW (1) of the
// selected M/E, then AUX n at 2 + n - 1.
class ATEMSession {
public:
    using Sink = std::function<void(const RouterDriverEvent &)>;
    using Transmit = std::function<void(const QByteArray &)>;

    static constexpr qint64 announceAfterMs = 3000;
    static constexpr qint64 deadAfterMs = 8000;

    ATEMSession(QString deviceName, Sink sink);

    // Sends one complete datagram on the current connection.
    Transmit transmit = [](const QByteArray &) {};

    // --- Transport
    bool isConnected() const { return isConnected_; }
    int handshakeAttempts() const { return handshakeAttempts_; }
    bool declaredDead() const { return declaredDead_; }
    qint64 lastInbound() const { return lastInbound_; }
    quint16 session() const { return session_; }
    quint16 localSequence() const { return localSequence_; }
    const ATEMReliableChannel &channel() const { return channel_; }

    // A new hello with a fresh random session id; packet ids start again and the channel empties.
    void beginHandshake();
    // One received datagram, whatever its content. Only the answer to this side's hello and the
    // datagrams of the session that answer assigned count as the switcher's: the others are
    // dropped unseen and do not count as hearing from it.
    void ingest(const QByteArray &datagram);
    // Numbers, records and transmits one reliable packet; gives its packet id. A payload the
    // header's 11-bit length cannot describe (over 2035 bytes) is not sent at all: none.
    std::optional<quint16> send(const QByteArray &payload, bool transient);
    // Resends and drops what is due; does nothing while the session is not live.
    void tick();
    // True when a live switcher has been silent for more than 8 s: the session is then no
    // longer live, the channel is empty and the switcher counts as dead.
    bool giveUpIfSilent();

    // --- Switcher state
    bool announced() const { return announced_; }
    quint8 selectedME() const { return selectedME_; }
    const QMap<QString, QString> &config() const { return config_; }
    const QString &model() const { return model_; }
    bool modernSuperSourceLayout() const { return modernSuperSourceLayout_; }
    // True when the switcher reported protocol `major`.`minor` or later.
    bool protocolAtLeast(int major, int minor) const;

    // One received command block. A block that numbers a part the switcher does not have (an
    // M/E, keyer, box… past those it says it has) is not kept, and counted: each datagram that
    // held any reports their number to the controller.
    void apply(const QString &name, const QByteArray &body);
    // Every command `apply` reads, with the fields of its body that number the switcher's parts.
    static const QList<ATEMCommandLayout> &commandLayouts();
    const ATEMTopology &topology() const { return topology_; }
    // Yields the first `connected` state once the initial dump is complete.
    void announceIfReady();
    // Destination → source on the one level.
    std::map<int, int> currentRouting() const;
    RouterState currentState();
    void emitRouting();
    void publishConfig();
    void noteME(int me);
    // The largest switcher reports a few hundred input records (its inputs and internal sources);
    // records past these are not kept. Every input record counts, named or not, as each may enter
    // the SuperSource and eligibility lists.
    static constexpr size_t inputLimit = 512;
    void noteMultiViewer(int mv);
    void selectME(quint8 me);
    void applyModelProfile();

    // --- SuperSource
    // The boxes the switcher is believed to show, by SuperSource and box: what it reported,
    // with this side's own writes entered as they leave.
    using SuperSourceBoxes = std::map<int, std::map<int, SuperSourceBox>>;
    const SuperSourceBoxes &superSourceBoxes() const { return superSourceBoxes_; }
    SuperSourceBoxes &superSourceBoxes() { return superSourceBoxes_; }
    // Called after a box report has changed the settings, in place of publishing at once; the
    // SuperSource writer installs its 50 ms throttle here.
    std::function<void()> boxesReported = [this] { publishConfig(); };

private:
    void answerHello(const QByteArray &datagram, quint16 session, quint16 packetId);
    void yield(const RouterDriverEvent &event) { sink_(event); }
    // Keeps the value and notes it for the next publication when it changed.
    void setConfig(const QString &key, const QString &value);
    // Publishes what the datagram changed: inputs that came after the announcement, the
    // SuperSource lists, the settings.
    void publishDatagram();
    void writeSuperSourceLists();
    void setFlag(const QString &key, bool on);
    void raiseCount(const QString &key, int atLeast);
    // A key of one mix-effect block's state: kept per block, published while that block is driven.
    void setBlockConfig(int me, const QString &key, const QString &value);
    void setBlockFlag(int me, const QString &key, bool on);

    // Commands read, one handler per family.
    bool numbersKnownParts(const ATEMCommandLayout &layout, const QByteArray &body) const;
    void applyVersion(const QByteArray &body);
    void applyTally(const QByteArray &body);
    void applyInput(const QByteArray &body);
    void applyBus(bool program, const QByteArray &body);
    void applyAux(const QByteArray &body);
    void applyDownstream(int row, const QByteArray &body);
    void applyUpstream(int row, const QByteArray &body);
    void applyTransition(int row, const QByteArray &body);
    void applyMultiView(int row, const QByteArray &body);
    void applySuperSourceConfig(const QByteArray &body);
    void applySuperSourceBox(const QByteArray &body);
    void applySuperSourceLook(int row, const QByteArray &body);
    void noteSuperSourceCounts(std::optional<int> boxCount);
    void writeOnProgram(size_t position);
    // Takes a tally's program set; true when a SuperSource came onto or left program.
    bool noteProgram(std::vector<int> program);

    // Transport
    bool isConnected_ = false;
    int handshakeAttempts_ = 0;
    bool declaredDead_ = false;
    qint64 lastInbound_;
    QString deviceName_;
    Sink sink_;
    quint16 session_ = 0;
    // The id this side chose for its latest hello; the switcher's answer carries it back.
    quint16 helloSession_ = 0;
    bool helloAccepted_ = false; // the latest hello was accepted and fixed the session
    quint16 localSequence_ = 0;
    ATEMReliableChannel channel_;

    // Switcher state
    bool announced_ = false;
    bool initComplete_ = false;
    std::optional<qint64> firstInputAt_;
    QSet<int> announcedInputs_;
    QString model_ = QStringLiteral("ATEM");
    std::optional<ATEMModel> profile_;
    ATEMTopology topology_;
    qsizetype partsUnknown_ = 0; // blocks of the datagram not kept, for numbering unknown parts
    std::map<int, QString> inputs_;
    QSet<int> inputRecords_; // every input id a kept record had, named or not
    int auxCount_ = 0;
    std::map<int, int> programByME_;
    std::map<int, int> previewByME_;
    int observedMEs_ = 0;
    std::map<int, int> auxRouting_;
    QMap<QString, QString> config_;
    QMap<QString, QString> unpublished_; // what changed since the last publication
    // Within a datagram, publications wait for its end, so that a datagram holding many records
    // is published once.
    bool inDatagram_ = false;
    bool configDue_ = false;
    bool stateDue_ = false;
    std::optional<size_t> superSourceIDsFrom_; // the first SuperSource input key to rewrite
    bool sourceListsDue_ = false;
    std::vector<int> boxEligibleSources_;
    std::vector<int> artEligibleSources_;
    std::vector<int> superSourceInputIDs_;
    std::vector<int> programSources_; // ascending
    bool tallySeen_ = false;
    bool modernSuperSourceLayout_ = true;
    SuperSourceBoxes superSourceBoxes_;
    std::optional<std::pair<int, int>> protocol_;
    quint8 selectedME_ = 0;
    std::map<int, QMap<QString, QString>> blockConfig_;
};
