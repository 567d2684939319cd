#pragma once

#include "offload/TransferEngine.h"
#include "offload/WindowHash.h"
#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/FTPClient.h"
#include "routelog/ActivityLogEntry.h"

// What a clip copy tells the engine when it ends, unless a hold or a stop ended it.
struct TransferEngine::CopyOutcome {
    DeckPtr deck;
    ClipFile clip;
    bool contentMismatch = false;
    std::optional<QString> failure; // none on success
    QString landedAt; // where a second copy landed beside the first
    bool alreadyThere = false;
    bool proved = false;
    ClipProof proofKind = ClipProof::unstated;
    std::optional<qint64> bytesDone;
    bool transportFailure = false;
    bool retryable = false; // failed before the written file was finished
    int generation = 0;
    TransferSource source;
    ActivityLogEntry::Phase failedIn = ActivityLogEntry::Phase::resolve;
};

// One clip's copy from its deck to the destination, on a worker thread. It works only on what
// was taken when it began, carries on after the bytes already on the server once it has proved
// they are this clip's, never overwrites or truncates, hashes the read-back windows as the clip
// streams past and reads them back from storage. Every change goes back to the engine's thread
// in order; it stops after the current chunk once the engine's generation moved on.
class TransferEngine::ClipCopy {
public:
    struct Snapshot {
        TransferSource source;
        ClipFile clip;
        int deckPort = 21;
        int controlPort = 9993;
        std::optional<QString> uniqueID;
        bool needsFolder = false;
        std::optional<DeckFolders::Memory> memory;
        QString folder;
        std::shared_ptr<TransferDestination> destination;
        bool markerWritten = false;
        int generation = 0;
    };

    ClipCopy(TransferEngine *engine, DeckPtr deck, Snapshot snapshot);
    ~ClipCopy();

    // The whole copy; blocks. Posts its outcome unless a hold or a stop ended it.
    void run();

    static constexpr qint64 bufferBytes = 4 * 1024 * 1024;
    static constexpr double deckTimeout = 12;

    // One receive; with `fill` it waits for `count` bytes unless the peer ends the data first.
    static qint64 receive(int socket, char *into, qint64 count, bool fill);
    // Up to `count` bytes from a data connection, fewer when the peer ends it first.
    static FTPClient::Result<QByteArray> readExactly(qint64 count, const FTPClient::DataConnection &from);

private:
    using Phase = ActivityLogEntry::Phase;
    // Go on with the next step; end and post the outcome; end without one (a hold or a stop).
    enum class Step { goOn, finish, quiet };

    Step passGate();
    Step settleFolder();
    Step findServerPath();
    Step claimFolder();
    Step weighExisting();
    Step connectDeck();
    Step proveCarryOn();
    Step openFile();
    Step stream();
    Step confirm();
    Step readBack();

    // Bytes received and not yet shown, and when they last were.
    struct Shown {
        qint64 unreported = 0;
        std::optional<double> reportedAt;
    };
    void report(Shown &progress, qint64 copied, bool last) const;
    static QString pastListedSize(qint64 size);

    bool stale() const;
    void fail(Phase phase, const QString &text, bool transport, bool retryable);
    void fail(Phase phase, const FTPClient::Failure &failure, bool retryable);
    void post(std::function<void(TransferEngine &, const DeckPtr &)> change) const;
    void update(std::function<void(ClipFile &)> change) const;
    void stopStreaming(qint64 copied);
    void stopReading();

    TransferEngine *engine_; // used only inside calls posted through the hop
    DeckPtr deck_;
    Snapshot snap_;
    std::shared_ptr<EngineHop> hop_;
    std::shared_ptr<std::atomic<int>> generation_;
    CopyOutcome outcome_;
    std::optional<QString> unit_;
    QString path_;
    qint64 existing_ = 0; // bytes of the clip already on the server
    qint64 streamed_ = 0; // bytes received from the deck in this copy
    std::optional<WindowHash> hash_;
    std::unique_ptr<FTPClient> client_;
    std::unique_ptr<FTPClient::DataConnection> data_; // dropped before the client it belongs to
    std::unique_ptr<DestinationWrite> write_;
};
