#pragma once

#include "offload/TransferEngine.h"

class FTPAbort;

// One listing of one deck, as the engine runs it in the background: which unit answers, where
// its clips belong on the destination, and what the deck holds. Blocks on the network; works
// only on the copies it is given. The whole listing, the destination's folder and the recorded
// times of the clips included, ends at the walk's time bound from its start, and an abort ends it
// at once.
namespace DeckListingRun {

struct Request {
    TransferSource source;
    int deckPort = 21;
    int controlPort = 9993;
    std::shared_ptr<TransferDestination> landing; // none: no destination resolved
    std::optional<TransferEngine::ServerMemory> memory;
    double timeout = 12; // the deck's FTP connection
    double probeTimeout = 4; // its control port
    std::shared_ptr<FTPAbort> abort; // pulled when a newer listing of the deck starts
};

struct Outcome {
    enum class Kind { listed, held, refused };
    Kind kind = Kind::listed;
    std::optional<QString> identity;
    // A hold: its kind and sentence.
    TransferEngine::HoldKind holdKind = TransferEngine::HoldKind::unidentified;
    QString sentence;
    // A listing: the folder chosen on the destination (none without one), whether its marker
    // is the deck's, and the clips or the failure's text.
    std::optional<QString> folder;
    bool claimed = false;
    bool success = false;
    QString text;
    QList<TransferEngine::ClipFile> clips;
};

Outcome run(const Request &request);
// In listing order: recorded clips first, earliest first; then by folder and numbered name.
// Each clip's recorded time is read once.
void sortClips(QList<TransferEngine::ClipFile> &clips);

} // namespace DeckListingRun
