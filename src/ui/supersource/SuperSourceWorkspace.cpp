#include "ui/supersource/SuperSourceWorkspace.h"

#include "control/RouterController.h"
#include "core/ClockTimer.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceHistory.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "drivers/switcher/supersource/SuperSourceLookWrite.h"
#include "drivers/switcher/supersource/SuperSourceMacroBake.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"
#include "ui/design/Prefs.h"
#include "ui/supersource/SuperSourceReadings.h"

#include <algorithm>

namespace {

const QString selectedKey = QStringLiteral("ssrc.selected");
const QString animateKey = QStringLiteral("ssrc.animate");
const QString speedKey = QStringLiteral("ssrc.speed");
const QString easingKey = QStringLiteral("ssrc.easing");
const QString liveKey = QStringLiteral("ssrc.live");
const QString snapKey = QStringLiteral("ssrc.snap");
const QString gridKey = QStringLiteral("ssrc.grid");
const QString captureKey = QStringLiteral("ssrc.capture.inputs");
const QString liveGroupKey = QStringLiteral("ssrc.live.group");

ClockTimer *singleShot(QObject *parent)
{
    auto *timer = new ClockTimer(parent);
    timer->setSingleShot(true);
    return timer;
}

const char *armedProperty = "armedGeneration";

// Starts a task's timer for the task's current generation.
void arm(ClockTimer *timer, quint64 generation, qint64 ms)
{
    timer->setProperty(armedProperty, generation);
    timer->start(ms);
}

// A task that was replaced or cancelled after its timer was armed touches nothing.
bool stillCurrent(const ClockTimer *timer, quint64 generation)
{
    return timer->property(armedProperty).toULongLong() == generation;
}

// The device's edit history, kept beside its controller rather than in the workspace: the
// workspace goes whenever the operator looks at another device, and Undo is still there when
// they come back. A lost connection, or another SuperSource chosen, empties it.
SuperSourceHistory *historyOf(RouterController &controller, int superSource)
{
    const QString name = QStringLiteral("superSourceHistory");
    auto *history = controller.findChild<SuperSourceHistory *>(name, Qt::FindDirectChildrenOnly);
    if (!history) {
        history = new SuperSourceHistory(&controller);
        history->setObjectName(name);
        QObject::connect(&controller, &RouterController::changed, history, [history, &controller] {
            if (!controller.isConnected())
                history->reset();
        });
    }
    if (history->property("superSource").toInt() != superSource) {
        history->reset();
        history->setProperty("superSource", superSource);
    }
    return history;
}

} // namespace

SuperSourceWorkspace::SuperSourceWorkspace(RouterController &controller, SuperSourceLayoutStore *store,
                                           QObject *parent)
    : QObject(parent)
    , controller_(controller)
    , store_(store)
    , history_(nullptr)
    , settleTimer_(singleShot(this))
    , historyTimer_(singleShot(this))
    , previewYield_(singleShot(this))
    , previewEnd_(singleShot(this))
{
    readSuperSource_ = superSource();
    history_ = historyOf(controller_, readSuperSource_);
    connect(settleTimer_, &ClockTimer::timeout, this, [this] {
        if (!stillCurrent(settleTimer_, connectionGeneration_))
            return;
        settled_ = true;
        Q_EMIT changed();
    });
    connect(historyTimer_, &ClockTimer::timeout, this, [this] {
        if (!stillCurrent(historyTimer_, historyGeneration_))
            return;
        if (replaying_)
            replaying_ = false;
        else
            history_->record(captured_);
        Q_EMIT changed();
    });
    connect(previewYield_, &ClockTimer::timeout, this, [this] {
        if (!stillCurrent(previewYield_, previewGeneration_))
            return;
        if (previewEndBoxes_) {
            stageAnimation_ = previewCurve_;
            preview_ = previewEndBoxes_;
            previewEndBoxes_.reset();
            arm(previewEnd_, previewGeneration_, previewCurve_.durationMs + previewTailMs);
        } else {
            stageAnimation_ = SuperSourceStageAnimation::resting();
            previewPending_ = false;
        }
        Q_EMIT changed();
    });
    connect(previewEnd_, &ClockTimer::timeout, this, [this] {
        if (stillCurrent(previewEnd_, previewGeneration_))
            endPreview();
    });
    connect(&controller_, &RouterController::changed, this, &SuperSourceWorkspace::read);
    connect(&Prefs::shared(), &Prefs::changed, this, &SuperSourceWorkspace::preferenceChanged);
    connect(history_, &SuperSourceHistory::changed, this, &SuperSourceWorkspace::changed);
    if (store_)
        connect(store_, &SuperSourceLayoutStore::layoutsChanged, this, [this] {
            visible_.reset();
            ++libraryGeneration_;
            recomputeActive();
            Q_EMIT changed();
        });
    connected_ = controller_.isConnected();
    read();
    restartConnection(false);
}

