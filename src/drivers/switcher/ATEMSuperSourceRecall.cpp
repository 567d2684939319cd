#include "drivers/switcher/ATEMSuperSource.h"

#include "core/ClockTimer.h"
#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMSession.h"
#include "drivers/switcher/supersource/SuperSourceMacroBake.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"
#include "drivers/switcher/supersource/SuperSourceTween.h"

#include <algorithm>

// A box the session has never seen jumps straight to its target.
QList<SuperSourceBox> ATEMSuperSource::startingBoxes(qint64 superSource,
                                                     const QList<SuperSourceBox> &target) const
{
    const auto known = session_.superSourceBoxes().find(int(superSource));
    QList<SuperSourceBox> from = target;
    if (known == session_.superSourceBoxes().end())
        return from;
    for (qsizetype i = 0; i < from.size(); ++i) {
        const auto box = known->second.find(int(i));
        if (box != known->second.end())
            from[i] = box->second;
    }
    return from;
}

// Art then border, each whole, in packets of their own; older switchers have neither.
void ATEMSuperSource::sendLook(qint64 superSource, const auto &document)
{
    if (!session_.modernSuperSourceLayout())
        return;
    if (document.art)
        session_.send(ATEMPacket::superSourceArt(*document.art, superSource, SuperSourceArt::allFields),
                      false);
    if (document.border)
        session_.send(
            ATEMPacket::superSourceBorder(*document.border, superSource, SuperSourceBorder::allFields),
            false);
}

void ATEMSuperSource::recall(const SuperSourceRecall &recall,
                             std::optional<QList<QList<SuperSourceBox>>> given)
{
    if (!session_.isConnected())
        return;
    const quint64 generation = ++recallGeneration_;
    recallTimers_.clear();
    const int superSource = int(recall.superSource);
    const QList<QList<SuperSourceBox>> steps = given.value_or(SuperSourceTween::steps(
        startingBoxes(recall.superSource, recall.boxes), recall.boxes, recall.animation));
    if (steps.isEmpty())
        return;
    sendLook(recall.superSource, recall);
    const bool modern = session_.modernSuperSourceLayout();
    const qint64 interval = recall.animation.intervalMs();
    std::map<int, SuperSourceBox> queued;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        const QList<SuperSourceBox> &step = steps[k];
        const bool last = k == steps.size() - 1;
        QList<QByteArray> commands;
        for (qsizetype i = 0; i < step.size(); ++i) {
            const auto before = queued.find(int(i));
            if (last || before == queued.end() || before->second != step[i])
                commands.append(
                    ATEMPacket::superSourceBox(step[i], superSource, i, SuperSourceBox::allFields, modern));
        }
        for (qsizetype i = 0; i < step.size(); ++i)
            queued[int(i)] = step[i];
        if (commands.isEmpty())
            continue;
        if (k == 0) {
            runRecallStep(generation, commands, last, superSource, step);
            continue;
        }
        auto timer = std::make_unique<ClockTimer>(k * interval, ClockTimer::Kind::singleShot);
        QObject::connect(timer.get(), &ClockTimer::timeout,
                         [=, this] { runRecallStep(generation, commands, last, superSource, step); });
        timer->start();
        recallTimers_.push_back(std::move(timer));
    }
}

void ATEMSuperSource::runRecallStep(quint64 generation, const QList<QByteArray> &commands, bool last,
                                    int superSource, const QList<SuperSourceBox> &boxes)
{
    if (generation != recallGeneration_ || !session_.isConnected())
        return;
    for (const QByteArray &payload : ATEMPacket::bundle(commands))
        session_.send(payload, !last);
    std::map<int, SuperSourceBox> &known = session_.superSourceBoxes()[superSource];
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        SuperSourceBox box = boxes[i];
        const auto before = known.find(int(i));
        if (!box.source && before != known.end())
            box.source = before->second.source;
        known[int(i)] = box;
    }
}

void ATEMSuperSource::bake(const SuperSourceMacroBake &bake)
{
    if (!session_.isConnected())
        return;
    const auto clamped = [](qint64 value, qint64 low, qint64 high) { return std::clamp(value, low, high); };
    session_.send(ATEMPacket::macroRecord(quint16(clamped(bake.index, 0, 0xFFFF)), bake.name, bake.notes),
                  false);
    sendLook(bake.superSource, bake);
    const QList<QList<SuperSourceBox>> steps =
        SuperSourceTween::steps(startingBoxes(bake.superSource, bake.boxes), bake.boxes, bake.animation);
    const auto pause = quint16(clamped(bake.framesPerStep, 1, 0xFFFF));
    const bool modern = session_.modernSuperSourceLayout();
    const int superSource = int(bake.superSource);
    for (qsizetype k = 0; k < steps.size(); ++k) {
        if (k >= 1)
            session_.send(ATEMPacket::macroTimedPause(pause), false);
        for (qsizetype i = 0; i < steps[k].size(); ++i)
            session_.send(
                ATEMPacket::superSourceBox(steps[k][i], superSource, i, SuperSourceBox::allFields, modern),
                false);
        for (qsizetype i = 0; i < steps[k].size(); ++i)
            session_.superSourceBoxes()[superSource][int(i)] = steps[k][i];
    }
    session_.send(ATEMPacket::macroAction(0xFFFF, 2), false);
}
