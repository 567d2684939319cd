#pragma once

#include "core/Port.h"
#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceArrange.h"
#include "drivers/switcher/supersource/SuperSourceLayout.h"
#include "ui/supersource/SuperSourceMotion.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

class ClockTimer;
class RouterController;
class SuperSourceHistory;
class SuperSourceLayoutStore;

// The state of one SuperSource workspace and everything it sends. It reads the switcher only
// through the controller's "ssrc." settings and sources and writes only the one-shot commands
// "ssrc.recall" and "ssrc.setbox"; what it shows always comes back from the switcher, apart from
// the local preview of a recall. The derived values are read once per controller or store
// change, so a box echo parses the boxes once. Preferences under "ssrc." are shared by every
// workspace; the rest starts afresh with each workspace. Main thread only.
class SuperSourceWorkspace : public QObject {
    Q_OBJECT
public:
    enum class Pane { layouts, box, look };
    struct PresetState {
        enum class Kind { active, edited, none };
        Kind kind = Kind::none;
        std::optional<SuperSourceLayout> layout;
    };
    static constexpr qint64 settleMs = 3000;
    static constexpr qint64 historySettleMs = 450;
    static constexpr qint64 previewTailMs = 400;
    static constexpr qint64 offPicture = 3200;

    SuperSourceWorkspace(RouterController &controller, SuperSourceLayoutStore *store,
                         QObject *parent = nullptr);
    ~SuperSourceWorkspace() override;

    RouterController &controller() const { return controller_; }
    SuperSourceLayoutStore *store() const;

    // Derived values.
    int boxCount() const { return boxCount_; }
    int superSourceCount() const { return superSourceCount_; }
    QList<SuperSourceBox> boxes(int superSource) const;
    QList<SuperSourceBox> liveBoxes() const { return boxes(superSource()); }
    bool hasReported() const { return hasReported_; }
    std::optional<bool> onProgram() const;
    const QString &liveSignature() const { return signature_; }
    QList<Port> eligibleSources(const QString &key) const;
    QString sourceName(std::optional<qint64> source) const;
    PresetState presetState() const;
    SuperSourceAnimation animation() const;
    SuperSourceArt liveArt() const;
    SuperSourceBorder border(int superSource) const;
    SuperSourceBorder liveBorder() const { return border(superSource()); }
    bool supportsLook() const;
    QString identityLine() const;
    bool isConnected() const;
    // Connected and the selected SuperSource has reported its boxes.
    bool ready() const { return isConnected() && hasReported_; }

    // Preferences shared by every workspace.
    int superSource() const;
    void setSuperSource(int superSource);
    bool liveMode() const;
    void setLiveMode(bool on);
    // The recall card's stored choices, as written ("ssrc.animate", "ssrc.speed", "ssrc.easing").
    bool animateOn() const;
    void setAnimateOn(bool on);
    QString speedRaw() const;
    void setSpeedRaw(const QString &raw);
    QString easingRaw() const;
    void setEasingRaw(const QString &raw);
    // The live grid's set filter, "ssrc.live.group".
    QString liveGroup() const;
    void setLiveGroup(const QString &group);
    bool snapping() const;
    void setSnapping(bool on);
    bool showsGrid() const;
    void setShowsGrid(bool on);
    bool captureInputs() const;
    void setCaptureInputs(bool on);

    // View state.
    Pane pane() const { return pane_; }
    void setPane(Pane pane);
    int selectedBox() const { return selectedBox_; }
    const QSet<int> &selection() const { return selection_; }
    void setSelection(const QSet<int> &selection);
    std::optional<QUuid> lastRecalled() const { return lastRecalled_; }
    std::optional<QUuid> activeID() const { return activeID_; }
    bool settled() const { return settled_; }
    const std::optional<QList<SuperSourceBox>> &preview() const { return preview_; }
    const std::optional<SuperSourceStageAnimation> &stageAnimation() const { return stageAnimation_; }
    const std::optional<SuperSourceLayout> &editing() const { return editing_; }
    void clearEditing();
    SuperSourceHistory &history() const { return *history_; }
    // The layout being renamed and the report of the last import, each shown as an alert.
    const std::optional<SuperSourceLayout> &renaming() const { return renaming_; }
    const QString &renameDraft() const { return renameDraft_; }
    void beginRename(const SuperSourceLayout &layout);
    // The alert closed, by "Save", "Cancel" or dismissal.
    void finishRename();
    // "Save": the layout's new name, trimmed by the store.
    void renameLayout(const QUuid &id, const QString &name);
    const std::optional<QString> &importReport() const { return importReport_; }
    void setImportReport(const std::optional<QString> &report);
    bool replaying() const { return replaying_; }

