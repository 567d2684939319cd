#pragma once

#include "core/CameraPreset.h"
#include "drivers/camera/ColorDraft.h"
#include "ui/camera/CameraFacts.h"

#include <QHash>
#include <QWidget>

#include <optional>

class CameraColorCard;
class CameraExposureCard;
class CameraFocusCard;
class CameraMotion;
class CameraPadCard;
class CameraPresetStore;
class CameraPresetsCard;
class VTSegment;
class CameraWhiteBalanceCard;
class CameraZoomCard;
class HeadChips;
class QLabel;
class QVBoxLayout;
class RouterController;
class SheetPresenter;

// The panel of a camera device: the head selector, the movement column (pad, zoom, focus,
// presets) and the shading column (white balance, exposure, colour), side by side from 820 wide
// and one at a time below that. The panel derives what it shows from the rig's published
// settings once per change and updates only the widgets whose inputs changed; it makes its page
// again only when the rig comes to have a choice of head or loses it, and its colour card when the
// head declares other colour controls. Held
// controls are released when the application leaves the foreground or the panel goes away.
class CameraView : public QWidget {
    Q_OBJECT
public:
    enum class Pane { movement, shading };

    CameraView(RouterController &controller, CameraPresetStore *presets, QWidget *parent = nullptr);
    ~CameraView() override;

    const CameraFacts &facts() const { return facts_; }
    CameraMotion &motion() const { return *motion_; }
    Pane pane() const { return pane_; }
    void setPane(Pane pane);
    double paneWidth() const { return paneWidth_; }
    bool isOneColumn() const { return oneColumn_; }
    int layoutBuilds() const { return builds_; }

    // Stops every held motion still running (pan/tilt, zoom, focus).
    void releaseHeldControls();
    // Opens the rename alert for a slot, its field holding the slot's name.
    void openRename(const CameraPreset &preset);
    const std::optional<CameraPreset> &renaming() const { return renaming_; }
    SheetPresenter *presenter() const { return presenter_; }

    HeadChips *chips() const { return chips_; }
    VTSegment *panePicker() const { return panePicker_; }
    CameraPadCard *padCard() const { return pad_; }
    CameraZoomCard *zoomCard() const { return zoom_; }
    CameraFocusCard *focusCard() const { return focus_; }
    CameraPresetsCard *presetsCard() const { return presetsCard_; }
    CameraWhiteBalanceCard *whiteBalanceCard() const { return whiteBalance_; }
    CameraExposureCard *exposureCard() const { return exposure_; }
    CameraColorCard *colorCard() const { return color_; }
    QLabel *gateLine() const { return gateText_; }
    QLabel *footnote() const { return footnote_; }
    QWidget *movementColumn() const { return movement_; }
    QWidget *shadingColumn() const { return shading_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void rebuild();
    void showFacts();
    void showPane();
    QWidget *buildMovement(bool heading);
    QWidget *buildShading();
    void remakeColorCard();
    QWidget *card(const QString &title, const QString &symbol, QWidget *content);
    QWidget *heading(const QString &title);
    void saveRename(const QString &name);

    RouterController &controller_;
    CameraPresetStore *presets_;
    CameraMotion *motion_;
    SheetPresenter *presenter_;
    CameraFacts facts_;
    QHash<ColorDraft::Key, ColorDraft> colorDrafts_;
    std::optional<CameraPreset> renaming_;
    QString renameDraft_;
    Pane pane_ = Pane::movement;
    double paneWidth_ = 0;
    bool oneColumn_ = false;
    int builds_ = 0;

    QWidget *page_ = nullptr;
    QWidget *content_ = nullptr;
    HeadChips *chips_ = nullptr;
    VTSegment *panePicker_ = nullptr;
    QWidget *movement_ = nullptr;
    QWidget *shading_ = nullptr;
    CameraPadCard *pad_ = nullptr;
    CameraZoomCard *zoom_ = nullptr;
    CameraFocusCard *focus_ = nullptr;
    CameraPresetsCard *presetsCard_ = nullptr;
    CameraWhiteBalanceCard *whiteBalance_ = nullptr;
    CameraExposureCard *exposure_ = nullptr;
    CameraColorCard *color_ = nullptr;
    // The cards around the contents above, shown while the head can use them.
    QWidget *zoomCard_ = nullptr;
    QWidget *focusCard_ = nullptr;
    QWidget *presetsBox_ = nullptr;
    QWidget *presetsRoom_ = nullptr;
    QWidget *colorCard_ = nullptr;
    QVBoxLayout *shadingStack_ = nullptr;
    QWidget *gate_ = nullptr;
    QLabel *gateText_ = nullptr;
    QLabel *footnote_ = nullptr;
};