SuperSourceWorkspace::~SuperSourceWorkspace() = default;

SuperSourceLayoutStore *SuperSourceWorkspace::store() const
{
    return store_;
}

// --- Derived values

void SuperSourceWorkspace::read()
{
    using namespace SuperSourceReadings;
    const Settings &settings = controller_.deviceConfig().raw;
    const int oldCount = boxCount_;
    const QString oldSignature = signature_;
    const bool wasConnected = connected_;
    boxCount_ = SuperSourceReadings::boxCount(settings);
    superSourceCount_ = SuperSourceReadings::superSourceCount(settings);
    boxesBySuperSource_.clear();
    const int selected = superSource();
    for (int s = 0; s < std::max(superSourceCount_, selected + 1); ++s)
        boxesBySuperSource_.insert(s, SuperSourceReadings::boxes(settings, s, boxCount_));
    hasReported_ = SuperSourceReadings::hasReported(settings, selected);
    signature_ = signature(boxesBySuperSource_.value(selected));
    connected_ = controller_.isConnected();
    if (connected_ != wasConnected) {
        restartConnection();
    } else {
        if (boxCount_ != oldCount) {
            selection_.removeIf([this](int i) { return i >= boxCount_; });
            if (selectedBox_ >= boxCount_)
                selectedBox_ = std::max(boxCount_ - 1, 0);
        }
        if (signature_ != oldSignature) {
            recomputeActive();
            noteArrangementChanged();
        }
    }
    Q_EMIT changed();
}

QList<SuperSourceBox> SuperSourceWorkspace::boxes(int superSource) const
{
    if (const auto found = boxesBySuperSource_.constFind(superSource); found != boxesBySuperSource_.cend())
        return *found;
    return SuperSourceReadings::boxes(controller_.deviceConfig().raw, superSource, boxCount_);
}

std::optional<bool> SuperSourceWorkspace::onProgram() const
{
    return SuperSourceReadings::onProgram(controller_.deviceConfig().raw, superSource());
}

QList<Port> SuperSourceWorkspace::eligibleSources(const QString &key) const
{
    return SuperSourceReadings::eligibleSources(controller_.deviceConfig().raw, controller_.state().sources,
                                                key);
}

QString SuperSourceWorkspace::sourceName(std::optional<qint64> source) const
{
    return SuperSourceReadings::sourceName(controller_.state().sources, source);
}

SuperSourceWorkspace::PresetState SuperSourceWorkspace::presetState() const
{
    if (store_ && activeID_) {
        if (auto layout = store_->layout(*activeID_))
            return {PresetState::Kind::active, layout};
    }
    if (store_ && lastRecalled_) {
        if (auto layout = store_->layout(*lastRecalled_))
            return {PresetState::Kind::edited, layout};
    }
    return {};
}

SuperSourceAnimation SuperSourceWorkspace::animation() const
{
    const Prefs &prefs = Prefs::shared();
    return SuperSourceAnimation::chosen(prefs.flag(animateKey, true),
                                        prefs.text(speedKey, QStringLiteral("medium")),
                                        prefs.text(easingKey, QStringLiteral("easeInOut")));
}

SuperSourceArt SuperSourceWorkspace::liveArt() const
{
    return SuperSourceReadings::art(controller_.deviceConfig().raw, superSource());
}

SuperSourceBorder SuperSourceWorkspace::border(int superSource) const
{
    return SuperSourceReadings::border(controller_.deviceConfig().raw, superSource);
}