    // The library: search text and set filter, the saved layouts they leave in display order,
    // and how a layout stands against the switcher. `libraryGeneration` moves whenever the
    // visible list may have changed, so views rebuild only then.
    enum class Standing { active, edited, idle };
    const QString &filter() const { return filter_; }
    void setFilter(const QString &filter);
    const QString &group() const { return group_; }
    void setGroup(const QString &group);
    const QList<SuperSourceLayout> &visibleLayouts() const;
    quint64 libraryGeneration() const { return libraryGeneration_; }
    Standing tileState(const QUuid &id) const;
    void editLayout(const SuperSourceLayout &layout);
    // The macro-recording sheet's layout and its steppers.
    const std::optional<SuperSourceLayout> &baking() const { return baking_; }
    void setBaking(const std::optional<SuperSourceLayout> &layout);
    int bakeSlot() const { return bakeSlot_; }
    void setBakeSlot(int slot);
    int bakeFrames() const { return bakeFrames_; }
    void setBakeFrames(int frames);
    void bake(const SuperSourceLayout &layout);
    // The look pane's writes: one field of the art or border, named by its mask bit.
    void writeArt(const SuperSourceArt &art, quint8 mask);
    void writeBorder(const SuperSourceBorder &border, quint16 mask);

    // Recall, preview and history.
    void recall(const SuperSourceLayout &layout);
    void replay(const QList<SuperSourceBox> &boxes);
    void resetToDefault();
    void startPreview(const QList<SuperSourceBox> &target);
    void endPreview();
    void recomputeActive();
    void noteArrangementChanged();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

    // Box writes and the stage card's operations.
    void writeBox(const SuperSourceBox &box, int index, quint16 mask);
    void moveBox(int index, qint64 x, qint64 y);
    void resizeBox(int index, qint64 size);
    void chooseSource(int index, qint64 source);
    void toggle(int index);
    void solo(int index);
    void select(int index, bool additive);
    void dragSelect(int index);
    void editBox(int index);
    void toggleArranged(int index);
    void clearArranged();
    void captureCurrent(bool withLook);
    void applyArrange(const QList<SuperSourceBox> &arranged);
    void align(SuperSourceArrange::Alignment alignment);
    void distribute(bool horizontally);
    void openInEditor(const SuperSourceLayout &layout);
    SuperSourceLayout updateKeepingKind(const SuperSourceLayout &layout) const;
    void saveEdited(const SuperSourceLayout &layout);

    // The workspace left the screen: pending work stops and the stage is at rest.
    void leaveScreen();

Q_SIGNALS:
    void changed();

private:
    void read();
    void restartConnection(bool emptyHistory = true);
    void preferenceChanged(const QString &key);
    bool send(const QList<SuperSourceBox> &arrangement, const std::optional<SuperSourceArt> &art,
              const std::optional<SuperSourceBorder> &border, QList<SuperSourceBox> *kept);
    void cancelPreview();

    RouterController &controller_;
    QPointer<SuperSourceLayoutStore> store_;
    SuperSourceHistory *history_;

    // What the last read of the settings gave.
    QMap<int, QList<SuperSourceBox>> boxesBySuperSource_;
    int boxCount_ = 4;
    int superSourceCount_ = 1;
    bool hasReported_ = false;
    bool connected_ = false;
    QString signature_;
    int readSuperSource_ = 0;

    Pane pane_ = Pane::layouts;
    int selectedBox_ = 0;
    QSet<int> selection_{0};
    std::optional<QUuid> lastRecalled_;
    std::optional<QUuid> activeID_;
    std::optional<SuperSourceLayout> editing_;
    std::optional<SuperSourceLayout> renaming_;
    QString renameDraft_;
    std::optional<QString> importReport_;
    QString filter_;
    QString group_;
    mutable std::optional<QList<SuperSourceLayout>> visible_;
    quint64 libraryGeneration_ = 0;
    std::optional<SuperSourceLayout> baking_;
    int bakeSlot_ = 1;
    int bakeFrames_ = 1;
    bool settled_ = false;
    bool replaying_ = false;
    std::optional<QList<SuperSourceBox>> preview_;
    std::optional<SuperSourceStageAnimation> stageAnimation_ = SuperSourceStageAnimation::resting();

    // Each pending task runs on its own timer; a replaced task's generation no longer matches.
    ClockTimer *settleTimer_;
    ClockTimer *historyTimer_;
    ClockTimer *previewYield_;
    ClockTimer *previewEnd_;
    quint64 connectionGeneration_ = 0;
    quint64 historyGeneration_ = 0;
    quint64 previewGeneration_ = 0;
    bool previewPending_ = false;
    QList<SuperSourceBox> captured_;
    std::optional<QList<SuperSourceBox>> previewEndBoxes_;
    SuperSourceStageAnimation previewCurve_;
};
