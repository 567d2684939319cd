/*
 * A click asks the controller to flip its identifying state, and refresh() then rebuilds the look
 * of the button from what the controller reports, so the button itself never remembers whether the
 * deck is flashing. The same refresh() answers RouterController::changed, which brings in changes
 * not made by a click, and is handed to followAppearance. The controller is held weakly: once it
 * is destroyed, clicks and refreshes do nothing.
 */
#include "ui/routelog/IdentifyButton.h"

#include "control/RouterController.h"
#include "ui/design/DesignEnv.h"

namespace {
const QString stopTitle = QStringLiteral("Stop Flashing");
}

IdentifyButton::IdentifyButton(RouterController &controller, bool compact, QSize compactSize, QWidget *parent)
    : CapsuleButton(QString(), QStringLiteral("light.beacon.max"), 12, parent)
    , controller_(&controller)
    , compact_(compact)
{
    setObjectName(QStringLiteral("identifyButton"));
    if (compact)
        setFixedSize(compactSize);
    connect(this, &QToolButton::clicked, this, [this] {
        if (controller_)
            controller_->identify(!controller_->isIdentifying());
        refresh();
    });
    connect(&controller, &RouterController::changed, this, &IdentifyButton::refresh);
    followAppearance(this, [this] { refresh(); });
}

QSize IdentifyButton::sizeHint() const
{
    QSize size = CapsuleButton::sizeHint();
    if (compact_)
        return size;
    // As wide as with the longer title, whichever is shown.
    const int extra = fontMetrics().horizontalAdvance(stopTitle) - fontMetrics().horizontalAdvance(text());
    // With the shorter title showing, the hint grows by the gap between the two titles; with "Stop
    // Flashing" showing, the gap is 0. The max() keeps the result from falling below the base
    // hint.
    return QSize(size.width() + std::max(0, extra), size.height());
}

void IdentifyButton::refresh()
{
    if (!controller_)
        return;
    const bool identifying = controller_->isIdentifying();
    const QString name = controller_->connection().name;
    setSymbol(identifying ? QStringLiteral("light.beacon.max.fill") : QStringLiteral("light.beacon.max"));
    // A compact button never gets a title, so its fixed box holds the symbol alone.
    if (!compact_)
        setText(identifying ? stopTitle : QStringLiteral("Identify"));
    setToolTip(
        identifying
            ? QStringLiteral("Stop flashing this deck’s display")
            : QStringLiteral(
                  "Flash this deck’s display to find it in the rack — stops on its own after 30 seconds"));
    setAccessibleName(identifying ? QString(QStringLiteral("Stop flashing ") + name)
                                  : QString(QStringLiteral("Identify ") + name +
                                            QStringLiteral(" by flashing its display")));
    setEnabled(controller_->isConnected());
}

#include "moc_IdentifyButton.cpp"