bool SuperSourceWorkspace::supportsLook() const
{
    return SuperSourceReadings::supportsLook(controller_.deviceConfig().raw);
}

QString SuperSourceWorkspace::identityLine() const
{
    return SuperSourceReadings::identityLine(controller_.deviceConfig().raw);
}

bool SuperSourceWorkspace::isConnected() const
{
    return controller_.isConnected();
}

// --- Preferences

int SuperSourceWorkspace::superSource() const
{
    return int(std::clamp(Prefs::shared().number(selectedKey, 0), 0.0, 15.0));
}

void SuperSourceWorkspace::setSuperSource(int superSource)
{
    Prefs::shared().setInteger(selectedKey, std::clamp(superSource, 0, 15));
}

bool SuperSourceWorkspace::liveMode() const
{
    return Prefs::shared().flag(liveKey, false);
}

void SuperSourceWorkspace::setLiveMode(bool on)
{
    Prefs::shared().setFlag(liveKey, on);
}

bool SuperSourceWorkspace::animateOn() const
{
    return Prefs::shared().flag(animateKey, true);
}

void SuperSourceWorkspace::setAnimateOn(bool on)
{
    Prefs::shared().setFlag(animateKey, on);
}

QString SuperSourceWorkspace::speedRaw() const
{
    return Prefs::shared().text(speedKey, QStringLiteral("medium"));
}

void SuperSourceWorkspace::setSpeedRaw(const QString &raw)
{
    Prefs::shared().setText(speedKey, raw);
}

QString SuperSourceWorkspace::easingRaw() const
{
    return Prefs::shared().text(easingKey, QStringLiteral("easeInOut"));
}

void SuperSourceWorkspace::setEasingRaw(const QString &raw)
{
    Prefs::shared().setText(easingKey, raw);
}

QString SuperSourceWorkspace::liveGroup() const
{
    return Prefs::shared().text(liveGroupKey, QString());
}

void SuperSourceWorkspace::setLiveGroup(const QString &group)
{
    Prefs::shared().setText(liveGroupKey, group);
}

bool SuperSourceWorkspace::snapping() const
{
    return Prefs::shared().flag(snapKey, true);
}

void SuperSourceWorkspace::setSnapping(bool on)
{
    Prefs::shared().setFlag(snapKey, on);
}

bool SuperSourceWorkspace::showsGrid() const
{
    return Prefs::shared().flag(gridKey, true);
}

void SuperSourceWorkspace::setShowsGrid(bool on)
{
    Prefs::shared().setFlag(gridKey, on);
}

bool SuperSourceWorkspace::captureInputs() const
{
    return Prefs::shared().flag(captureKey, true);
}

void SuperSourceWorkspace::setCaptureInputs(bool on)
{
    Prefs::shared().setFlag(captureKey, on);
}

void SuperSourceWorkspace::preferenceChanged(const QString &key)
{
    if (!key.startsWith(QLatin1String("ssrc.")))
        return;
    if (key == selectedKey && superSource() != readSuperSource_) {
        readSuperSource_ = superSource();
        history_ = historyOf(controller_, readSuperSource_);
        read();
        recomputeActive();
        noteArrangementChanged();
    }
    Q_EMIT changed();
}

// --- View state

void SuperSourceWorkspace::setPane(Pane pane)
{
    if (pane == pane_)
        return;
    pane_ = pane;
    Q_EMIT changed();
}

void SuperSourceWorkspace::setSelection(const QSet<int> &selection)
{
    selection_ = selection;
    Q_EMIT changed();
}

void SuperSourceWorkspace::clearEditing()
{
    editing_.reset();
    Q_EMIT changed();
}

void SuperSourceWorkspace::beginRename(const SuperSourceLayout &layout)
{
    renaming_ = layout;
    renameDraft_ = layout.name;
    Q_EMIT changed();
}

void SuperSourceWorkspace::finishRename()
{
    if (!renaming_)
        return;
    renaming_.reset();
    Q_EMIT changed();
}

void SuperSourceWorkspace::renameLayout(const QUuid &id, const QString &name)
{
    if (store_)
        store_->rename(id, name);
}

