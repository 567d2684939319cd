#include "offload/TransferEngine.h"

// Stand-ins for the clip and erase operations that are still being built, so the
// engine's run control, queue and published keys work and can be tried on their own. Each does
// nothing; the file goes when the real operations land.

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
