/*
 * Holds the latch logic that makes a press fire once, and two small helpers for recalls.
 */
#include "ui/supersource/SuperSourceTiles.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace FireOnPress {

void press(Latch &latch, const std::function<void()> &fire)
{
    // Set before firing, so that whatever the callback runs already sees the press as spent.
    latch.pressFired = true;
    fire();
}

void release(const std::shared_ptr<Latch> &latch)
{
    // Queued, so that the click this release completes still finds the latch set.
    QTimer::singleShot(0, [latch] { latch->pressFired = false; });
}

void activate(Latch &latch, const std::function<void()> &fire)
{
    // Consumes the latch, so only one activation is swallowed and the next one fires.
    if (latch.pressFired) {
        latch.pressFired = false;
        return;
    }
    fire();
}

} // namespace FireOnPress

void defaultUnlessLive(QPushButton *button, bool isLive)
{
    // Without this, Qt could still make the button the default when it gains focus in a dialog,
    // even while live.
    button->setAutoDefault(false);
    button->setDefault(!isLive);
}

QString recallSummary(const SuperSourceAnimation &animation)
{
    if (!animation.animate)
        return QStringLiteral("Sent once, no movement");
    return QStringLiteral("%1 ms \u00B7 %2 steps").arg(animation.durationMs).arg(animation.stepCount());
}