void SuperSourceWorkspace::setImportReport(const std::optional<QString> &report)
{
    importReport_ = report;
    Q_EMIT changed();
}

void SuperSourceWorkspace::restartConnection(bool emptyHistory)
{
    ++connectionGeneration_;
    settleTimer_->stop();
    settled_ = false;
    activeID_.reset();
    if (emptyHistory)
        history_->reset();
    if (!controller_.isConnected())
        return;
    recomputeActive();
    noteArrangementChanged();
    // Only a wait that runs its full length for this connection counts as settled.
    arm(settleTimer_, connectionGeneration_, settleMs);
}

void SuperSourceWorkspace::leaveScreen()
{
    cancelPreview();
    ++historyGeneration_;
    historyTimer_->stop();
    preview_.reset();
    stageAnimation_ = SuperSourceStageAnimation::resting();
    Q_EMIT changed();
}

// --- Recall, preview and history

bool SuperSourceWorkspace::send(const QList<SuperSourceBox> &arrangement,
                                const std::optional<SuperSourceArt> &art,
                                const std::optional<SuperSourceBorder> &border, QList<SuperSourceBox> *kept)
{
    if (!ready())
        return false;
    *kept = arrangement.mid(0, boxCount_);
    const SuperSourceRecall recall{superSource(), *kept, animation(), art, border};
    controller_.sendDeviceCommand(QStringLiteral("ssrc.recall"),
                                  SuperSourceNumbers::compact(recall.toJson()));
    return true;
}

void SuperSourceWorkspace::recall(const SuperSourceLayout &layout)
{
    QList<SuperSourceBox> kept;
    if (!send(layout.boxes, layout.art, layout.border, &kept))
        return;
    lastRecalled_ = layout.id;
    startPreview(kept);
}

void SuperSourceWorkspace::replay(const QList<SuperSourceBox> &boxes)
{
    if (!ready())
        return;
    replaying_ = true;
    QList<SuperSourceBox> kept;
    send(boxes, std::nullopt, std::nullopt, &kept);
    // The replay waits out a settle of its own, so that it ends even when the switcher reports no
    // change, as for an arrangement it already shows; each change it does report restarts the wait.
    noteArrangementChanged();
    startPreview(kept);
}

void SuperSourceWorkspace::resetToDefault()
{
    QList<SuperSourceBox> arrangement = liveBoxes();
    for (SuperSourceBox &box : arrangement) {
        const auto source = box.source;
        box = SuperSourceBox{};
        box.enabled = true;
        box.source = source;
    }
    QList<SuperSourceBox> kept;
    if (!send(arrangement, std::nullopt, std::nullopt, &kept))
        return;
    lastRecalled_.reset();
    startPreview(kept);
}

void SuperSourceWorkspace::cancelPreview()
{
    ++previewGeneration_;
    previewYield_->stop();
    previewEnd_->stop();
    previewEndBoxes_.reset();
}

void SuperSourceWorkspace::startPreview(const QList<SuperSourceBox> &target)
{
    cancelPreview();
    const QList<SuperSourceBox> live = liveBoxes();
    const qsizetype n = std::min(target.size(), live.size());
    if (n == 0) {
        // Nothing to move: back to rest rather than freezing a stale preview on the stage.
        endPreview();
        return;
    }
    QList<SuperSourceBox> start = live.mid(0, n);
    QList<SuperSourceBox> end;
    end.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        SuperSourceBox box = target[i];
        if (!box.source)
            box.source = live[i].source;
        if (box.enabled && !live[i].enabled) {
            start[i] = box;
            start[i].x = box.x < 0 ? -offPicture : offPicture;
        } else if (!box.enabled && live[i].enabled) {
            box.enabled = true;
            box.x = live[i].x < 0 ? -offPicture : offPicture;
        }
        end.append(box);
    }
    const SuperSourceAnimation chosen = animation();
    previewPending_ = true;
    if (chosen.animate) {
        previewCurve_ = {chosen.durationMs, chosen.easing};
        if (start != live.mid(0, n)) {
            stageAnimation_.reset();
            preview_ = start;
            previewEndBoxes_ = end;
            arm(previewYield_, previewGeneration_, 0);
        } else {
            stageAnimation_ = previewCurve_;
            preview_ = end;
            arm(previewEnd_, previewGeneration_, chosen.durationMs + previewTailMs);
        }
    } else {
        stageAnimation_.reset();
        preview_.reset();
        arm(previewYield_, previewGeneration_, 0);
    }
    Q_EMIT changed();
}

