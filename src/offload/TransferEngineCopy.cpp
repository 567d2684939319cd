#include "offload/ClipCopy.h"

#include <QThreadPool>

namespace {

using Kind = TransferEngine::ClipFile::Kind;

std::optional<DeckFolders::Memory> folderMemory(const std::optional<TransferEngine::ServerMemory> &memory)
{
    if (!memory)
        return std::nullopt;
    return DeckFolders::Memory{memory->folders, memory->index};
}

} // namespace

void TransferEngine::transfer(const DeckPtr &deck, int index)
{
    if (!landing_) {
        deck->working = false;
        deck->activeSince.reset();
        deck->files[index].state = Kind::listed;
        runState_ = QStringLiteral("idle");
        report(true);
        return;
    }
    ClipCopy::Snapshot snapshot{
        .source = deck->source,
        .clip = deck->files[index],
        .deckPort = deckPort_,
        .controlPort = controlPort_,
        .uniqueID = deck->uniqueID,
        .needsFolder = deck->folderResolvedFor != landingPath_,
        .memory = folderMemory(memory_),
        .folder = deck->folder,
        .destination = std::make_shared<WatchedDestination>(landing_, calls_),
        .markerWritten = deck->markerWritten,
        .generation = generation_->load(),
    };
    auto copy = std::make_shared<ClipCopy>(this, deck, std::move(snapshot));
    userPool().start([copy] { copy->run(); });
}
