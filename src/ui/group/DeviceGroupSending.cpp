/*
 * Takes a group command from the button press to the fan-out runner. press decides between a
 * custom sheet, a confirmation and an immediate send; the confirmation's button then calls send
 * itself. The plan splits the scoped members into eligible and excluded ones and feeds the titles,
 * messages, help texts and redundancy check, while send works from the scope alone.
 */
#include "ui/group/DeviceGroupView.h"

#include "control/RouterController.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SheetPresenter.h"

#include <QMessageBox>
#include <QPushButton>

QList<RouterConnection> DeviceGroupView::scopedMembers(const std::optional<QList<QUuid>> &scope) const
{
    QList<RouterConnection> all = members();
    // No scope means the whole group; an empty list means nobody.
    if (!scope)
        return all;
    // The set serves only for lookup: the result keeps the members' order, not the scope's.
    const QSet<QUuid> wanted(scope->begin(), scope->end());
    all.removeIf([&](const RouterConnection &member) { return !wanted.contains(member.id); });
    return all;
}

DeviceGroupView::Plan DeviceGroupView::plan(const GroupAction &action,
                                            const std::optional<QList<QUuid>> &scope) const
{
    Plan result;
    for (const RouterConnection &member : scopedMembers(scope)) {
        const RouterController *controller = controllerOf(member);
        // The action's own check is optional and needs a controller. Its reason is tested first,
        // so a member that is both unsupported and disconnected is listed as unsupported.
        const std::optional<QString> reason =
            controller && action.unsupported ? action.unsupported(*controller) : std::nullopt;
        if (reason)
            result.excluded.append({member, *reason});
        else if (action.needsConnection && !(controller && controller->isConnected()))
            result.excluded.append({member, QStringLiteral("offline")});
        else
            result.eligible.append(member);
    }
    return result;
}

std::optional<QString> DeviceGroupView::excludedSentence(const QList<Excluded> &excluded)
{
    if (excluded.isEmpty())
        return std::nullopt;
    QStringList parts;
    // Two excluded members give one sentence of the form "Not sent to A (offline), B (offline)."
    for (const Excluded &one : excluded)
        parts.append(one.device.name + QStringLiteral(" (") + one.why + QLatin1Char(')'));
    return QStringLiteral("Not sent to ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString DeviceGroupView::confirmTitle(const PendingCommand &pending) const
{
    // With five members in scope and two of them excluded the title says "on 3 of 5". The plural
    // follows the 5, not the 3.
    const qsizetype k = plan(pending.action, pending.scope).eligible.size();
    const qsizetype n = scopedMembers(pending.scope).size();
    return pending.action.verb + QStringLiteral(" on ") + QString::number(k) + QStringLiteral(" of ") +
        QString::number(n) + QLatin1Char(' ') + countNoun() + (n == 1 ? QString() : QStringLiteral("s")) +
        QLatin1Char('?');
}

QString DeviceGroupView::confirmMessage(const PendingCommand &pending) const
{
    QStringList sentences;
    // press leaves the scope empty and retryExceptions sets it, hence the wording about sending
    // again.
    if (pending.scope) {
        QStringList names;
        for (const RouterConnection &member : scopedMembers(pending.scope))
            names.append(member.name);
        sentences.append(QStringLiteral("Sending again to the ") + countNoun() +
                         QStringLiteral("s that did not take it: ") + names.join(QStringLiteral(", ")) +
                         QLatin1Char('.'));
    }
    if (!pending.action.confirmDetail.isEmpty())
        sentences.append(pending.action.confirmDetail);
    if (const auto left = excludedSentence(plan(pending.action, pending.scope).excluded))
        sentences.append(*left);
    return sentences.join(QLatin1Char(' '));
}

void DeviceGroupView::send(const GroupAction &action, const std::optional<QList<QUuid>> &scope)
{
    QList<GroupFanOut::Target> targets;
    // Excluded members are handed over as well, and the controller may be null; the plan is not
    // applied here.
    for (const RouterConnection &member : scopedMembers(scope))
        targets.append({member.id, member.name, controllerOf(member)});
    // The last argument says whether a scope was given, even if that scope happens to name the
    // whole group.
    GroupFanOutRunner::shared().send(action, group_.id, targets, scope.has_value());
}

void DeviceGroupView::press(const GroupAction &action, const std::function<void()> &sheet)
{
    // A sheet takes over the whole press, so neither the confirmation nor the send below happens.
    if (sheet) {
        sheet();
        return;
    }
    if (action.isDestructive)
        setConfirming(PendingCommand{action, std::nullopt});
    else
        send(action, std::nullopt);
}

bool DeviceGroupView::isRedundant(const GroupAction &action, const Plan &plan) const
{
    // An empty eligible list has to be ruled out here, since the loop below would pass over it and
    // call the action redundant.
    if (!action.disabledWhenRedundant || plan.eligible.isEmpty() || !action.already)
        return false;
    for (const RouterConnection &member : plan.eligible) {
        const RouterController *controller = controllerOf(member);
        if (!controller || !action.already(*controller))
            return false;
    }
    return true;
}

QString DeviceGroupView::redundantSentence(const GroupAction &action) const
{
    const qsizetype count = members().size();
    if (count == 1)
        return QStringLiteral("The device in this group is already ") + action.doneWord;
    return QStringLiteral("All ") + QString::number(count) +
        QStringLiteral(" devices in this group are already ") + action.doneWord;
}

QString DeviceGroupView::actionHelp(const GroupAction &action, const Plan &plan) const
{
    // The first matching text wins: no members, then redundancy, then the exclusions appended to
    // the ordinary help.
    if (members().isEmpty())
        return QStringLiteral("None of this group's devices are on this computer");
    if (isRedundant(action, plan))
        return redundantSentence(action);
    if (const auto left = excludedSentence(plan.excluded))
        return action.help + QStringLiteral(". ") + *left;
    return action.help;
}

void DeviceGroupView::presentConfirmation()
{
    if (!confirming_) {
        confirmSheet_->clear();
        return;
    }
    const PendingCommand pending = *confirming_;
    // The identity joins the action ID with the scope's size, or with "all" when there is no
    // scope. It decides whether the open box is kept or a new one is presented.
    const QString identity = pending.action.id + QLatin1Char('|') +
        (pending.scope ? QString::number(pending.scope->size()) : QStringLiteral("all"));
    if (auto *shown = qobject_cast<QMessageBox *>(confirmSheet_->dialog());
        shown && confirmSheet_->identity() == identity) {
        // The plan may have changed while the question is open: its texts follow.
        shown->setText(confirmTitle(pending));
        shown->setInformativeText(confirmMessage(pending));
        return;
    }
    // The command is captured by value, because confirming_ can be reset before the button's
    // handler runs.
    confirmSheet_->present(identity, [this, pending](QWidget *window) -> QDialog * {
        auto *box = new QMessageBox(window);
        box->setIcon(QMessageBox::Warning);
        box->setWindowTitle(pending.action.verb);
        box->setText(confirmTitle(pending));
        box->setInformativeText(confirmMessage(pending));
        vtPlainMessage(box);
        QPushButton *verb = box->addButton(pending.action.verb, QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        // Cancel answers both Enter and Escape, so a stray key press does not send a destructive
        // command.
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        QObject::connect(verb, &QPushButton::clicked, this, [this, pending] {
            // Cleared before sending, so a refresh that follows the send finds no question to ask
            // again.
            confirming_.reset();
            send(pending.action, pending.scope);
        });
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { confirming_.reset(); });
        return box;
    });
}