void SuperSourceWorkspace::endPreview()
{
    if (!preview_ && !previewPending_)
        return;
    cancelPreview();
    previewPending_ = false;
    preview_.reset();
    stageAnimation_ = SuperSourceStageAnimation::resting();
    Q_EMIT changed();
}

void SuperSourceWorkspace::recomputeActive()
{
    if (!hasReported_ || !store_) {
        activeID_.reset();
        return;
    }
    const QList<SuperSourceBox> live = liveBoxes();
    if (lastRecalled_) {
        if (auto layout = store_->layout(*lastRecalled_); layout && layout->matches(live)) {
            activeID_ = layout->id;
            return;
        }
    }
    activeID_.reset();
    for (const SuperSourceLayout &layout : store_->layouts()) {
        if (layout.matches(live)) {
            activeID_ = layout.id;
            return;
        }
    }
}

void SuperSourceWorkspace::noteArrangementChanged()
{
    ++historyGeneration_;
    captured_ = liveBoxes();
    arm(historyTimer_, historyGeneration_, historySettleMs);
}

bool SuperSourceWorkspace::canUndo() const
{
    return ready() && history_->canUndo();
}

bool SuperSourceWorkspace::canRedo() const
{
    return ready() && history_->canRedo();
}

void SuperSourceWorkspace::undo()
{
    if (!canUndo())
        return;
    if (auto state = history_->undo())
        replay(*state);
}

void SuperSourceWorkspace::redo()
{
    if (!canRedo())
        return;
    if (auto state = history_->redo())
        replay(*state);
}

// --- Box writes

void SuperSourceWorkspace::writeBox(const SuperSourceBox &box, int index, quint16 mask)
{
    // A write for a box the switcher has not got sends nothing.
    if (!ready() || index < 0 || index >= boxCount_)
        return;
    const SuperSourceBoxWrite write{superSource(), index, box, mask};
    controller_.sendDeviceCommand(QStringLiteral("ssrc.setbox"), SuperSourceNumbers::compact(write.toJson()));
}

void SuperSourceWorkspace::moveBox(int index, qint64 x, qint64 y)
{
    endPreview();
    const QList<SuperSourceBox> live = liveBoxes();
    if (index < 0 || index >= live.size())
        return;
    SuperSourceBox box = live[index];
    box.x = x;
    box.y = y;
    writeBox(box, index, SuperSourceBox::xBit | SuperSourceBox::yBit);
}

void SuperSourceWorkspace::resizeBox(int index, qint64 size)
{
    endPreview();
    const QList<SuperSourceBox> live = liveBoxes();
    if (index < 0 || index >= live.size())
        return;
    SuperSourceBox box = live[index];
    box.size = size;
    writeBox(box, index, SuperSourceBox::sizeBit);
}

void SuperSourceWorkspace::chooseSource(int index, qint64 source)
{
    const QList<SuperSourceBox> live = liveBoxes();
    if (source < 0 || index < 0 || index >= live.size())
        return;
    SuperSourceBox box = live[index];
    const bool wasOn = box.enabled;
    box.source = source;
    box.enabled = true;
    writeBox(box, index,
             wasOn ? SuperSourceBox::sourceBit : SuperSourceBox::sourceBit | SuperSourceBox::enabledBit);
}

void SuperSourceWorkspace::toggle(int index)
{
    const QList<SuperSourceBox> live = liveBoxes();
    if (index < 0 || index >= live.size())
        return;
    SuperSourceBox box = live[index];
    box.enabled = !box.enabled;
    writeBox(box, index, SuperSourceBox::enabledBit);
}

