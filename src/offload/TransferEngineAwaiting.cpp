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

// Until the erase session lands, an erase that passed every check ends at once with a sentence
// that says nothing was erased, so no deck is left "working" and the erase runner sees a failure.
void TransferEngine::runErase(const DeckPtr &deck, const QList<ClipFile> &, bool)
{
    QMetaObject::invokeMethod(
        this,
        [this, deck] {
            deck->formatting = false;
            refuseFormat(*deck,
                         QStringLiteral("this build cannot erase a deck after offload yet, so nothing was "
                                        "erased."));
        },
        Qt::QueuedConnection);
}
