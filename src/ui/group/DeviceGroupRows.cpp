/*
 * Supplies what a member's row displays: its latest answer, its status word and the recording time
 * left, and whether the row stacks at a given width. The answer comes from the erase or fan-out
 * runner, the other texts from the member's controller. Opening a member only changes the store's
 * selection.
 */
#include "ui/group/DeviceGroupView.h"

#include "control/RouterController.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "registry/ConnectionStore.h"

std::optional<MemberOutcome::State> DeviceGroupView::memberAnswer(const RouterConnection &member) const
{
    // While a run is shown its entry wins. A member without one falls through to its fan-out
    // outcome, and to nothing if it has none.
    if (showsRun())
        if (const std::optional<EraseEntry> entry = HyperDeckEraseRunner::shared().entry(member.id))
            return eraseOutcome(*entry);
    for (const MemberOutcome &outcome : outcomes())
        if (outcome.id == member.id)
            return outcome.state;
    return std::nullopt;
}

QString DeviceGroupView::statusWord(const RouterController &controller,
                                    const std::optional<HyperDeckConfig::Transport> &transport)
{
    const ConnectionStatus &status = controller.status();
    if (status.is<ConnectionStatus::Connected>())
        return transport ? HyperDeckConfig::rosterWord(*transport) : QStringLiteral("Online");
    // A failure without a message falls through and reads as offline.
    if (const auto *failed = std::get_if<ConnectionStatus::Failed>(&status.value);
        failed && !failed->message.isEmpty())
        return failed->message;
    if (status.is<ConnectionStatus::Connecting>())
        return QStringLiteral("Connecting…");
    return QStringLiteral("Offline — not receiving commands");
}

std::optional<QString> DeviceGroupView::remainingTime(const RouterController &controller)
{
    return remainingTime(controller.deviceConfig().raw);
}

std::optional<QString> DeviceGroupView::remainingTime(const QMap<QString, QString> &raw)
{
    bool ok = false;
    // A missing or non-numeric slot falls back to 1; a value of "2" leads to the key
    // "slot.2.recording time".
    int slot = raw.value(QStringLiteral("transport.slot id"), QStringLiteral("1")).trimmed().toInt(&ok);
    if (!ok)
        slot = 1;
    const QString key = QStringLiteral("slot.") + QString::number(slot) + QStringLiteral(".recording time");
    const auto value = raw.constFind(key);
    return HyperDeckConfig::formatRecordingTime(value == raw.cend() ? std::nullopt : std::optional(*value));
}

bool DeviceGroupView::stacks(double width, bool accessibilitySize) const
{
    if (accessibilitySize)
        return true;
    const double threshold = isDeckGroup() ? 590 : 320;
    // A width of zero or less does not stack. At 400 a deck group stacks and any other group does
    // not.
    return width > 0 && width < threshold;
}

void DeviceGroupView::open(const QUuid &member)
{
    store_.setSelection(SidebarSelection::device(member));
}