void SuperSourceWorkspace::solo(int index)
{
    QList<SuperSourceBox> boxes = liveBoxes();
    if (!ready() || index < 0 || index >= boxes.size())
        return;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (i == index) {
            boxes[i].enabled = true;
            boxes[i].x = 0;
            boxes[i].y = 0;
            boxes[i].size = 1000;
            boxes[i].cropped = false;
        } else {
            boxes[i].enabled = false;
        }
    }
    startPreview(boxes);
    const SuperSourceRecall recall{superSource(), boxes, animation(), std::nullopt, std::nullopt};
    controller_.sendDeviceCommand(QStringLiteral("ssrc.recall"),
                                  SuperSourceNumbers::compact(recall.toJson()));
    lastRecalled_.reset();
    Q_EMIT changed();
}

void SuperSourceWorkspace::select(int index, bool additive)
{
    if (index < 0) {
        selection_.clear();
    } else if (additive) {
        if (selection_.contains(index) && selection_.size() >= 2)
            selection_.remove(index);
        else
            selection_.insert(index);
        selectedBox_ = index;
    } else {
        selectedBox_ = index;
        selection_ = {index};
        pane_ = Pane::box;
    }
    Q_EMIT changed();
}

void SuperSourceWorkspace::dragSelect(int index)
{
    selectedBox_ = index;
    selection_ = {index};
    Q_EMIT changed();
}

void SuperSourceWorkspace::editBox(int index)
{
    selectedBox_ = index;
    selection_ = {index};
    pane_ = Pane::box;
    Q_EMIT changed();
}

void SuperSourceWorkspace::toggleArranged(int index)
{
    if (selection_.contains(index) && selection_.size() > 1)
        selection_.remove(index);
    else
        selection_.insert(index);
    Q_EMIT changed();
}

void SuperSourceWorkspace::clearArranged()
{
    selection_ = {selectedBox_};
    Q_EMIT changed();
}

void SuperSourceWorkspace::captureCurrent(bool withLook)
{
    if (!store_)
        return;
    SuperSourceLayout layout;
    layout.name = tr("Layout %1").arg(store_->layouts().size() + 1);
    layout.group = QStringLiteral("Captured");
    layout.boxes = liveBoxes();
    if (!captureInputs()) {
        for (SuperSourceBox &box : layout.boxes)
            box.source.reset();
    }
    if (withLook && supportsLook()) {
        layout.art = liveArt();
        layout.border = liveBorder();
    }
    const QList<SuperSourceLayout> stored = store_->add({layout});
    if (!stored.isEmpty())
        editing_ = stored.first();
    Q_EMIT changed();
}

void SuperSourceWorkspace::applyArrange(const QList<SuperSourceBox> &arranged)
{
    const QList<SuperSourceBox> live = liveBoxes();
    for (qsizetype i = 0; i < arranged.size() && i < live.size(); ++i) {
        if (arranged[i] != live[i])
            writeBox(arranged[i], int(i), SuperSourceBox::xBit | SuperSourceBox::yBit);
    }
}

void SuperSourceWorkspace::align(SuperSourceArrange::Alignment alignment)
{
    applyArrange(SuperSourceArrange::align(liveBoxes(), selection_, alignment));
}

void SuperSourceWorkspace::distribute(bool horizontally)
{
    applyArrange(SuperSourceArrange::distribute(liveBoxes(), selection_, horizontally));
}

void SuperSourceWorkspace::openInEditor(const SuperSourceLayout &layout)
{
    if (!ready())
        return;
    recall(layout);
    Prefs::shared().setFlag(liveKey, false);
    const auto on = std::find_if(layout.boxes.cbegin(), layout.boxes.cend(),
                                 [](const SuperSourceBox &box) { return box.enabled; });
    const int first = on == layout.boxes.cend() ? 0 : int(on - layout.boxes.cbegin());
    selectedBox_ = std::max(std::min(first, boxCount_ - 1), 0);
    selection_ = {selectedBox_};
    pane_ = Pane::box;
    Q_EMIT changed();
}

SuperSourceLayout SuperSourceWorkspace::updateKeepingKind(const SuperSourceLayout &layout) const
{
    SuperSourceLayout copy = layout;
    copy.boxes = liveBoxes();
    const bool storesInputs =
        std::any_of(layout.boxes.cbegin(), layout.boxes.cend(),
                    [](const SuperSourceBox &box) { return box.enabled && box.source; });
    if (!storesInputs) {
        for (SuperSourceBox &box : copy.boxes)
            box.source.reset();
    }
    return copy;
}

