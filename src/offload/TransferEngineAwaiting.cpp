#include "offload/TransferEngine.h"

// Stand-ins for the destination, listing and clip operations that are still being built, so the
// engine's run control, queue and published keys work and can be tried on their own. Each does
// nothing; the file goes when the real operations land.

void TransferEngine::refreshEverything()
{
    checkDestination([this] {
        for (const DeckPtr &deck : QList(decks_))
            listDeck(deck);
    });
}

void TransferEngine::checkDestination(std::function<void()>)
{ }
void TransferEngine::refreshSurroundings()
{ }
void TransferEngine::setSources(const QString &)
{ }
void TransferEngine::listDeck(const DeckPtr &)
{ }
void TransferEngine::renameFolder(const QString &, const QString &)
{ }

QString TransferEngine::legacyFolderName(const QString &name, const QString &)
{
    return name;
}

QString TransferEngine::folderPath(const QString &folder) const
{
    return landingPath_ + QLatin1Char('/') + folder;
}

void TransferEngine::transfer(const DeckPtr &, int)
{ }
void TransferEngine::checkLanding(const DeckPtr &)
{ }
void TransferEngine::verifyLanded(const DeckPtr &)
{ }
