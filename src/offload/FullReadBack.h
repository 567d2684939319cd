#pragma once

#include "offload/TransferEngine.h"
#include "offload/transfer/FTPClient.h"
#include "routelog/ActivityLogEntry.h"

// The full verification of one deck's landed clips, on a worker thread: each clip is read again
// from the deck and digested as it streams, the destination digests its own copy from storage,
// and the two XXH64 digests are compared. Only a whole match proves a clip; a check that could
// not finish leaves the clip as it was. Nothing is written anywhere.
class TransferEngine::FullReadBack {
public:
    struct Candidate {
        QString path;
        QString name;
        QString landing;
        qint64 size = 0;
        QString landedAs;
    };
    struct Prior {
        ClipFile::Kind state = ClipFile::Kind::done;
        ClipProof proof = ClipProof::unstated;
    };
    // A content verdict has a sentence; a result without one gives no verdict.
    struct Result {
        QString path;
        bool verified = false;
        QString sentence;
    };
    struct Snapshot {
        QList<Candidate> candidates;
        QHash<QString, Prior> prior; // by path; the first of two clips of one path wins
        int seq = 0;
        int generation = 0;
        std::shared_ptr<TransferDestination> destination;
        QString landingPath;
        int deckPort = 21;
        QString folder;
        TransferSource source;
    };

    FullReadBack(TransferEngine *engine, DeckPtr deck, Snapshot snapshot);

    // Examines every candidate in order, then hands the results back; blocks.
    void run();
    // On the engine's thread: the verdicts, and every other clip back to what it was.
    static void apply(TransferEngine &engine, Deck &deck, const Snapshot &snapshot,
                      const QList<Result> &results);

private:
    enum class Next { goOn, stop };
    struct DeckRead {
        qint64 bytes = 0;
        std::uint64_t digest = 0;
        bool stopped = false;
    };

    Next examine(const Candidate &candidate);
    Next missing(const Candidate &candidate, const QString &serverPath);
    Next compare(const Candidate &candidate, const QString &serverPath);
    FTPClient::Result<DeckRead> readDeck(const Candidate &candidate);
    // Logs in, retrieves and digests the clip; its data connection is closed when it returns.
    FTPClient::Result<DeckRead> readFrom(FTPClient &client, const Candidate &candidate);
    void failed(const Candidate &candidate, const QString &why);
    void note(ActivityLogEntry::Kind kind, const QString &reason, const QString &detail) const;
    void post(std::function<void(TransferEngine &, Deck &)> change) const;
    bool stale() const;

    TransferEngine *engine_; // used only inside calls posted through the hop
    DeckPtr deck_;
    Snapshot snap_;
    std::shared_ptr<EngineHop> hop_;
    std::shared_ptr<std::atomic<int>> generation_;
    QList<Result> results_;
};