void SuperSourceWorkspace::saveEdited(const SuperSourceLayout &layout)
{
    if (!store_)
        return;
    store_->replace(updateKeepingKind(layout));
    recomputeActive();
    Q_EMIT changed();
}

// --- Library, macro recording and look

void SuperSourceWorkspace::setFilter(const QString &filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    visible_.reset();
    ++libraryGeneration_;
    Q_EMIT changed();
}

void SuperSourceWorkspace::setGroup(const QString &group)
{
    if (group == group_)
        return;
    group_ = group;
    visible_.reset();
    ++libraryGeneration_;
    Q_EMIT changed();
}

const QList<SuperSourceLayout> &SuperSourceWorkspace::visibleLayouts() const
{
    if (visible_)
        return *visible_;
    QList<SuperSourceLayout> kept;
    if (store_) {
        for (const SuperSourceLayout &layout : store_->layouts()) {
            if (!group_.isEmpty() && layout.group != group_)
                continue;
            // The search text is a literal, never a pattern.
            if (!filter_.isEmpty() && !layout.name.contains(filter_, Qt::CaseInsensitive) &&
                !layout.group.contains(filter_, Qt::CaseInsensitive))
                continue;
            kept.append(layout);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const SuperSourceLayout &a, const SuperSourceLayout &b) {
        return a.sortIndex < b.sortIndex;
    });
    visible_ = std::move(kept);
    return *visible_;
}

SuperSourceWorkspace::Standing SuperSourceWorkspace::tileState(const QUuid &id) const
{
    if (activeID_ == id)
        return Standing::active;
    if (!activeID_ && lastRecalled_ == id)
        return Standing::edited;
    return Standing::idle;
}

void SuperSourceWorkspace::editLayout(const SuperSourceLayout &layout)
{
    editing_ = layout;
    Q_EMIT changed();
}

void SuperSourceWorkspace::setBaking(const std::optional<SuperSourceLayout> &layout)
{
    if (layout == baking_)
        return;
    baking_ = layout;
    Q_EMIT changed();
}

void SuperSourceWorkspace::setBakeSlot(int slot)
{
    bakeSlot_ = std::clamp(slot, 1, 100);
    Q_EMIT changed();
}

void SuperSourceWorkspace::setBakeFrames(int frames)
{
    bakeFrames_ = std::clamp(frames, 1, 30);
    Q_EMIT changed();
}

void SuperSourceWorkspace::bake(const SuperSourceLayout &layout)
{
    if (isConnected()) {
        SuperSourceMacroBake document;
        document.superSource = superSource();
        document.index = bakeSlot_ - 1;
        document.name = layout.name;
        document.notes = QStringLiteral("Recorded by Vantrel");
        document.boxes = layout.boxes.mid(0, boxCount_);
        document.art = layout.art;
        document.border = layout.border;
        document.animation = animation();
        document.framesPerStep = bakeFrames_;
        controller_.sendDeviceCommand(QStringLiteral("ssrc.bakemacro"),
                                      SuperSourceNumbers::compact(document.toJson()));
    }
    setBaking(std::nullopt);
}

void SuperSourceWorkspace::writeArt(const SuperSourceArt &art, quint8 mask)
{
    if (!ready())
        return;
    const SuperSourceLookWrite write{superSource(), art, mask, std::nullopt, 0};
    controller_.sendDeviceCommand(QStringLiteral("ssrc.setlook"),
                                  SuperSourceNumbers::compact(write.toJson()));
}

void SuperSourceWorkspace::writeBorder(const SuperSourceBorder &border, quint16 mask)
{
    if (!ready())
        return;
    const SuperSourceLookWrite write{superSource(), std::nullopt, 0, border, mask};
    controller_.sendDeviceCommand(QStringLiteral("ssrc.setlook"),
                                  SuperSourceNumbers::compact(write.toJson()));
}

#include "moc_SuperSourceWorkspace.cpp"
